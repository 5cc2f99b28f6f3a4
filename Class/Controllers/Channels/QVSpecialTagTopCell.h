// QVSpecialTagTopCell: the two-page channel screen's header, a square: the
// channel's cover filling it, its name and counts over it, the description
// with its links, the editors' avatars, and two buttons: random play (play or
// pause face by the item's playerState) and the subscription button (type 0
// "关注" for a channel not subscribed, 1 the settings face). Taps go to the list
// screen as the QVSpecialTagTopCellActions selectors below.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Channels/QVTagHeaderCell.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class QVSpecialTagTopCell : public QVTagHeaderCell {
 public:
  static constexpr const char* kAtUserLinkPressed = "specialTagTopCellAtUserLinkPressedWithInfo:";
  static constexpr const char* kTopTagImageViewPressed = "specialTagTopCellTopTagImageViewPressed:";
  static constexpr const char* kPersonItemViewPressed = "specialTagTopCellPersonItemViewPressed:";
  static constexpr const char* kRandomPlayButtonPressed = "specialTagTopCellRandomPlayButtonPressed:";
  static constexpr const char* kSettingsButtonPressed = "specialTagTopCellSettingsButtonPressed:";

  QVSpecialTagTopCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSpecialTagTopCell() override;
  RUXI_CLASS(QVSpecialTagTopCell, QVTagHeaderCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  // Also shows the subscription button's face.
  void setType(unsigned long t) override;
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<ui::Button>& randomPlayButton() const { return randomPlayButton_; }
  const std::shared_ptr<ui::Button>& settingsButton() const { return settingsButton_; }

 private:
  void wire();
  bool wired_ = false;
  std::shared_ptr<ui::View> shadeView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> countLabel_;
  std::shared_ptr<ui::Button> randomPlayButton_;
  std::shared_ptr<ui::Button> settingsButton_;
};
