// QVPMSessionCell: a conversation row: the partner's avatar with the unread
// dot, the name, the latest message and its relative time; a swipe reveals
// "删除". The avatar and the delete button report to the list.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/Controllers/Messages/QVInboxRowCell.h"

class QVAvatarView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVPMSessionCell : public QVInboxRowCell, public QVCellImageShowing {
 public:
  static constexpr const char* kDeleteButtonPressed = "pmSessionCellDeleteButtonPressed:";
  static constexpr const char* kAvatarButtonPressed = "pmSessionCellAvatarButtonPressed:";

  QVPMSessionCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVPMSessionCell() override;
  RUXI_CLASS(QVPMSessionCell, QVInboxRowCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::Label>& senderNameLabel() const { return senderNameLabel_; }
  const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::Button>& deleteMessgaeButton() const { return deleteMessgaeButton_; }

 private:
  std::shared_ptr<ui::Label> senderNameLabel_;
  std::shared_ptr<ui::Label> messageLabel_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::Button> deleteMessgaeButton_;
};
