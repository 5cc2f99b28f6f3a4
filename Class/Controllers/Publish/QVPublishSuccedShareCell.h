// QVPublishSuccedShareCell: the row after a successful publish: the post's
// picture and "发布成功"; 2.0 s after it is shown the text flips (from the top,
// 0.25 s) to "分享到:" with two share buttons, WeChat friends (tag 100) and
// WeChat moments (tag 101), whose touch areas reach 10 points beyond their
// 33-point squares. A tap is reported to the table as
// "publishSuccedShareCellDidTapWithInfo:" with the button.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

class QVPublishSuccedShareCell : public QVDefaultCell {
 public:
  static constexpr double kFlipDelay = 2.0;
  static constexpr double kFlipDuration = 0.25;
  static constexpr int kFriendsTag = 100;
  static constexpr int kMomentsTag = 101;

  QVPublishSuccedShareCell(long style, const std::string& reuseIdentifier,
                           const std::shared_ptr<FWTableCellItem>& item);
  ~QVPublishSuccedShareCell() override;
  RUXI_CLASS(QVPublishSuccedShareCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void changeAnimation();
  void viewTapped(const std::shared_ptr<ui::Button>& button);

  const std::shared_ptr<QVTImageView>& postImageView() const { return postImageView_; }
  const std::shared_ptr<ui::Label>& successLabel() const { return successLabel_; }
  const std::shared_ptr<ui::View>& shareContentView() const { return shareContentView_; }
  const std::shared_ptr<ui::Button>& friendsButton() const { return friendsButton_; }
  const std::shared_ptr<ui::Button>& momentsButton() const { return momentsButton_; }

 private:
  std::shared_ptr<QVTImageView> postImageView_;
  std::shared_ptr<ui::Label> successLabel_;
  std::shared_ptr<ui::View> shareContentView_;
  std::shared_ptr<ui::Button> friendsButton_;
  std::shared_ptr<ui::Button> momentsButton_;
  bool buttonsWired_ = false;
};
