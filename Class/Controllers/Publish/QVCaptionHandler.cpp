/*
 * Keeps a text field and a list of mentions in step, with positions counted in UTF-16 units. A
 * keystroke first reaches the edit filter, which shifts or drops mentions and then either lets the
 * field apply the edit or applies it itself; textViewDidChange then copies the result into text_,
 * resizes the field and tells the owner. A mention without a person is one waiting for the picker,
 * whose answer gives it a person and a text, or drops it. The output methods read text_ and the
 * mentions, so code that edits the field directly has to call changed() and shift the mentions
 * too.
 */
#include "Class/Controllers/Publish/QVCaptionHandler.h"

#include <algorithm>

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ComposedCharacters.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Font.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr const char* kPlaceholder = "这里可以多写点描述(非原创内容，请注明出处)";
constexpr const char* kKeycapNumberSign = "#\u20E3";
constexpr const char* kSixPerEmSpace = "\u2006";

// Searches bytes, which is sound for UTF-8 since a whole character cannot match in the middle of
// another. The piece must not be empty.
size_t countOf(const std::string& text, const char* piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

void tooLongToast() {
  UIAlertViewRUXI::postAlertWithMessage(
      fnd::format("你最多只能输入%d个字", static_cast<int>(QVCaptionHandler::kMaxCaptionLength)));
}

}  // namespace

QVCaptionHandler::QVCaptionHandler() : tickedPersonsItem_(std::make_shared<QVTickedPersonsItem>()) {}

QVCaptionHandler::~QVCaptionHandler() = default;

void QVCaptionHandler::initWithSession(const std::shared_ptr<QVPostSession>& session) {
  fnd::assertMainThread();
  cancelToken_ = fnd::NotificationCenter::defaultCenter().observe(
      kQVCancelCommittingNotification, this, [](QVCaptionHandler& self, const fnd::Notification&) { self.reset(); });
  if (!session) return;
  if (const auto& record = session->captionMemtions()) {
    mentions_ = CaptionMention::mentionsFromJSON(*record);
    for (auto& m : mentions_) {
      // Ticking comes first so that itemForKey can hand back the shared object. Later code
      // compares people by pointer, so two objects for one id would count as two people.
      tickedPersonsItem_->tickAndAddItem(m->person());
      // One object per person: a second mention of the same id shares it.
      if (auto held = tickedPersonsItem_->itemForKey(*m->person()->qvId())) m->setPerson(held);
    }
  }
  // text_ is not assigned here; textForPost copies it from the field if it is still empty by then.
  textView()->setText(session->caption().value_or(""));
}

// The delegate is set through shared_from_this, so the handler must already be owned by a
// shared_ptr; calling this from the constructor would fail. The result refers to the member
// itself, which reset and textViewDidChange can replace.
const std::shared_ptr<QVTPublishTextView>& QVCaptionHandler::textView() {
  if (!textView_) {
    textView_ = std::make_shared<QVTPublishTextView>(ui::Rect{}, kPlaceholder);
    textView_->setBackgroundColor(ui::Color::clearColor());
    textView_->setReturnKeyType(ui::ReturnKeyType::Done);
    textView_->setFont(ui::Font::systemFont(13));
    textView_->setDelegate(std::static_pointer_cast<QVCaptionHandler>(shared_from_this()));
  }
  return textView_;
}

std::string QVCaptionHandler::fieldText() { return textView()->text(); }

void QVCaptionHandler::setFieldText(const std::string& text) {
  textView()->setText(text);
  if (text.empty()) textView()->adjustTextWhenViewDidChange();
}

// Runs the field's change callback by hand after an edit made in code, so that text_, the field's
// size and the owner follow it.
void QVCaptionHandler::changed() { textViewDidChange(*textView()); }

void QVCaptionHandler::placeCaret(size_t location, size_t length) { textView()->setSelectedRange({location, length}); }

// Looks at the back of the list alone, so a pending mention is found only while nothing has been
// pushed after it.
QVCaptionHandler::MentionRef QVCaptionHandler::pendingMention() const {
  if (!mentions_.empty() && !mentions_.back()->person()) return mentions_.back();
  return nullptr;
}

// Callers pass a pointer of their own, not a reference into mentions_: the erase moves the list's
// elements, and mention is still read afterwards. A bound mention leaves its person's tick alone.
void QVCaptionHandler::removeMention(const MentionRef& mention) {
  mentions_.erase(std::remove(mentions_.begin(), mentions_.end(), mention), mentions_.end());
  if (mention->person() && !mention->filterBinding()) tickedPersonsItem_->untickAndRemoveItem(mention->person());
}

std::string QVCaptionHandler::mentionText(const PersonRef& person) const {
  return NSStringRUXI::stringWithAtWithSpace(person->nickname().value_or(person->personName().value_or("")));
}

// ---- The edit filter ----------------------------------------------------------------------------

bool QVCaptionHandler::textViewShouldChangeTextInRange(ui::TextView&, ui::TextRange range, const std::string& r) {
  fnd::assertMainThread();
  // Holds off textViewDidChangeSelection until textViewDidChange clears it, as the caret moves
  // during an edit while text and mentions are not yet in step.
  shouldReturnWhenChangeSelection_ = true;
  const size_t loc = range.location, len = range.length;
  if (r == kKeycapNumberSign) return false;

  if (r == "@") {
    if (len > 0) {
      textView()->replaceNSRange(loc, len, "");
      textView()->replaceNSRange(loc, 0, "@");
      return false;
    }
    // The "@" moves what follows like any typed character; the pending
    // mention over it is the last of the list until the picker answers.
    changeMentionForTextChangedInRange(loc, 0, 1);
    // Pushed only after the shift. Already in the list at loc, it would be moved one unit by its
    // own "@".
    mentions_.push_back(std::make_shared<CaptionMention>(loc, 1));
    // Deferred because the field inserts the "@" only after this method has returned true; the
    // owner hears of it once the text is in place.
    fnd::dispatchMain(fnd::guard(this, [](QVCaptionHandler& self) {
      if (auto d = self.delegate()) d->captionHandlerMentionSymbolEnteredWithTickedPersonsItem(self.tickedPersonsItem_);
    }));
    return true;
  }

  const std::string current = fieldText();
  if (r.empty()) {
    // Deleting any part of a mention deletes all of it, so no half name is left standing for a
    // person.
    if (auto m = selectedMentionByRange(loc, len)) {
      if (m->endLocation() <= fnd::utf16Length(current)) {
        setFieldText(ui::replacingRange(current, {m->location(), m->length()}, r));
        changed();
        placeCaret(m->location());
        // Once out of the list, m is no longer shifted, so its location still names the place of
        // the cut. With m at 5 and 4 units long, a mention at 12 moves to 8. The result is false
        // because the field has already been edited here.
        removeMention(m);
        changeMentionForTextChangedInRange(m->location(), m->length(), 0);
        return false;
      }
      // A stale mention: dropped, and the deletion goes ahead.
      removeMention(m);
    }
  }

  // Return closes the keyboard. Only a lone line break is caught; one inside pasted text passes as
  // ordinary text.
  if (r == "\n") {
    textView()->resignFirstResponder();
    return false;
  }

  const size_t total = fnd::utf16Length(current);
  const size_t rLength = fnd::utf16Length(r);
  // The min keeps the unsigned subtraction from wrapping when the range is longer than the text.
  // With 798 units, 3 replaced by 5, rest is 795 and the edit just fits at 800.
  const size_t rest = total - std::min(len, total);
  if (rest + rLength <= kMaxCaptionLength) {
    const std::string replaced = fnd::utf16Substring(current, loc, len);
    const size_t spacesBefore = countOf(fnd::utf16SubstringTo(current, loc), kSixPerEmSpace);
    if (len > 0 && !r.empty()) {
      // Six-per-em spaces in the replaced text are not counted as removed: 6 units holding one
      // such space, replaced by 2 units, shift the mentions by 2 - 5 = -3.
      changeMentionForTextChangedInRange(loc, len - std::min(len, countOf(replaced, kSixPerEmSpace)), rLength);
    } else if (len == 0 && rLength == 1 && spacesBefore >= 1 && loc >= 2 + spacesBefore) {
      // The condition above keeps this start from going below zero. With one such space before loc
      // 9, mentions from 6 onwards move by one.
      changeMentionForTextChangedInRange(loc - 2 - spacesBefore, 0, 1);
    } else if (len == 0 && r == "\u263B") {
      changeMentionForTextChangedInRange(loc, 0, 3);
    } else if (len == 1 && r.empty()) {
      // Deleting the last unit of an emoji counts as removing the whole emoji, so mentions behind
      // it move by its full length. The windows end at the deleted unit: for loc 10 they start at
      // 7, 8 and 9. The longest goes first, so a shorter tail cannot win over the full sequence,
      // and the loc tests keep the starts from wrapping.
      if (loc >= 3 && NSStringTools::isEmoji(fnd::utf16Substring(current, loc - 3, 4))) {
        changeMentionForTextChangedInRange(loc - 3, 4, 0);
      } else if (loc >= 2 && NSStringTools::isEmoji(fnd::utf16Substring(current, loc - 2, 3))) {
        changeMentionForTextChangedInRange(loc - 2, 3, 0);
      } else if (loc >= 1 && NSStringTools::isEmoji(fnd::utf16Substring(current, loc - 1, 2))) {
        changeMentionForTextChangedInRange(loc - 1, 2, 0);
      } else {
        changeMentionForTextChangedInRange(loc, 1, 0);
      }
    } else {
      changeMentionForTextChangedInRange(loc, len, rLength);
    }
    // The field applies the edit itself after this, so the mentions have been moved ahead of the
    // text.
    return true;
  }

  // Too long: what still fits of the replacement, in whole characters.
  std::string cut;
  // Cutting by whole characters may give less than the room left: with rest at 790 there is room
  // for 10 units, but a two-unit character starting at the tenth is left out entirely.
  if (rest >= 1 && rest < kMaxCaptionLength) cut = fnd::utf16PrefixOfWholeCharacters(r, kMaxCaptionLength - rest);
  setFieldText(ui::replacingRange(current, range, cut));
  // Shifts by what was really inserted, not by the length of r, and before changed(), so the owner
  // is told when text and mentions agree again.
  changeMentionForTextChangedInRange(loc, len, fnd::utf16Length(cut));
  changed();
  tooLongToast();
  return false;
}

void QVCaptionHandler::textViewDidChange(ui::TextView& view) {
  fnd::assertMainThread();
  shouldReturnWhenChangeSelection_ = false;
  // Set before the owner is told, since captionDidChanged receives the handler and may read its
  // text.
  text_ = view.text();
  if (auto* field = dynamic_cast<QVTPublishTextView*>(&view)) {
    // A different field reporting a change takes over as the handler's field.
    if (field != textView_.get()) {
      textView_ = std::static_pointer_cast<QVTPublishTextView>(field->shared_from_this());
    }
    field->reSizeContentSizeWithText(text_);
  }
  if (auto d = delegate()) d->captionDidChanged(*this);
  const size_t length = fnd::utf16Length(text_);
  // Only reports the excess and cuts nothing: 803 units give a message with 3.
  if (length > kMaxCaptionLength)
    UIAlertViewRUXI::postAlertWithMessage(
        fnd::format("已经超了%ld个字", static_cast<long>(length - kMaxCaptionLength)));
}

void QVCaptionHandler::textViewDidChangeSelection(ui::TextView& view) {
  if (shouldReturnWhenChangeSelection_) return;
  // Set around the setSelectedRange calls below. If such a call leads back here, the nested call
  // clears the flag and stops, which prevents endless recursion.
  if (changingSelection_) {
    changingSelection_ = false;
    return;
  }
  const ui::TextRange selection = view.selectedRange();
  if (selection.length == 1) return;
  if (selection.length > 0 &&
      NSStringTools::isEmoji(fnd::utf16Substring(view.text(), selection.location, selection.length)))
    return;
  if (auto m = selectedMentionByRange(selection.location, selection.length)) {
    changingSelection_ = true;
    // For a mention from 5 to 11, a selection starting at 7 becomes a caret at 11, while one from
    // 3 to 7 grows to 3 to 11. Either way the selection ends on the mention's edge.
    if (m->location() < selection.location) {
      view.setSelectedRange({m->endLocation(), 0});
    } else {
      view.setSelectedRange({selection.location, m->endLocation() - selection.location});
    }
    changingSelection_ = false;
  }
}

// ---- Mentions follow the text ---------------------------------------------------------------------

void QVCaptionHandler::changeMentionForTextChangedInRange(size_t location, size_t length, size_t textLength) {
  // Collected first and removed after the loop, because removeMention erases from the list being
  // walked.
  std::vector<MentionRef> swallowed;
  for (const auto& m : mentions_) {
    if (m->location() < location) continue;
    // Signed, since a long deletion can take the result below zero: location 3 with 10 units
    // removed from 0 gives -7, stored as 0.
    const long moved = static_cast<long>(m->location()) + static_cast<long>(textLength) - static_cast<long>(length);
    m->setLocation(static_cast<size_t>(std::max(0L, moved)));
    // Deleting 10 units at 4 moves a mention at 6 of length 5 to -4; its end, 1, is not past 4, so
    // it goes. One at 14 moves to 4, ends at 9 and stays. A pending mention has no person and is
    // not dropped here, which addMentionItemsWithTickPersonItems relies on.
    if (m->person() && moved + static_cast<long>(m->length()) <= static_cast<long>(location + textLength))
      swallowed.push_back(m);
  }
  for (const auto& m : swallowed) removeMention(m);
}

// First means first in the list, which is in order of adding and not of position.
QVCaptionHandler::MentionRef QVCaptionHandler::selectedMentionByRange(size_t location, size_t length) const {
  for (const auto& m : mentions_) {
    if (m->isSelectedByRange(location, length)) return m;
  }
  return nullptr;
}

// ---- Picking people --------------------------------------------------------------------------------

void QVCaptionHandler::atPersonsRootViewControllerDidSelectPersonItems(QVAtPersonsRootViewController*,
                                                                       const std::vector<PersonRef>& persons) {
  fnd::assertMainThread();
  // Compares pointers, so the picker must give back the same person objects the mentions hold; a
  // copy would look both dropped and newly picked.
  auto picked = [&](const PersonRef& p) { return std::find(persons.begin(), persons.end(), p) != persons.end(); };
  std::vector<MentionRef> stale;
  for (const auto& m : mentions_) {
    // Bound mentions stay although the picker did not return them, and the pending one is left for
    // the step that adds people.
    if (m->person() && !m->filterBinding() && !picked(m->person())) stale.push_back(m);
  }
  std::vector<PersonRef> fresh;
  for (const auto& p : persons) {
    bool held = std::any_of(mentions_.begin(), mentions_.end(), [&](const MentionRef& m) { return m->person() == p; });
    if (!held) fresh.push_back(p);
  }
  for (const auto& m : stale) {
    // Text and location are read anew on each turn, since removing one mention moves those behind
    // it.
    const std::string current = fieldText();
    if (m->endLocation() <= fnd::utf16Length(current)) {
      setFieldText(ui::replacingRange(current, {m->location(), m->length()}, ""));
      changed();
    }
    // With no pending "@", new people are inserted at the caret, which after a removal is the end
    // of the text.
    placeCaret(fnd::utf16Length(fieldText()));
    removeMention(m);
    changeMentionForTextChangedInRange(m->location(), m->length(), 0);
  }
  // With nobody new the list is empty, and the pending "@" is dropped as on a cancel.
  addMentionItemsWithTickPersonItems(fresh);
}

void QVCaptionHandler::atPersonsRootViewControllerDidCancel(QVAtPersonsRootViewController*) {
  fnd::assertMainThread();
  // A typed "@" stays as plain text; one the owner inserted is taken out again. The flag serves
  // one answer and is then cleared.
  dropPendingMention(needBack_);
  needBack_ = false;
}

void QVCaptionHandler::dropPendingMention(bool removeInsertedSymbol) {
  auto pending = pendingMention();
  if (removeInsertedSymbol) {
    // The "@" the owner inserted: under the pending mention when it is still
    // there, else the unit before the caret.
    const std::string current = fieldText();
    size_t at = textView()->selectedRange().location;
    // A caret at 6 points to the unit at 5; a caret at 0 stays at 0 and does not wrap.
    at = at > 0 ? at - 1 : 0;
    if (pending && fnd::utf16Substring(current, pending->location(), 1) == "@") at = pending->location();
    if (pending) mentions_.erase(std::remove(mentions_.begin(), mentions_.end(), pending), mentions_.end());
    if (fnd::utf16Length(current) > at) textView()->replaceNSRange(at, 1, "");
    return;
  }
  if (pending) mentions_.erase(std::remove(mentions_.begin(), mentions_.end(), pending), mentions_.end());
}

void QVCaptionHandler::addMentionItemsWithTickPersonItems(const std::vector<PersonRef>& persons) {
  if (persons.empty()) {
    dropPendingMention(needBack_);
    needBack_ = false;
    return;
  }
  size_t position = 0;
  bool first = true;
  for (const auto& p : persons) {
    const std::string s = mentionText(p);
    const size_t sLength = fnd::utf16Length(s);
    const std::string current = fieldText();
    auto pending = first ? pendingMention() : nullptr;
    // Taken from the caret for the first person only; the others follow directly behind the one
    // before.
    if (first && !pending) position = std::min(textView()->selectedRange().location, fnd::utf16Length(current));
    if (pending) {
      // The "@" becomes the first person's text.
      position = pending->location();
      // The inner min stops the subtraction from wrapping when the pending mention lies past the
      // end: position 10 in a text of 10 units covers 0.
      const size_t covered = std::min<size_t>(
          pending->length(), fnd::utf16Length(current) - std::min(position, fnd::utf16Length(current)));
      setFieldText(ui::replacingRange(current, {position, covered}, s));
      // This shift also moves the pending mention, so setRange has to put it back afterwards. For
      // an "@" at 4 and a text of 6 units it goes to 9 and returns to 4. The person must come
      // last: with one set already, 9 + 1 reaches the end of the change at 10 and the mention
      // would be removed as swallowed.
      changeMentionForTextChangedInRange(position, covered, sLength);
      pending->setRange(position, sLength);
      pending->setPerson(p);
    } else {
      setFieldText(ui::replacingRange(current, {position, 0}, s));
      changeMentionForTextChangedInRange(position, 0, sLength);
      // Added after the shift for the same reason as a typed "@": its own text must not move it.
      mentions_.push_back(std::make_shared<CaptionMention>(position, sLength, p));
    }
    if (p->type() == 8 && p->nickname()) txPersons_[*p->nickname()] = p->personName().value_or(*p->nickname());
    changed();
    position += sLength;
    placeCaret(position);
    first = false;
  }
  needBack_ = false;
}

// ---- The texts --------------------------------------------------------------------------------------

std::string QVCaptionHandler::textForPost() {
  // Sorts a copy, because pendingMention depends on the order of the original list.
  std::vector<MentionRef> ordered = mentions_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const MentionRef& a, const MentionRef& b) { return a->location() < b->location(); });
  if (textView_ && !textView_->text().empty() && text_.empty()) text_ = textView_->text();
  // Mention positions count UTF-16 units, so the cutting is done on those and not on UTF-8 bytes.
  const std::u16string units = fnd::toUtf16(text_);
  std::u16string out;
  size_t last = 0;
  size_t emitted = 0;
  for (const auto& m : ordered) {
    // Counts tokens written, not mentions seen; those past the limit keep their visible text.
    if (emitted == kMaxTokens) break;
    // Skips a mention overlapping the one just replaced, which also keeps the subtraction below
    // from wrapping.
    if (m->location() < last) continue;
    if (m->endLocation() > units.size()) {
      LOG::debug("Post", "method: textForPost, substring exception: %@",
                 fnd::format("range {%ld, %ld} beyond %ld", static_cast<long>(m->location()),
                             static_cast<long>(m->length()), static_cast<long>(units.size())));
      continue;
    }
    // In "hi @Ann yo" with a mention at 3 of length 5, this copies "hi ", the token follows, last
    // becomes 8 and "yo" is added after the loop.
    out.append(units, last, m->location() - last);
    std::string token = m->textForDisplay();
    // A person without a caption string keeps the visible text, yet still counts towards the
    // limit.
    if (m->person() && !m->person()->stringForCaption())
      token = fnd::fromUtf16(units.substr(m->location(), m->length()));
    out += fnd::toUtf16(token);
    last = m->endLocation();
    ++emitted;
  }
  if (last <= units.size()) {
    out.append(units, last, std::u16string::npos);
  } else {
    LOG::debug("Post", "method: textForPost, lastMention substring exception: %@", "range beyond the text");
  }
  return fnd::fromUtf16(out);
}

std::string QVCaptionHandler::textForSync() const {
  std::string out = text_;
  for (const auto& [display, account] : txPersons_) {
    // An empty name would match everywhere without moving i, and the loop would not end.
    if (display.empty()) continue;
    std::string next;
    size_t i = 0;
    while (i < out.size()) {
      if (i + display.size() <= out.size() &&
          fnd::caseInsensitiveEquals(std::string_view(out).substr(i, display.size()), display)) {
        // The account name goes to the new string, so it is not searched again in this pass; the
        // pass for the next name does work on the result.
        next += account;
        i += display.size();
      } else {
        next += out[i++];
      }
    }
    out = std::move(next);
  }
  return out;
}

std::string QVCaptionHandler::captionMemtions() const { return CaptionMention::JSONFromArray(mentions_); }

// Someone mentioned twice appears twice; a pending mention is left out.
std::vector<QVCaptionHandler::PersonRef> QVCaptionHandler::atPersons() const {
  std::vector<MentionRef> ordered = mentions_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const MentionRef& a, const MentionRef& b) { return a->location() < b->location(); });
  std::vector<PersonRef> out;
  for (const auto& m : ordered) {
    if (m->person()) out.push_back(m->person());
  }
  return out;
}

std::vector<std::string> QVCaptionHandler::tags() { return NSStringRUXI::ruxiTags(fieldText()); }

void QVCaptionHandler::appendAtPersonsTags(const std::vector<PersonRef>& persons,
                                           const std::vector<std::string>& tags) {
  std::string base;
  if (!text_.empty()) {
    base = text_;
    if (fieldText() != text_) setFieldText("");
  } else {
    base = fieldText();
  }
  size_t position = fnd::utf16Length(base);
  std::string additions;
  for (const auto& p : persons) {
    if (!p) continue;
    // Compares ids, as these people need not be the objects already held. Mentions are added
    // inside the loop, so a repeated id in persons is caught as well.
    bool held = std::any_of(mentions_.begin(), mentions_.end(),
                            [&](const MentionRef& m) { return m->person() && m->person()->qvId() == p->qvId(); });
    if (held) continue;
    const std::string s = mentionText(p);
    // Appending at the end moves no other mention, so no shift is needed. After 10 units of text,
    // names of 5 and 7 units are placed at 10 and 15, and the tags start at 22.
    auto m = std::make_shared<CaptionMention>(position, fnd::utf16Length(s), p);
    m->setFilterBinding(true);
    mentions_.push_back(m);
    additions += s;
    position += fnd::utf16Length(s);
  }
  const std::vector<std::string> present = this->tags();
  for (const auto& tag : tags) {
    if (std::find(present.begin(), present.end(), tag) == present.end()) additions += NSStringRUXI::stringWithTag(tag);
  }
  if (fnd::hasSuffix(base + additions, " ")) additions += "\n";
  setFieldText(base + additions);
  changed();
}

void QVCaptionHandler::reset() {
  fnd::assertMainThread();
  // Tests the member, because textView() would build a new field just to empty it.
  if (textView_) {
    textView_->resignFirstResponder();
    textView_->setText("");
  }
  text_.clear();
  textView_ = nullptr;
}

// ---- Lists ------------------------------------------------------------------------------------------

std::vector<std::string> QVCaptionHandler::mergedTagsWithTags(std::vector<std::string> tags,
                                                              const std::vector<std::string>& others) {
  // Each new name goes to the front, so adding a and b to x gives b, a, x. A name repeated in
  // others is added once.
  for (const auto& t : others) {
    if (std::find(tags.begin(), tags.end(), t) == tags.end()) tags.insert(tags.begin(), t);
  }
  return tags;
}

std::vector<std::string> QVCaptionHandler::removeTagsFromTags(const std::vector<std::string>& removed,
                                                              const std::vector<std::string>& tags) {
  if (removed.empty()) return tags;
  std::vector<std::string> out;
  for (const auto& t : tags) {
    if (std::find(removed.begin(), removed.end(), t) == removed.end()) out.push_back(t);
  }
  return out;
}

// Only a held person of type 1 with the same id blocks an addition. Ticking changes the shared
// person object, so other holders see it too.
std::vector<QVCaptionHandler::PersonRef> QVCaptionHandler::mergedMentionsWithMentions(
    std::vector<PersonRef> mentions, const std::vector<PersonRef>& others) {
  for (const auto& p : others) {
    if (!p) continue;
    bool held = std::any_of(mentions.begin(), mentions.end(),
                            [&](const PersonRef& m) { return m && m->qvId() == p->qvId() && m->type() == 1; });
    if (held) continue;
    p->setTicked(true);
    mentions.push_back(p);
  }
  return mentions;
}

// Takes out people of type 1 only; other types and null entries stay, in their order.
std::vector<QVCaptionHandler::PersonRef> QVCaptionHandler::removeMentionsFromMentions(
    const std::vector<PersonRef>& removed, const std::vector<PersonRef>& mentions) {
  std::vector<PersonRef> out;
  for (const auto& m : mentions) {
    bool gone = m && m->type() == 1 && std::any_of(removed.begin(), removed.end(), [&](const PersonRef& r) {
                  return r && r->qvId() == m->qvId();
                });
    if (!gone) out.push_back(m);
  }
  return out;
}
