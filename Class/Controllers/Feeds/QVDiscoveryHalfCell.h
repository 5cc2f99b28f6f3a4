// QVDiscoveryHalfCell: draws a QVDiscoveryHalfCellItem (see there).
//
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class QVDiscoveryHalfCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPostPressed = "discoveryHalfCellPostPressedWithInfo:";
  static constexpr const char* kPlayPressed = "discoveryHalfCellPlayButtonPressedWithInfo:";
  static constexpr const char* kDescriptionPressed = "discoveryHalfCellDescriptionPressedWithInfo:";
  static constexpr int kLeftTag = 10;

  struct Tile {
    std::shared_ptr<QVTImageView> imageView;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::Button> playButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> summaryLabel;
    std::shared_ptr<ui::Button> summaryButton;
  };

  QVDiscoveryHalfCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVDiscoveryHalfCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  const std::array<Tile, 2>& tiles() const { return tiles_; }

  void tilePressed(size_t index);
  void playPressed(size_t index);
  void summaryPressed(size_t index);

 private:
  std::array<Tile, 2> tiles_;
  bool wired_ = false;
};
