// QVMessageCellItem: one notification message of the "通知" list: its first
// line (who, and for comments what they wrote), its second line (whom the
// comment answers, or what happened), the measured text boxes and a row of at
// least 75 points whose swipe reveals "删除". A voice comment's item is also
// what the player plays (playingObject).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"

class QVFeedPlaying;
class QVMessageCell;
class QVMessageItem;

class QVMessageCellItem : public QVRXSwipeCellItem {
 public:
  static constexpr double kRowHeight = 75;
  static constexpr double kCommentHeight = 45;
  static constexpr const char* kMessageLabelType = "|Root|Message|MessageLabel";
  static constexpr const char* kAtPersonsLabelType = "|Root|Message|AtPersonsLabel";

  QVMessageCellItem();
  ~QVMessageCellItem() override;
  RUXI_CLASS(QVMessageCellItem, QVRXSwipeCellItem)

  std::shared_ptr<QVMessageItem> messageItem() const;
  void setRawObject(const fnd::Value& object) override;

  const std::string& messageString() const { return messageString_; }
  const std::optional<std::string>& atPersonsString() const { return atPersonsString_; }
  double commentWidth() const { return commentWidth_; }
  double commentHeight() const { return commentHeight_; }
  double atPersonHeight() const { return atPersonHeight_; }

  // The voice comment as the player sees it (made on first use).
  std::shared_ptr<QVFeedPlaying> playingObject();
  std::shared_ptr<QVMessageCell> showingCell() const { return cell_.lock(); }
  void setShowingCell(const std::shared_ptr<QVMessageCell>& cell) { cell_ = cell; }

 private:
  void measure(const QVMessageItem& message);
  std::string messageString_;
  std::optional<std::string> atPersonsString_;
  double commentWidth_ = 0;
  double commentHeight_ = kCommentHeight;
  double atPersonHeight_ = 0;
  std::shared_ptr<QVFeedPlaying> playing_;
  std::weak_ptr<QVMessageCell> cell_;
};
