// QVDefaultCellItem: the themed row's item, base of nearly every content row:
// a title, an optional application image, an accessory choice (nil: the
// default arrow; "": none; else a themed image of that UI type), a separator
// line and an optional top shadow. uiType 1 marks a rear row.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Geometry.h"

class QVDefaultCellItem : public FWTableCellItem {
 public:
  static constexpr double kDefaultHeight = 50;

  // initWithTitle:imageName:uiType:accessoryThemeUIType:boldFond: (the
  // defaults are those nearly every subclass passes: no accessory view).
  explicit QVDefaultCellItem(std::optional<std::string> title = std::nullopt,
                             std::optional<std::string> imageName = std::nullopt, int32_t uiType = 0,
                             std::optional<std::string> accessoryThemeUIType = std::string(), bool boldFond = false);
  RUXI_CLASS(QVDefaultCellItem, FWTableCellItem)

  // initWithTitle: the default arrow.
  static std::shared_ptr<QVDefaultCellItem> initWithTitle(std::optional<std::string> title);
  // initWithTitle:imageName: no accessory view.
  static std::shared_ptr<QVDefaultCellItem> initWithTitleImageName(std::optional<std::string> title,
                                                                   std::optional<std::string> imageName);
  // initWithTitle:imageName:uiType: the default arrow.
  static std::shared_ptr<QVDefaultCellItem> initWithTitleImageNameUiType(std::optional<std::string> title,
                                                                         std::optional<std::string> imageName,
                                                                         int32_t uiType);

  int32_t uiType() const { return uiType_; }
  void setUiType(int32_t t) { uiType_ = t; }
  bool isRearCell() const { return uiType_ == 1; }
  const std::optional<std::string>& titleString() const { return titleString_; }
  virtual void setTitleString(std::optional<std::string> t) { titleString_ = std::move(t); }
  const ui::Rect& titleLabelRect() const { return titleLabelRect_; }
  void setTitleLabelRect(const ui::Rect& r) { titleLabelRect_ = r; }
  bool showTopShadow() const { return showTopShadow_; }
  void setShowTopShadow(bool s) { showTopShadow_ = s; }
  bool showSeperatorLine() const { return showSeperatorLine_; }
  void setShowSeperatorLine(bool s) { showSeperatorLine_ = s; }
  const std::optional<std::string>& imageName() const { return imageName_; }
  void setImageName(std::optional<std::string> n) { imageName_ = std::move(n); }
  const std::optional<std::string>& accessoryThemeUIType() const { return accessoryThemeUIType_; }
  void setAccessoryThemeUIType(std::optional<std::string> t) { accessoryThemeUIType_ = std::move(t); }
  bool highlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }
  double imageSize() const { return imageSize_; }
  void setImageSize(double s) { imageSize_ = s; }
  bool boldFond() const { return boldFond_; }
  void setBoldFond(bool b) { boldFond_ = b; }

 protected:
  // For rows built on the plain item initialiser instead of the themed one:
  // no accessory theme type, no separator, image size 0.
  struct PlainInit {};
  explicit QVDefaultCellItem(PlainInit);

 private:
  int32_t uiType_ = 0;
  std::optional<std::string> titleString_;
  ui::Rect titleLabelRect_;
  bool showTopShadow_ = false;
  bool showSeperatorLine_ = false;
  std::optional<std::string> imageName_;
  std::optional<std::string> accessoryThemeUIType_;
  bool highlighted_ = false;
  double imageSize_ = 0;
  bool boldFond_ = false;
};
