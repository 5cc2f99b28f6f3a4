// QVCommentItem: one comment under a post, written as text (type 2) or recorded
// as voice (type 1), possibly mentioning people.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;
class QVAudioItem;

class QVCommentItem : public QVRawItem {
 public:
  RUXI_CLASS(QVCommentItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;

  // 1 voice ("audio"), 2 text ("text"), 0 any other word; compared without case.
  int32_t type() const { return type_; }
  void setType(int32_t v) { type_ = v; }
  const std::shared_ptr<QVPersonItem>& author() const { return author_; }
  void setAuthor(std::shared_ptr<QVPersonItem> v) { author_ = std::move(v); }
  const std::shared_ptr<QVAudioItem>& audioItem() const { return audioItem_; }
  void setAudioItem(std::shared_ptr<QVAudioItem> v) { audioItem_ = std::move(v); }
  const std::optional<double>& commentDate() const { return commentDate_; }
  void setCommentDate(std::optional<double> v) { commentDate_ = v; }
  const std::optional<std::string>& comment() const { return comment_; }
  void setComment(std::optional<std::string> v) { comment_ = std::move(v); }
  const List<QVPersonItem>& atPersonItems() const { return atPersonItems_; }
  // A comment made here while it is being sent (never read from a reply).
  bool fake() const { return fake_; }
  void setFake(bool f) { fake_ = f; }
  void setAtPersonItems(List<QVPersonItem> v) { atPersonItems_ = std::move(v); }

  // The live persons of an "at" list, in order (elements that give no person are
  // skipped); nil when the value is no list.
  static List<QVPersonItem> personsFromAtList(const fnd::Dictionary& dict);

 private:
  int32_t type_ = 0;
  std::shared_ptr<QVPersonItem> author_;
  std::shared_ptr<QVAudioItem> audioItem_;
  std::optional<double> commentDate_;
  std::optional<std::string> comment_;
  List<QVPersonItem> atPersonItems_;
  bool fake_ = false;
};
