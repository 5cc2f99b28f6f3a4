/*
 * Lets the user collect channel names as tokens in a field above two switched pages, recent titles
 * and suggestions. Typing is checked first, then searched, and the keyword decides which page
 * shows. Names picked on a page go through the field as text and become tokens like typed ones.
 * Each added or removed token updates the return key, and the caret and tip follow whether the
 * maximum is reached. Finishing turns leftover text into a token, saves the titles as recent ones,
 * tells the delegate and leaves the screen.
 */
#include "Class/Controllers/Channels/QVChannelAddRootViewController.h"

#include <algorithm>

#include "Class/Controllers/RUXI-Common/QVLineView.h"
#include "Class/Controllers/RUXI-Common/TQToken.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/ComposedCharacters.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

namespace {

constexpr double kBarBottom = 64;
constexpr const char* kDuplicateToast = "你已经添加了这个频道";
constexpr const char* kTooLongToast = "频道名称最多20字";

// A digit, "#", "*", "©" or "®" typed alone is a channel name's character,
// though the emoji list holds it as the start of a keycap or as a symbol.
bool isPlainCharacterOfEmojiList(const std::string& s) {
  static const char* const kPlain[] = {"#", "*", "\u00A9", "\u00AE"};
  // The size is in bytes, so this takes exactly one ASCII digit. The whole replacement is compared
  // in both tests: "7" is plain, but a keycap sequence that begins with "7" is not.
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '9') return true;
  return std::any_of(std::begin(kPlain), std::end(kPlain), [&](const char* p) { return s == p; });
}

}  // namespace

// Leaves the screen without pages. One of the two init functions has to run before the view loads,
// since the suggestion page is used without a null check.
QVChannelAddRootViewController::QVChannelAddRootViewController() = default;

QVChannelAddRootViewController::~QVChannelAddRootViewController() = default;

// The titles are only kept here, because the token field does not exist until viewDidLoad; the
// first viewWillAppear turns them into tokens.
void QVChannelAddRootViewController::initWithTagTitlesMaxChannelCount(const std::vector<std::string>& titles,
                                                                      size_t maxChannelCount) {
  initWithHistoryMaxChannelCount(true, maxChannelCount);
  initialTagTitles_ = titles;
}

void QVChannelAddRootViewController::initWithHistoryMaxChannelCount(bool history, size_t maxChannelCount) {
  std::vector<std::shared_ptr<QVRXBaseViewController>> pages;
  // The order matters: index 0, chosen at the first appearance, is the history page if there is
  // one and the suggestion page otherwise.
  if (history) {
    historyViewController_ = std::make_shared<QVChannelAddHistoryViewController>();
    pages.push_back(historyViewController_);
  }
  suggestViewController_ = std::make_shared<QVChannelAddSuggestViewController>();
  pages.push_back(suggestViewController_);
  setAutomaticallyAdjustTopShadow(false);
  initWithViewControllers(pages);
  // The screen's view runs under the navigation bar: the field and the pages
  // start at its bottom, and the pages get no inset of their own.
  setContainerTop(kBarBottom + (UIDeviceFWAdditions::largerThan3InchesScreen() ? 95 : 55));
  setDefaultTableContentInset({});
  // A maximum of zero would make the count tests true with no token at all, so every name would be
  // refused.
  maxChannelCount_ = std::max<size_t>(1, maxChannelCount);
  // Read once for the life of the screen; saveHistoryByTagTitles merges into this copy instead of
  // reading the file again.
  recentTagTitles_ = QVChannelAddHistoryViewController::recentTagTitles();
}

std::vector<std::string> QVChannelAddRootViewController::tokenTitles() const {
  return tokenFieldView_ ? tokenFieldView_->tokenTitles() : std::vector<std::string>{};
}

// The field's text can hold two marker strings besides what was typed. They are taken out here, or
// they would count towards the length limit and end up in the search keyword.
std::string QVChannelAddRootViewController::typedText() const {
  std::string typed = tokenFieldView_ ? tokenFieldView_->tokenField()->text() : "";
  for (const std::string& marker :
       {NSStringRuXiOriginTools::emptyCharacter(), NSStringRuXiOriginTools::hiddenCharacter()})
    typed = fnd::replaceAll(typed, marker, "");
  return typed;
}

// ---- The view ---------------------------------------------------------------------------------------

void QVChannelAddRootViewController::viewDidLoad() {
  QVRXRootViewController::viewDidLoad();
  const double width = view()->bounds().width();
  // This height goes with the container top set at init. On the larger screens the field spans 64
  // to 154, the line sits at 155 and the pages start at 159 (64 + 95); on the smaller ones the
  // figures are 114, 115 and 119. Change both heights together.
  const double fieldHeight = UIDeviceFWAdditions::largerThan3InchesScreen() ? 90 : 50;
  tokenFieldView_ = std::make_shared<TQTokenFieldView>(ui::Rect{0, kBarBottom, width, fieldHeight});
  const auto& field = tokenFieldView_->tokenField();
  field->setDelegate(std::dynamic_pointer_cast<TQTokenFieldDelegate>(shared_from_this()));
  field->setTokenLimit(static_cast<int32_t>(maxChannelCount_));
  // Each of these ends a name. "#" gets this far because the emoji check lets it through as a
  // plain character.
  field->setTokenizingCharacters({U',', U';', U'.', U'#'});
  field->setPromptText(std::string());
  // Finishing resigns the field before it reads the titles, so the tokens have to outlive the end
  // of editing.
  field->setRemovesTokensOnEndEditing(false);
  field->setPlaceholder(creating() ? std::string("输入频道名称")
                                   : fnd::format("%@, 最多可添加%ld个", std::string("输入频道名称"),
                                                 static_cast<long>(maxChannelCount_)));
  view()->addSubview(tokenFieldView_);
  view()->addSubview(std::make_shared<QVLineView>(ui::Rect{0, kBarBottom + fieldHeight + 1, width, 1}));

  const std::string action = creating() ? "创建频道" : "完成";
  setRightBarButtonItem(
      std::make_shared<ui::BarButtonItem>(action, ui::BarButtonItemStyle::Plain, nullptr, "doneButtonPressed",
                                          fnd::guard(this, [](QVChannelAddRootViewController& self,
                                                              const fnd::ObjectRef&) { self.doneButtonPressed(); })),
      false);
  setTitle(creating() ? "创建频道" : "添加频道");
  topShadowImageView()->setFrame({0, 64, width, topShadowImageView()->frame().height()});
}

void QVChannelAddRootViewController::viewWillAppear(bool animated) {
  QVRXRootViewController::viewWillAppear(animated);
  // Done for the first appearance only. Coming back to the screen keeps the page and the tokens as
  // the user left them.
  if (firstAppearance_) {
    firstAppearance_ = false;
    setCurrentViewControllerIndex(0);
    for (const auto& title : initialTagTitles_)
      tokenFieldView_->tokenField()->addToken(std::make_shared<TQToken>(title));
    reloadInputViewWithTokenField();
  }
  auto& center = fnd::NotificationCenter::defaultCenter();
  keyboardChangeToken_ = center.observe(ui::kKeyboardWillChangeFrameNotification, this,
                                        &QVChannelAddRootViewController::adjustContainerHeightWithKeyboardNotification);
  keyboardShowToken_ = center.observe(ui::kKeyboardWillShowNotification, this,
                                      &QVChannelAddRootViewController::adjustContainerHeightWithKeyboardNotification);
}

void QVChannelAddRootViewController::viewDidAppear(bool animated) {
  QVRXRootViewController::viewDidAppear(animated);
  tokenFieldView_->becomeFirstResponder();
}

void QVChannelAddRootViewController::viewWillDisappear(bool animated) {
  QVRXRootViewController::viewWillDisappear(animated);
  // Counterpart of viewWillAppear, which observes again each time. Off screen, a keyboard shown
  // elsewhere must not resize these pages.
  keyboardChangeToken_ = {};
  keyboardShowToken_ = {};
}

void QVChannelAddRootViewController::childViewControllerViewDidLoad(
    const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {
  QVRXRootViewController::childViewControllerViewDidLoad(child, index);
  // Keeps the picker's title and finish button in the navigation bar while a page is shown.
  child->setShouldNotOverrideParentNavigationItems(true);
  auto self = shared_from_this();
  if (child == historyViewController_)
    historyViewController_->setDelegate(std::dynamic_pointer_cast<QVChannelAddHistoryViewControllerDelegate>(self));
  if (child == suggestViewController_)
    suggestViewController_->setDelegate(std::dynamic_pointer_cast<QVChannelAddSuggestViewControllerDelegate>(self));
}

void QVChannelAddRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                   const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  // A page's table may have another height once it becomes visible, so the tip row is sized again.
  fitEmptyRow(to);
}

void QVChannelAddRootViewController::fitEmptyRow(const std::shared_ptr<QVRXBaseViewController>& page) {
  if (page == suggestViewController_) showTipInSuggestions();
}

// The row's height is fixed when it is made, so a new row is needed after each change of the tip
// or of the table's height. Before the suggestion page has loaded there is nothing to size; the
// later switch to it calls this again.
void QVChannelAddRootViewController::showTipInSuggestions() {
  if (!suggestViewController_->isViewLoaded()) return;
  // The tip is the suggestion page's empty row, without image, as tall as its table.
  auto table = suggestViewController_->tableView();
  table->setEmptyCellItem(FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
      tipString_, static_cast<unsigned long>(std::max(0.0, table->bounds().height())), false));
  table->reloadData();
}

// Serves both keyboard notifications. A view 568 high with the container at 159 and a keyboard of
// 216 leaves the pages 193 points. The result is held at zero when the keyboard covers more than
// there is.
void QVChannelAddRootViewController::adjustContainerHeightWithKeyboardNotification(const fnd::Notification& n) {
  const double h = ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey).height();
  setContainerHeightDelta(-h);
  if (const auto& container = containerView()) {
    ui::Rect frame = container->frame();
    frame.size.height = std::max(0.0, view()->bounds().height() - containerTop() - h);
    container->setFrame(frame);
  }
  fitEmptyRow(currentChildViewController());
}

// ---- Typing -------------------------------------------------------------------------------------------

bool QVChannelAddRootViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                            const std::string& replacement) {
  fnd::assertMainThread();
  // Return is let through before any limit is tested, so a full field does not answer it with an
  // alert; textFieldShouldReturn handles it.
  if (replacement == "\n") return true;
  if (!replacement.empty() && NSStringTools::isEmoji(replacement) && !isPlainCharacterOfEmojiList(replacement)) {
    UIAlertViewRUXI::postAlertWithMessage("频道名称不支持Emoji表情");
    return false;
  }
  const std::string typed = typedText();
  const size_t typedLength = fnd::utf16Length(typed);
  // Only insertions are stopped here; a deletion has an empty replacement and passes.
  if (!replacement.empty() && typedLength >= kMaxTitleLength) {
    UIAlertViewRUXI::postAlertWithMessage(kTooLongToast);
    return false;
  }
  const auto& tokenField = tokenFieldView_->tokenField();
  // -1 means no limit and has to be ruled out before the cast, which would turn it into a huge
  // number.
  if (tokenField->tokenLimit() != -1 && tokenField->tokens().size() >= static_cast<size_t>(tokenField->tokenLimit())) {
    UIAlertViewRUXI::postAlertWithMessage(
        fnd::format("最多可添加%lu个频道", static_cast<unsigned long>(maxChannelCount_)));
    return false;
  }
  // A paste longer than the name still takes: what fits, in whole characters.
  const size_t replaced = std::min(range.length, typedLength);
  // With a limit of 20, 15 units typed, 3 selected and 12 pasted, the result would be 24. Twelve
  // units stay, so at most 8 of the pasted ones fit, fewer if the eighth would split a character.
  if (typedLength - replaced + fnd::utf16Length(replacement) > kMaxTitleLength) {
    const std::string fits = fnd::utf16PrefixOfWholeCharacters(replacement, kMaxTitleLength - (typedLength - replaced));
    // The shortened text is set directly and false returned, so the field does not insert the full
    // paste as well. The change handler is called by hand to search for the new text.
    field.setText(ui::replacingRange(field.text(), range, fits));
    tokenFieldTextDidChange(*tokenField);
    UIAlertViewRUXI::postAlertWithMessage(kTooLongToast);
    return false;
  }
  // An accepted edit breaks a pair of return presses, so the count starts again.
  doneButtonPressedCount_ = 0;
  // The field still holds the old text here, so the keyword is worked out in advance, taking edits
  // to be at the end. tokenFieldTextDidChange searches with the field's actual text.
  std::string next;
  if (!replacement.empty()) {
    next = typed;
    // Covers input methods that swap several letters for fewer characters: with "abni" typed and
    // "ni" becoming "你", the range is 2 and the replacement 1, so "ab" is kept and the keyword is
    // "ab你".
    if (range.length > fnd::utf16Length(replacement) && range.length <= typedLength)
      next = fnd::utf16SubstringTo(typed, typedLength - range.length);
    next += replacement;
  } else if (!typed.empty()) {
    next = fnd::utf16SubstringTo(typed, typedLength - 1);
  }
  searchWithKeyword(NSStringTools::trimAllSpace(next));
  return true;
}

// With room left, return just goes through. Once the maximum is reached it takes two presses to
// finish: the first raises the count to 1 and shows the tip, the second makes it 2, resets it and
// acts as the finish button.
bool QVChannelAddRootViewController::textFieldShouldReturn(ui::TextField&) {
  if (tokenTitles().size() < maxChannelCount_) {
    doneButtonPressedCount_ = 0;
    return true;
  }
  ++doneButtonPressedCount_;
  updateCaretAndTip(true);
  if (doneButtonPressedCount_ > 1) {
    doneButtonPressedCount_ = 0;
    doneButtonPressed();
  }
  return true;
}

void QVChannelAddRootViewController::tokenFieldTextDidChange(TQTokenField&) {
  searchWithKeyword(NSStringTools::trimAllSpace(typedText()));
  reloadInputViewWithTokenField();
}

// A keyword shows the suggestions. Without one the history page comes back, or, where there is
// none, the old results are cleared so they do not stay under an empty field.
void QVChannelAddRootViewController::searchWithKeyword(const std::string& keyword) {
  if (!keyword.empty()) {
    suggestViewController_->searchWithKeyword(keyword);
    setCurrentViewControllerIndex(static_cast<long>(indexOfViewController(suggestViewController_)));
    return;
  }
  if (historyViewController_) {
    setCurrentViewControllerIndex(static_cast<long>(indexOfViewController(historyViewController_)));
  } else {
    suggestViewController_->clearSearchResult();
  }
}

// Uses the same comparison as textFieldShouldReturn, so the key's label matches what a press does.
void QVChannelAddRootViewController::reloadInputViewWithTokenField() {
  if (!tokenFieldView_) return;
  tokenFieldView_->tokenField()->setReturnKeyType(tokenTitles().size() < maxChannelCount_ ? ui::ReturnKeyType::Next
                                                                                          : ui::ReturnKeyType::Done);
}

// ---- Tokens ---------------------------------------------------------------------------------------------

bool QVChannelAddRootViewController::tokenFieldWillAddToken(TQTokenField&, TQToken& token) {
  const auto titles = tokenTitles();
  // A paste of several names stops at the maximum.
  if (titles.size() >= maxChannelCount_) {
    UIAlertViewRUXI::postAlertWithMessage(
        fnd::format("最多可添加%lu个频道", static_cast<unsigned long>(maxChannelCount_)));
    return false;
  }
  // The check runs before the token joins the field; afterwards it would find the token itself.
  if (std::find(titles.begin(), titles.end(), token.title()) != titles.end()) {
    UIAlertViewRUXI::postAlertWithMessage(kDuplicateToast);
    return false;
  }
  // Needed besides the check while typing, because a name that addTagTitle puts into the field was
  // never typed.
  if (fnd::utf16Length(token.title()) > kMaxTitleLength) {
    UIAlertViewRUXI::postAlertWithMessage(kTooLongToast);
    return false;
  }
  return true;
}

void QVChannelAddRootViewController::tokenFieldDidAddToken(TQTokenField&, TQToken&) {
  if (tokenTitles().size() >= maxChannelCount_) updateCaretAndTip(true);
  reloadInputViewWithTokenField();
}

void QVChannelAddRootViewController::tokenFieldDidRemoveToken(TQTokenField&, TQToken&) {
  reloadInputViewWithTokenField();
  // A removal makes room again, so the caret returns whatever the count was.
  updateCaretAndTip(false);
}

// The tip is kept in tipString_ as well as shown, because later keyboard and page changes rebuild
// the row from it.
void QVChannelAddRootViewController::updateCaretAndTip(bool full) {
  if (!tokenFieldView_) return;
  if (full) {
    tokenFieldView_->hideCaret();
    tipString_ = creating() ? kCreateTip : kFullTip;
  } else {
    tokenFieldView_->showCaret();
    tipString_ = QVChannelAddSuggestViewController::kTip;
  }
  showTipInSuggestions();
}

// ---- Picked names and finishing -------------------------------------------------------------------------------

void QVChannelAddRootViewController::channelAddSuggestViewControllerDidSelectTagItem(
    const std::shared_ptr<QVTagItem>& tagItem) {
  if (tagItem && tagItem->tag()) addTagTitle(*tagItem->tag());
}

void QVChannelAddRootViewController::channelAddHistoryViewControllerDidSelectTagItem(
    const std::shared_ptr<QVTagItem>& tagItem) {
  if (tagItem && tagItem->tag()) addTagTitle(*tagItem->tag());
}

// The tests of tokenFieldWillAddToken are made here first, since setText replaces what the user
// has typed. A pick that is refused this way leaves the typed text alone.
void QVChannelAddRootViewController::addTagTitle(const std::string& title) {
  const auto titles = tokenTitles();
  if (titles.size() >= maxChannelCount_) {
    UIAlertViewRUXI::postAlertWithMessage(
        fnd::format("最多可添加%lu个频道", static_cast<unsigned long>(maxChannelCount_)));
    return;
  }
  if (std::find(titles.begin(), titles.end(), title) != titles.end()) {
    UIAlertViewRUXI::postAlertWithMessage(kDuplicateToast);
    return;
  }
  const auto& field = tokenFieldView_->tokenField();
  field->setText(fnd::trimWhitespaceAndNewlines(title));
  field->tokenizeText();
}

void QVChannelAddRootViewController::doneButtonPressed() {
  const auto& field = tokenFieldView_->tokenField();
  // A name still being typed counts too: it becomes a token before the titles are read.
  if (field->isEditing()) {
    field->tokenizeText();
    field->resignFirstResponder();
  }
  const auto titles = tokenTitles();
  // Creating needs at least one name. When adding, an empty list is a valid result and reaches the
  // delegate, so all channels can be removed; the recent titles then stay unchanged.
  if (titles.empty() && creating()) {
    UIAlertViewRUXI::postAlertWithMessage("请输入频道名称");
    tokenFieldView_->becomeFirstResponder();
    return;
  }
  if (!titles.empty()) saveHistoryByTagTitles(titles);
  if (auto d = delegate()) d->channelAddRootViewControllerDidAddTagTitles(titles);
  if (auto nav = navigationController()) nav->popViewController(true);
}

void QVChannelAddRootViewController::saveHistoryByTagTitles(const std::vector<std::string>& titles) {
  if (titles.empty()) return;
  // The merged list is kept in memory even when nothing could be written, so a later merge on this
  // screen still starts from it.
  recentTagTitles_ = QVChannelAddHistoryViewController::mergedRecentTagTitles(recentTagTitles_, titles);
  QVChannelAddHistoryViewController::saveRecentTagTitles(recentTagTitles_);
}
