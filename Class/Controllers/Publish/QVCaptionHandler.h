// QVCaptionHandler: the model and controller behind the caption field of the
// send screen. It owns the field (a QVTPublishTextView, its delegate) and
// keeps, beside the visible text, the mentions: stretches that stand for a
// person picked in the mention picker, "@<display name> " on screen and the
// person's token in the posted text. Every edit is filtered (800 UTF-16 units,
// a mention deleted whole, "@" opens the picker through the delegate) and the
// mentions follow the edits. It gives the three texts publishing needs (to
// post, to edit, to sync) and keeps its mentions as a JSON record in the
// publish job, so a reopened draft keeps them.
//
// The owner: makes one with the job, becomes its delegate, places textView()
// with addToSuperView, opens the mention picker (with the handler as the
// picker's delegate) when told that "@" was typed, inserts "@" for its
// mention button through textView()->replaceNSRange and then sets needBack,
// and calls reset when the post is committed. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/CaptionMention.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewControllerDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UI/TextView.h"

class QVCaptionHandler;
class QVPersonTickItem;
class QVPostSession;
class QVTPublishTextView;
class QVTickedPersonsItem;

class QVCaptionDelegate {
 public:
  virtual ~QVCaptionDelegate() = default;
  // "@" was typed (heard on a later main-loop turn): open the mention picker
  // over the picked set with the handler as its delegate.
  virtual void captionHandlerMentionSymbolEnteredWithTickedPersonsItem(
      const std::shared_ptr<QVTickedPersonsItem>& tickedPersonsItem) {}
  virtual void captionDidChanged(QVCaptionHandler& handler) {}
};

inline constexpr const char* kQVCancelCommittingNotification = "Cancel Committing";

class QVCaptionHandler : public fnd::Object, public ui::TextViewDelegate, public QVAtPersonsRootViewControllerDelegate {
 public:
  static constexpr size_t kMaxCaptionLength = 800;
  static constexpr size_t kMaxTokens = 20;
  using MentionRef = std::shared_ptr<CaptionMention>;
  using PersonRef = std::shared_ptr<QVPersonTickItem>;

  QVCaptionHandler();
  ~QVCaptionHandler() override;
  RUXI_CLASS(QVCaptionHandler, fnd::Object)

  // Made with std::make_shared, then this: restores the job's caption and
  // mention record (their people ticked). A nil job gives an empty caption.
  void initWithSession(const std::shared_ptr<QVPostSession>& session);

  std::shared_ptr<QVCaptionDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVCaptionDelegate>& d) { delegate_ = d; }

  // The field, made on first use (13-point system font, Done key, clear).
  const std::shared_ptr<QVTPublishTextView>& textView();
  const std::string& text() const { return text_; }
  const std::vector<MentionRef>& mentions() const { return mentions_; }
  const std::shared_ptr<QVTickedPersonsItem>& tickedPersonsItem() const { return tickedPersonsItem_; }
  // The owner inserted the "@" (its mention button): cancelling removes it.
  bool needBack() const { return needBack_; }
  void setNeedBack(bool v) { needBack_ = v; }
  // Display name -> account name of the Tencent microblog people picked.
  const std::map<std::string, std::string>& txPersons() const { return txPersons_; }

  // The caption to post: each of the first 20 mentions by position replaced
  // by its person's token.
  std::string textForPost();
  // The visible text as last changed.
  std::string textForEdit() const { return text_; }
  // The visible text with Tencent microblog display names replaced (without
  // regard to case) by account names.
  std::string textForSync() const;
  // The mention record of the current mentions (JSON).
  std::string captionMemtions() const;
  // The people of the mentions, by position.
  std::vector<PersonRef> atPersons() const;
  // The channel names written between two "#" in the field.
  std::vector<std::string> tags();
  // Appends mentions that come with the chosen sound (bound: never dropped by
  // a pick) and channel names at the end.
  void appendAtPersonsTags(const std::vector<PersonRef>& persons, const std::vector<std::string>& tags);
  // Resigns, empties the text and drops the field (the next textView()
  // builds a fresh one).
  void reset();

  // ---- The field's delegate ----
  bool textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) override;
  void textViewDidChange(ui::TextView& view) override;
  void textViewDidChangeSelection(ui::TextView& view) override;

  // ---- The mention picker's delegate ----
  void atPersonsRootViewControllerDidSelectPersonItems(QVAtPersonsRootViewController* picker,
                                                       const std::vector<PersonRef>& persons) override;
  void atPersonsRootViewControllerDidCancel(QVAtPersonsRootViewController* picker) override;

  // ---- Steps, public for their callers and tests ----
  // Mentions at or after the range's start move by textLength - length; one
  // so moved that the change swallowed (ending at or before the change's end)
  // is removed with its person unticked.
  void changeMentionForTextChangedInRange(size_t location, size_t length, size_t textLength);
  // The first mention the range cuts, or nil.
  MentionRef selectedMentionByRange(size_t location, size_t length) const;
  void addMentionItemsWithTickPersonItems(const std::vector<PersonRef>& persons);

  // Lists of names and people that nothing calls.
  static std::vector<std::string> mergedTagsWithTags(std::vector<std::string> tags,
                                                     const std::vector<std::string>& others);
  static std::vector<std::string> removeTagsFromTags(const std::vector<std::string>& removed,
                                                     const std::vector<std::string>& tags);
  static std::vector<PersonRef> mergedMentionsWithMentions(std::vector<PersonRef> mentions,
                                                           const std::vector<PersonRef>& others);
  static std::vector<PersonRef> removeMentionsFromMentions(const std::vector<PersonRef>& removed,
                                                           const std::vector<PersonRef>& mentions);

 private:
  std::string fieldText();
  void setFieldText(const std::string& text);
  void changed();
  void placeCaret(size_t location, size_t length = 0);
  void removeMention(const MentionRef& mention);
  MentionRef pendingMention() const;
  void dropPendingMention(bool removeInsertedSymbol);
  std::string mentionText(const PersonRef& person) const;

  std::weak_ptr<QVCaptionDelegate> delegate_;
  std::shared_ptr<QVTPublishTextView> textView_;
  std::string text_;
  std::vector<MentionRef> mentions_;
  std::shared_ptr<QVTickedPersonsItem> tickedPersonsItem_;
  std::map<std::string, std::string> txPersons_;
  bool needBack_ = false;
  bool shouldReturnWhenChangeSelection_ = false;
  bool changingSelection_ = false;
  fnd::NotificationCenter::Token cancelToken_;
};
