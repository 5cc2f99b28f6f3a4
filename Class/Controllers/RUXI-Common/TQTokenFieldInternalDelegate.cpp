/*
 * Decides what a keystroke does to the tokens before the field takes it as text, and hands the
 * remaining questions to the outer delegate. An edit is checked first for backspace on a marker,
 * then for tokenizing characters; the delegate is asked only when neither applies. Return makes
 * the tokens first and asks the delegate afterwards. The outer delegate is held weakly and locked
 * for each message, and without one the answers default to true.
 */
#include "Class/Controllers/RUXI-Common/TQTokenFieldInternalDelegate.h"

#include "Class/Controllers/RUXI-Common/TQToken.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldDelegate.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AttributedString.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"

bool TQTokenFieldInternalDelegate::textFieldShouldBeginEditing(ui::TextField& field) {
  auto d = delegate();
  return d ? d->textFieldShouldBeginEditing(field) : true;
}

void TQTokenFieldInternalDelegate::textFieldDidBeginEditing(ui::TextField& field) {
  if (auto d = delegate()) d->textFieldDidBeginEditing(field);
}

bool TQTokenFieldInternalDelegate::textFieldShouldEndEditing(ui::TextField& field) {
  auto d = delegate();
  return d ? d->textFieldShouldEndEditing(field) : true;
}

void TQTokenFieldInternalDelegate::textFieldDidEndEditing(ui::TextField& field) {
  if (auto d = delegate()) d->textFieldDidEndEditing(field);
}

bool TQTokenFieldInternalDelegate::textFieldShouldClear(ui::TextField& field) {
  auto d = delegate();
  return d ? d->textFieldShouldClear(field) : true;
}

bool TQTokenFieldInternalDelegate::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                          const std::string& replacement) {
  TQTokenField* tokenField = tokenField_;
  // After detach() there is no field to apply the rules to, so the edit is allowed without asking
  // the delegate.
  if (!tokenField) return true;
  const std::string empty = NSStringRuXiOriginTools::emptyCharacter();
  const std::string hidden = NSStringRuXiOriginTools::hiddenCharacter();
  auto tokens = tokenField->tokens();
  // With tokens A and B and only the empty marker in the field, backspace selects B. Returning
  // false keeps the platform from applying the deletion itself.
  if (!tokens.empty() && replacement.empty() && tokenField->text() == empty) {
    tokenField->selectToken(tokens.back());
    return false;
  }
  if (tokenField->text() == hidden && replacement.empty()) {
    // The selection is a weak reference, so it can be null here even while the hidden marker is in
    // the field.
    if (auto selected = tokenField->selectedToken()) tokenField->removeToken(selected);
    return true;
  }
  if (!tokenField->forcePickSearchResult()) {
    bool tokenizing = false, other = false;
    for (char32_t cp : fnd::codePoints(replacement))
      (tokenField->tokenizingCharacters().count(cp) ? tokenizing : other) = true;
    // Typing "," after "ann" tokenizes "ann" alone; pasting "bob,cy" there first makes the text
    // "annbob,cy". The delegate is not asked in either case.
    if (tokenizing) {
      // A typed tokenizing character is never inserted. A paste that holds one
      // and more goes in first and is tokenized with the rest: nothing the user
      // pasted is dropped.
      if (other) tokenField->setText(ui::replacingRange(tokenField->text(), range, replacement));
      tokenField->tokenizeText();
      return false;
    }
  }
  auto d = delegate();
  return d ? d->textFieldShouldChangeCharactersInRange(field, range, replacement) : true;
}

bool TQTokenFieldInternalDelegate::textFieldShouldReturn(ui::TextField& field) {
  TQTokenField* tokenField = tokenField_;
  if (!tokenField) return true;
  std::string typed = tokenField->text();
  const std::string empty = NSStringRuXiOriginTools::emptyCharacter();
  // The marker takes several bytes, so its own size is cut, not one char; left in, it would count
  // towards the limit.
  if (fnd::hasPrefix(typed, empty)) typed = typed.substr(empty.size());
  // Counted in UTF-16 units, so a character outside the basic plane counts as two. Exactly 20
  // units pass; 21 are refused before tokenizing, which leaves the typed text in place.
  if (fnd::utf16Length(typed) > TQTokenField::kMaxReturnLength) {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("频道名称最多20字"));
    return false;
  }
  tokenField->tokenizeText();
  auto d = delegate();
  return d ? d->textFieldShouldReturn(field) : true;
}
