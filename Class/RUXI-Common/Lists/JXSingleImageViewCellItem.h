// JXSingleImageViewCellItem: a row showing one bundle image across the screen ("topic_banner" when none is named) over a grey band.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"

class JXSingleImageViewCellItem : public JXBaseCellItem {
 public:
  RUXI_CLASS(JXSingleImageViewCellItem, JXBaseCellItem)
  void initSettings() override;

  const std::optional<std::string>& singleImageName() const { return singleImageName_; }
  void setSingleImageName(std::optional<std::string> v) { singleImageName_ = std::move(v); }
  double imageHeight() const { return imageHeight_; }
  void setImageHeight(double v) { imageHeight_ = v; }

 private:
  std::optional<std::string> singleImageName_;
  double imageHeight_ = -1;  // not set
};
