// The app shell's ad items, read from replies: the program's own splash ad
// (QVSplashAdItem) and a positioned side-menu ad (QVAdItem, whose positions
// come in pixels of a double-density design and are halved into points).
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/UI/Geometry.h"

class QVSplashAdItem : public QVRawItem {
 public:
  RUXI_CLASS(QVSplashAdItem, QVRawItem)
  // "image", "showSeconds" (a float), "preDownload" (the list, in order).
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& imageURL() const { return imageURL_; }
  double showSeconds() const { return showSeconds_; }
  const fnd::Array& preDownloadImageURLs() const { return preDownloadImageURLs_; }

 private:
  std::optional<std::string> imageURL_;
  double showSeconds_ = 0;
  fnd::Array preDownloadImageURLs_;
};

class QVAdItem : public QVRawItem {
 public:
  RUXI_CLASS(QVAdItem, QVRawItem)
  // "image", "tag", "close", "x"/"y"/"width"/"height" and "xx"/"xy" (floats, halved).
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  const std::optional<std::string>& tageName() const { return tageName_; }
  bool close() const { return close_; }
  const ui::Rect& imageRect() const { return imageRect_; }
  const ui::Point& closePoint() const { return closePoint_; }

 private:
  std::optional<std::string> imageUrl_;
  std::optional<std::string> tageName_;
  bool close_ = false;
  ui::Rect imageRect_;
  ui::Point closePoint_;
};
