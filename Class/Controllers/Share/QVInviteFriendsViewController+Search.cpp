// The invite list's search: finding members by name among those loaded, the
// search bar's typing (searched after a pause), search and cancel buttons, and
// the search mode the keyboard opens and closes.
#include "Class/Controllers/Share/QVInviteFriendsViewController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVHorizontalSeparator.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableRows.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Keyboard.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

// ---- Search ---------------------------------------------------------------------------------------------------

bool QVInviteFriendsViewController::nameMatchesKeyword(const std::string& name, const std::string& lowerKeyword) {
  // Lowers the name only, so the keyword must come in lower case: "nn" finds "Anna", but "NN"
  // would find nothing. The caller lowers it once for the whole pass.
  return fnd::toLower(name).find(lowerKeyword) != std::string::npos;
}

std::shared_ptr<QVPersonCellItem> QVInviteFriendsViewController::searchRowForRelation(
    const std::shared_ptr<QVRelationItem>& relation) {
  // The relation must have a person; the filter skips those without one before calling.
  auto row = makePersonCellItem();
  row->initWithItemUiType(relation->personItem(), 0);
  row->setCellWidth(tableWidth());
  return row;
}

void QVInviteFriendsViewController::filterLocalFriendsDataWithKeywordCompletion(const std::string& keyword,
                                                                                std::function<void()> done) {
  // An empty keyword returns without calling done, so a caller can't count on it being called.
  if (keyword.empty()) return;
  // Done before the isEmpty test below, which would otherwise take a leftover message or
  // placeholder row for a result.
  removePlaceHolderAndEmptyCellFromDataSource(*searchDataSource_);
  const std::string lower = fnd::toLower(keyword);
  std::vector<std::shared_ptr<QVPersonCellItem>> matches;
  std::set<std::string> seen;
  for (const auto& relation : memberRelations_) {
    if (!relation || !relation->personItem()) continue;
    if (!nameMatchesKeyword(relation->personItem()->name().value_or(""), lower)) continue;
    // A person listed twice by the reply is found once.
    if (!seen.insert(relation->personItem()->qvId().value_or("")).second) continue;
    matches.push_back(searchRowForRelation(relation));
  }
  FWTableRows results(searchDataSource_);
  // Matches are added after rows already in the search source, so the "no results" message appears
  // only when both are missing.
  if (!results.isEmpty() || !matches.empty()) {
    for (const auto& row : matches) results.addCellItem(row);
    results.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  } else {
    // The row that showed the spinner is reused for the message, so its spinner has to be switched
    // off.
    searchingCellItem()->setTitleString(std::string("没有搜索到任何结果"));
    searchingCellItem()->setShowSpinner(false);
    results.addCellItem(searchingCellItem());
  }
  showSearchDataSource();
  if (done) done();
}

void QVInviteFriendsViewController::searchBarTextDidChange(const std::string& text) {
  // Each change drops the waiting timer, so typing "a", "ab", "abc" without a pause leads to one
  // search, for "abc".
  if (autoSearchTimer_) autoSearchTimer_->invalidate();
  autoSearchTimer_.reset();
  const std::string trimmed = fnd::trimWhitespaceAndNewlines(text);
  FWTableRows results(searchDataSource_);
  // Spaces alone count as empty: the results go, and with isSearching_ false the keyboard's hiding
  // can close search mode again.
  if (trimmed.empty()) {
    tableView()->setContentOffset({0, 0});
    results.clear();
    results.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
    tableView()->reloadData();
    isSearching_ = false;
    return;
  }
  isSearching_ = true;
  searchKeyword_ = trimmed;
  results.clear();
  // The row with the spinner shows at once, before the pause has passed and any search has begun.
  searchingCellItem()->setTitleString(fnd::format("正在搜索\"%@\"", trimmed));
  searchingCellItem()->setShowSpinner(true);
  results.addCellItem(searchingCellItem());
  tableView()->reloadData();
  autoSearchTimer_ = fnd::RunLoop::main().scheduleTimer(
      kSearchDelay, false, fnd::guard(this, [text](QVInviteFriendsViewController& list, fnd::Timer&) {
        // The timer has fired, so the member is cleared first; the search then gets the text as
        // typed, not the trimmed keyword.
        list.autoSearchTimer_.reset();
        list.autoSearchTimerFired(text);
      }));
}

void QVInviteFriendsViewController::searchBarSearchButtonClicked() {
  const std::string trimmed = fnd::trimWhitespaceAndNewlines(searchBar_->text());
  // A text of spaces brings the alert, and the bar is emptied so the spaces don't stay behind.
  if (trimmed.empty()) {
    UIAlertViewRUXI::postAlertWithMessage("请输入要搜索的关键字");
    searchBar_->setText("");
    searchKeyword_.clear();
    return;
  }
  // Stops the waiting automatic search from firing after the button has been pressed.
  if (autoSearchTimer_) autoSearchTimer_->invalidate();
  autoSearchTimer_.reset();
  isSearching_ = true;
  searchKeyword_ = trimmed;
}

void QVInviteFriendsViewController::searchBarCancelButtonClicked() {
  // Must be cleared before the keyboard goes: keyboardWillHide returns early while it is true, and
  // search mode would stay open.
  isSearching_ = false;
  if (searchBar_->isFirstResponder()) {
    // The keyboard's going ends search mode with its timing.
    searchBar_->resignFirstResponder();
  } else {
    // With no keyboard showing there is no hide notice to wait for, so the exit runs directly with
    // its own 0.2 seconds.
    animateExitSearchModeAnimationOptions(0.2, ui::AnimationOption::CurveLinear);
  }
}

void QVInviteFriendsViewController::keyboardWillShow(const fnd::Notification& n) {
  // Keyboard notices reach this list even when another screen is showing, so one without a window
  // ignores them. Once in search mode, a repeated notice must not run the entry again.
  if (!view()->window() || isSearching_ || !shouldDoKeyboardAnimate_ || inSearchMode_) return;
  const double duration = n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue();
  // UIKit keeps the animation curve in the option bits from 16 up, so curve 7 becomes 458752.
  const uint64_t curve = static_cast<uint64_t>(n.userInfo[ui::kKeyboardAnimationCurveUserInfoKey].int64Value()) << 16;
  enterSearchMode(duration, curve);
}

void QVInviteFriendsViewController::enterSearchMode(double duration, uint64_t options) {
  inSearchMode_ = true;
  if (auto d = delegate()) d->animateIntoSearchModeAnimationOptions(duration, options);
  searchBar_->setShowsCancelButton(true, true);
  searchBar_->setButtonEnabled(true);
  searchBar_->setButtonTitle("完成");
  // The views are copied into locals so that the animation blocks hold them and not this list.
  auto bar = searchBar_;
  auto separator = horiSeparator_;
  auto table = tableView();
  ui::View::animate(0.1, [bar, separator, table] {
    UIViewTools::setTop(*bar, 20);
    // Placed from the bar's bottom edge, so the bar has to move first.
    UIViewTools::setTop(*separator, UIViewTools::bottom(*bar));
    // The table fades out here and comes back at the end, after its frame and its rows have been
    // changed.
    table->setAlpha(0);
    separator->setAlpha(1);
  });
  auto panel = searchPanel_;
  // Takes off the first animation's 0.1 seconds: 0.25 leaves 0.15, and a duration under 0.1 gives
  // 0 instead of a negative time.
  ui::View::animate(std::max(0.0, duration - 0.1), 0, options, [panel] {
    if (UIViewTools::top(*panel) < 0) UIViewTools::setTop(*panel, 0);
  });
  // Keeps search mode open when the keyboard goes, until the cancel button or an emptied text
  // clears it.
  isSearching_ = true;
  UIViewTools::setTop(*searchPanel_, 0);
  UIViewTools::setHeight(*searchPanel_, UIViewTools::bottom(*searchBar_));
  // Measured from the bar's bottom edge, so this must follow the bar's move above.
  table->setFrame(ui::Rect{0, UIViewTools::bottom(*searchBar_), view()->bounds().width(),
                           view()->bounds().height() - UIViewTools::bottom(*searchBar_)});
  table->setContentInset({});
  FWTableRows results(searchDataSource_);
  // Opening with a blank bar drops old results; with a text still in it they stay and show again.
  if (fnd::trimWhitespaceAndNewlines(searchBar_->text()).empty()) results.clear();
  if (results.isEmpty()) {
    if (!searchBar_->text().empty()) {
      searchingCellItem()->setTitleString(std::string("没有搜索到任何结果"));
      searchingCellItem()->setShowSpinner(false);
      results.addCellItem(searchingCellItem());
    } else {
      results.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
    }
  }
  showSearchDataSource();
  ui::View::animate(0.2, [table] { table->setAlpha(1); });
}

void QVInviteFriendsViewController::keyboardWillHide(const fnd::Notification& n) {
  // While isSearching_ is true, hiding the keyboard leaves the results on screen.
  if (!view()->window() || isSearching_ || !shouldDoKeyboardAnimate_) return;
  const double duration = n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue();
  const uint64_t curve = static_cast<uint64_t>(n.userInfo[ui::kKeyboardAnimationCurveUserInfoKey].int64Value()) << 16;
  animateExitSearchModeAnimationOptions(duration, curve);
}

void QVInviteFriendsViewController::animateExitSearchModeAnimationOptions(double duration, uint64_t options) {
  // Both the cancel button and the keyboard's hiding lead here; the flag lets only the first call
  // of an exit do the work.
  if (!view()->window() || !inSearchMode_) return;
  inSearchMode_ = false;
  searchBar_->setShowsCancelButton(false, true);
  auto bar = searchBar_;
  auto separator = horiSeparator_;
  auto table = tableView();
  // Centres the bar in the panel on a whole point: a height difference of 11 gives 5, not 5.5.
  const double barTop = std::floor((kSearchPanelHeight - kSearchBarHeight) / 2);
  ui::View::animate(0.1, [bar, separator, table, barTop] {
    UIViewTools::setTop(*bar, barTop);
    table->setAlpha(0);
    separator->setAlpha(0);
  });
  if (auto d = delegate()) d->animateExitSearchModeAnimationOptions(duration, options);
  UIViewTools::setHeight(*searchPanel_, kSearchPanelHeight);
  UIViewTools::setTop(*separator, kSearchPanelHeight - 1);
  table->setFrame(view()->bounds());
  // Puts the panel back where the list's scrolling has it: an offset of 30 gives a top of -30,
  // partly scrolled away.
  UIViewTools::setTop(*searchPanel_, -table->contentOffset().y);
  // The member rows return while the table is still faded out; the last animation then shows them.
  showPersonDataSource();
  ui::View::animate(0.1, [table] { table->setAlpha(1); });
}
