// QVLoggerImageItem: the debug overlay's line for one image download: the URL
// (the entry's key), the size and the time spent downloading and decoding.
#pragma once

#include <optional>
#include <string>

#include "QVCore/VyCore/Core/QVLoggerItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVLoggerImageItem : public QVLoggerItem {
 public:
  explicit QVLoggerImageItem(std::string imageUrl) : QVLoggerItem(std::move(imageUrl)) {}
  RUXI_CLASS(QVLoggerImageItem, QVLoggerItem)

  const std::string& imageUrl() const { return key(); }
  // Kilobytes.
  double imageSize() const { return imageSize_; }
  void setImageSize(double kb) { imageSize_ = kb; }
  // Seconds of the HTTP download.
  double dowloadTimeSpent() const { return dowloadTimeSpent_; }
  void setDowloadTimeSpent(double s) { dowloadTimeSpent_ = s; }
  // Seconds of the WebP decoding.
  double webpTimeSpent() const { return webpTimeSpent_; }
  void setWebpTimeSpent(double s) { webpTimeSpent_ = s; }

  // "DidLoad:<url>\nSize:<kb>kb Http:<s> WebP:<s>", three decimals each.
  std::optional<std::string> loggerString() const override;

 private:
  double imageSize_ = 0;
  double dowloadTimeSpent_ = 0;
  double webpTimeSpent_ = 0;
};
