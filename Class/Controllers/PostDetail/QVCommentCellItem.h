// QVCommentCellItem: one comment row of the post screen, its raw object a
// QVCommentItem. Setting the comment measures the row once: the first line
// (author, ": ", the text; one line for a voice comment, up to 20 otherwise),
// the reply line ("回复 A, B"), the row's height (never shrinking), and the
// swipe container's width (the row plus 40, 50 more for "举报" when the author
// is someone else and 50 more for "删除" when the signed-in user may delete it).
//
// The item is also the playable object of a voice comment (playingObject):
// the player plays it on the normal level and reports its states to the
// row's button, only while the cell that last showed the item still shows it.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"

class QVCommentCell;
class QVCommentItem;
class QVFeedPlaying;

class QVCommentCellItem : public QVRXSwipeCellItem {
 public:
  static constexpr double kRowHeight = 60;
  static constexpr double kTextInset = 110;  // the text's width is W - 110
  static constexpr const char* kCommentLabelType = "|Root|Comment|CommentLabel";
  static constexpr const char* kAtPersonsLabelType = "|Root|Comment|AtPersonsLabel";

  explicit QVCommentCellItem(bool deletable = false);
  ~QVCommentCellItem() override;
  RUXI_CLASS(QVCommentCellItem, QVRXSwipeCellItem)

  // The base, then the measuring when the object is a comment.
  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVCommentItem> commentItem() const;

  const std::string& commentString() const { return commentString_; }
  const std::optional<std::string>& atPersonsString() const { return atPersonsString_; }
  double commentHeight() const { return commentHeight_; }
  double commentWidth() const { return commentWidth_; }
  double atPersonHeight() const { return atPersonHeight_; }
  bool showSipnner() const { return showSipnner_; }
  void setShowSipnner(bool s) { showSipnner_ = s; }
  // A voice comment of the person's whose send failed: kept with a mark that
  // sends it again.
  bool sendFailed() const { return sendFailed_; }
  void setSendFailed(bool f) { sendFailed_ = f; }
  bool deletable() const { return deletable_; }
  bool complainable() const { return complainable_; }
  bool at() const { return at_; }
  void setAt(bool a) { at_ = a; }

  // The cell showing the item now (set by the cell when it takes the item).
  void setShowingCell(const std::shared_ptr<QVCommentCell>& cell) { cell_ = cell; }
  std::shared_ptr<QVCommentCell> showingCell() const;
  // The voice comment as the player plays it (level 0).
  std::shared_ptr<QVFeedPlaying> playingObject();

 private:
  void measure(const QVCommentItem& comment);
  std::string commentString_;
  std::optional<std::string> atPersonsString_;
  double commentHeight_ = 33;
  double commentWidth_ = 0;
  double atPersonHeight_ = 0;
  bool showSipnner_ = false;
  bool sendFailed_ = false;
  bool deletable_ = false;
  bool complainable_ = false;
  bool at_ = false;
  std::weak_ptr<QVCommentCell> cell_;
  std::shared_ptr<QVFeedPlaying> playing_;
};
