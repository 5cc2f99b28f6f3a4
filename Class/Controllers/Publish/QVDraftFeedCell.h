// QVDraftFeedCell: a draft's row: its photo (read from the job's folder), its
// caption in at most two lines (the title when there is no caption, else
// "图片描述..." in light grey), its age, and the "删除" button a left swipe
// reveals, reported to the table as "draftFeedCellDelete:".
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"

class QVAvatarView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class QVDraftFeedCell : public QVRXSwipeCell {
 public:
  static constexpr const char* kNoCaption = "图片描述...";

  QVDraftFeedCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVDraftFeedCell() override;
  RUXI_CLASS(QVDraftFeedCell, QVRXSwipeCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // The list's image pass: the photo read again from the draft's file.
  void showAvatarOnTable();
  void deleteMessages();

  const std::shared_ptr<QVAvatarView>& postTinyView() const { return postTinyView_; }
  const std::shared_ptr<ui::Label>& commentLabel() const { return commentLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }

 private:
  std::shared_ptr<QVAvatarView> postTinyView_;
  std::shared_ptr<ui::Label> commentLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Button> deleteButton_;
};
