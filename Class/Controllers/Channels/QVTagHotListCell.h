// QVTagHotListCell: one ranked post of a channel's hot list: the rank, the
// post's picture with its play button, the title (else the caption, else
// "暂无描述"), the author with the product's own mark, the likes, the plays at
// the right, and the offline mark (downloading or cached). The play button
// reports qvTagHotListCellPlayButtonPressed: with the post; a finished offline
// download of the row's post switches the mark to the cached picture at once.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVPostRowCell.h"

class QVProfileVerifyView;
namespace ui {
class Label;
}  // namespace ui

class QVTagHotListCell : public QVPostRowCell {
 public:
  static constexpr const char* kPlayPressed = "qvTagHotListCellPlayButtonPressed:";
  static constexpr const char* kNoDescription = "暂无描述";

  QVTagHotListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTagHotListCell, QVPostRowCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<ui::Label>& rankLabel() const { return rankLabel_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& authorLabel() const { return authorLabel_; }
  const std::shared_ptr<QVProfileVerifyView>& verifyView() const { return verifyView_; }
  const std::shared_ptr<ui::Label>& favorCountLabel() const { return favorCountLabel_; }
  const std::shared_ptr<ui::Label>& playCountLabel() const { return playCountLabel_; }

 private:
  std::shared_ptr<ui::Label> rankLabel_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> authorLabel_;
  std::shared_ptr<QVProfileVerifyView> verifyView_;
  std::shared_ptr<ui::Label> favorCountLabel_;
  std::shared_ptr<ui::Label> playCountLabel_;
};
