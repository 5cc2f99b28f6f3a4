// QVButtonAccessoryCellItem: a 60-point row with an icon, a title and an
// on/off button at the right (bind and re-bind rows); buttonDisabled turns
// the button into a spinner.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Color.h"

class QVButtonAccessoryCellItem : public QVDefaultCellItem {
 public:
  QVButtonAccessoryCellItem(std::optional<std::string> title, std::optional<std::string> iconImageName);
  RUXI_CLASS(QVButtonAccessoryCellItem, QVDefaultCellItem)

  const std::optional<std::string>& iconImageName() const { return iconImageName_; }
  void setIconImageName(std::optional<std::string> n) { iconImageName_ = std::move(n); }
  ui::Point iconOffsetForLeftCenterPoint() const { return iconOffset_; }
  void setIconOffsetForLeftCenterPoint(ui::Point p) { iconOffset_ = p; }
  bool showButton() const { return showButton_; }
  void setShowButton(bool s) { showButton_ = s; }
  // 0 or 1: on look; 2: off look; 3: re-bind look; others keep the button as it is.
  unsigned long buttonState() const { return buttonState_; }
  void setButtonState(unsigned long s) { buttonState_ = s; }
  const std::optional<std::string>& buttonTitleOn() const { return buttonTitleOn_; }
  void setButtonTitleOn(std::optional<std::string> t) { buttonTitleOn_ = std::move(t); }
  const std::optional<std::string>& buttonTitleOff() const { return buttonTitleOff_; }
  void setButtonTitleOff(std::optional<std::string> t) { buttonTitleOff_ = std::move(t); }
  bool buttonDisabled() const { return buttonDisabled_; }
  void setButtonDisabled(bool d) { buttonDisabled_ = d; }
  const std::optional<std::string>& buttonImageNameOn() const { return buttonImageNameOn_; }
  void setButtonImageNameOn(std::optional<std::string> n) { buttonImageNameOn_ = std::move(n); }
  const std::optional<std::string>& buttonImageNameOff() const { return buttonImageNameOff_; }
  void setButtonImageNameOff(std::optional<std::string> n) { buttonImageNameOff_ = std::move(n); }
  // Held weakly: the item does not keep the colours alive.
  ui::ColorRef buttonTitleColorOn() const { return buttonTitleColorOn_.lock(); }
  void setButtonTitleColorOn(const ui::ColorRef& c) { buttonTitleColorOn_ = c; }
  ui::ColorRef buttonTitleColorOff() const { return buttonTitleColorOff_.lock(); }
  void setButtonTitleColorOff(const ui::ColorRef& c) { buttonTitleColorOff_ = c; }

 private:
  std::optional<std::string> iconImageName_;
  ui::Point iconOffset_;
  bool showButton_ = false;
  unsigned long buttonState_ = 0;
  std::optional<std::string> buttonTitleOn_;
  std::optional<std::string> buttonTitleOff_;
  bool buttonDisabled_ = false;
  std::optional<std::string> buttonImageNameOn_;
  std::optional<std::string> buttonImageNameOff_;
  std::weak_ptr<ui::Color> buttonTitleColorOn_;
  std::weak_ptr<ui::Color> buttonTitleColorOff_;
};
