/*
 * Runs a settings screen that lists two groups of people with a switch per row, loaded by two
 * requests in turn. The friends reply starts the followings request, and both fill
 * personDataSource_, while searches fill searchDataSource_; dataSource() points at whichever of
 * the two the table shows. A tap on a switch changes the row first and sends a request, and
 * switchRequests_ remembers the row so that a failure can undo it. isSearching_ is the flag shared
 * by the search bar, keyboard and scrolling handlers: it decides whether a hiding keyboard ends
 * the search mode and whether the panel moves with the list.
 */
#include "Class/Controllers/Profile/QVPostPushSettingsViewController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"
#include "Class/Controllers/RUXI-Common/QVHorizontalSeparator.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-Common/Lists/QVSectionHeaderCellItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

// The search bar's answers, on the screen while it lives.
class QVPostPushSettingsViewController::SearchBarAnswer : public ui::SearchBarDelegate {
 public:
  // Takes a weak reference through weak_from_this, so the screen must already be owned by a
  // shared_ptr. That is why searchBar() builds this object on first use and the constructor does
  // not.
  explicit SearchBarAnswer(QVPostPushSettingsViewController& screen) : screen_(screen.weak_from_this()) {}
  void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override {
    if (auto s = screen()) s->searchBarTextDidChange(text);
  }
  void searchBarSearchButtonClicked(ui::SearchBar&) override {
    if (auto s = screen()) s->searchBarSearchButtonClicked();
  }
  void searchBarCancelButtonClicked(ui::SearchBar&) override {
    if (auto s = screen()) s->searchBarCancelButtonClicked();
  }

 private:
  // The locked pointer keeps the screen alive for the length of one callback. Once the screen is
  // gone it is null and the callbacks do nothing.
  std::shared_ptr<QVPostPushSettingsViewController> screen() const {
    return std::dynamic_pointer_cast<QVPostPushSettingsViewController>(screen_.lock());
  }
  std::weak_ptr<fnd::Object> screen_;
};

// Both arrays exist from construction on, so handlers can dereference them without a null check,
// and they are later cleared and refilled but not replaced.
QVPostPushSettingsViewController::QVPostPushSettingsViewController()
    : personDataSource_(std::make_shared<fnd::Array>()), searchDataSource_(std::make_shared<fnd::Array>()) {
  setTitle(fnd::localizedString(kTitle));
}

QVPostPushSettingsViewController::~QVPostPushSettingsViewController() = default;

// Creates the model on first use and hands back the same one afterwards. Call it only when a
// shared_ptr owns the screen: before that, weak_from_this().lock() is null and the model would be
// left with a null delegate. Without a person item the request is made with no id.
const std::shared_ptr<WSQVFriendsRequestModel>& QVPostPushSettingsViewController::friendsRequestModel() {
  if (!friendsRequestModel_) {
    friendsRequestModel_ = WSQVRelationsRequestModel::createWithPersonId<WSQVFriendsRequestModel>(
        personItem() ? personItem()->qvId() : std::nullopt);
    friendsRequestModel_->setNeedLogin(true);
    friendsRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return friendsRequestModel_;
}

// Built lazily under the same ownership rule as friendsRequestModel(). Code that only needs to
// compare or cancel uses the field instead, so that it does not create a model by asking.
const std::shared_ptr<WSQVWatchedFollowingsRequestModel>&
QVPostPushSettingsViewController::watchedFollowingsRequestModel() {
  if (!watchedFollowingsRequestModel_) {
    watchedFollowingsRequestModel_ = WSQVRelationsRequestModel::createWithPersonId<WSQVWatchedFollowingsRequestModel>(
        personItem() ? personItem()->qvId() : std::nullopt);
    watchedFollowingsRequestModel_->setNeedLogin(true);
    watchedFollowingsRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return watchedFollowingsRequestModel_;
}

const std::shared_ptr<QVSearchBar>& QVPostPushSettingsViewController::searchBar() {
  if (!searchBar_) {
    // The bar is centred in the panel: floor((50 - 42) / 2) = 4, which leaves 4 points above it
    // and 4 below.
    searchBar_ = std::make_shared<QVSearchBar>(
        ui::Rect{0, std::floor((kPanelHeight - 42) / 2), UIDeviceTools::screenWidth(), 42});
    searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
    searchBar_->setTextFieldBackgroundColor(UIColorRUXI::ruxiTextFieldBackgroundColor());
    searchBar_->setPlaceholder("搜索好友");
    searchBar_->setShowsCancelButton(false);
    // The field keeps the delegate alive for as long as the screen lives.
    searchBarAnswer_ = std::make_shared<SearchBarAnswer>(*this);
    searchBar_->setDelegate(searchBarAnswer_);
  }
  return searchBar_;
}

// ---- The screen ---------------------------------------------------------------------------------

void QVPostPushSettingsViewController::viewDidLoad() {
  // Set ahead of the base's viewDidLoad, so the base already has the friends model while it sets
  // itself up. The followings model takes its place when the friends reply arrives.
  setRequestModel(friendsRequestModel());
  QVPersonsViewController::viewDidLoad();
  setShouldNotUseCachedData(true);
  setTitle(fnd::localizedString(kTitle));
  // This token stays for the life of the screen, unlike the keyboard tokens, so a change made in a
  // profile opened from here still reaches the rows.
  pushObserver_ = fnd::NotificationCenter::defaultCenter().observe(kQVNotificationFriendPostPushChanged, this,
                                                                   &QVPostPushSettingsViewController::postPushChanged);
  tableView()->emptyCellItem()->setTipString("");
  UIViewTools::setHeight(*tableView(), UIViewTools::height(*view()));
  setEmptyTableCellItemTipStringWithImageCellHeight(
      kEmptyTip, false,
      static_cast<unsigned long>(std::floor(UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false))));
  searchPanel_ = std::make_shared<ui::View>(ui::Rect{0, 0, 320, kPanelHeight});
  searchPanel_->addSubview(searchBar());
  // Stays hidden until a reply brings people, since there is nothing to search before that.
  searchPanel_->setHidden(true);
  view()->addSubview(searchPanel_);
  horiSeparator_ =
      std::make_shared<QVHorizontalSeparator>(ui::Rect{0, kPanelHeight - 1, UIViewTools::width(*view()), 1}, false);
  horiSeparator_->setAlpha(0);
  searchPanel_->addSubview(horiSeparator_);
  // A blank first row exactly as high as the panel leaves room for it, so the panel covers no
  // person when the list is at its top.
  topPlaceHolderCellItem_ = FWTablePlaceholderCellItem::itemWithHeight(kPanelHeight);
  searchingCellItem_ = std::make_shared<QVSearchingCellItem>();
  searchingCellItem_->setSelectable(false);
  personDataSource_->clear();
  searchDataSource_->clear();
  setDataSource(personDataSource_);
}

void QVPostPushSettingsViewController::viewWillAppear(bool animated) {
  QVPersonsViewController::viewWillAppear(animated);
  auto& center = fnd::NotificationCenter::defaultCenter();
  keyboardShowObserver_ =
      center.observe(ui::kKeyboardWillShowNotification, this, &QVPostPushSettingsViewController::keyboardWillShow);
  keyboardHideObserver_ =
      center.observe(ui::kKeyboardWillHideNotification, this, &QVPostPushSettingsViewController::keyboardWillHide);
  // When the user comes back from a selected row, shouldDoKeyboardAnimate_ is still false at this
  // point, so a keyboard that leaves now does not switch the search mode off.
  searchBar()->resignFirstResponder();
}

void QVPostPushSettingsViewController::viewDidAppear(bool animated) {
  QVPersonsViewController::viewDidAppear(animated);
  // From here on the keyboard may drive the search animations. Selecting a row turns this off
  // again until the next appearance.
  shouldDoKeyboardAnimate_ = true;
}

void QVPostPushSettingsViewController::viewWillDisappear(bool animated) {
  // The tokens are dropped before the bar gives up focus. In the other order, the keyboard hiding
  // because of the line below would reach keyboardWillHide and animate a screen that is leaving.
  keyboardShowObserver_ = {};
  keyboardHideObserver_ = {};
  searchBar()->resignFirstResponder();
  QVPersonsViewController::viewWillDisappear(animated);
}

// Looks at the fields and not the accessors, which would create a model just to cancel it.
void QVPostPushSettingsViewController::cancelAppRequests() {
  if (friendsRequestModel_) friendsRequestModel_->clearDelegateAndCancel();
  if (watchedFollowingsRequestModel_) watchedFollowingsRequestModel_->clearDelegateAndCancel();
  QVPersonsViewController::cancelAppRequests();
}

// ---- Replies ------------------------------------------------------------------------------------

bool QVPostPushSettingsViewController::dataSourceShouldClearWithRequestModel(
    const std::shared_ptr<WSQVRelationsRequestModel>& model) {
  if (model && model == std::static_pointer_cast<WSQVRelationsRequestModel>(watchedFollowingsRequestModel_))
    return false;
  return QVPersonsViewController::dataSourceShouldClearWithRequestModel(model);
}

// Finds the section header created for a model's latest reply. A null model returns early, because
// it would otherwise match a request model that has not been created yet.
std::shared_ptr<QVSectionHeaderCellItem> QVPostPushSettingsViewController::headerOf(
    const std::shared_ptr<WSQVRelationsRequestModel>& model) const {
  if (!model) return nullptr;
  if (model.get() == friendsRequestModel_.get()) return friendsHeader_;
  if (model.get() == watchedFollowingsRequestModel_.get()) return followingsHeader_;
  return nullptr;
}

void QVPostPushSettingsViewController::personCellItemsWillHandleWithRequestModelWithDataSource(
    const std::shared_ptr<WSQVRelationsRequestModel>& model, fnd::Array& rows) {
  QVPersonsViewController::personCellItemsWillHandleWithRequestModelWithDataSource(model, rows);
  FWTableRows list(personDataSource_);
  // The friends reply finds no blank row on top and inserts it; the followings reply normally
  // finds it there and does not add a second one. After showEmptyRow has cleared the list, the
  // next reply puts it back.
  if (list.topCellItem() != topPlaceHolderCellItem_)
    rows.insert(rows.begin(), fnd::Value(std::static_pointer_cast<fnd::Object>(topPlaceHolderCellItem_)));
  std::shared_ptr<QVSectionHeaderCellItem> header;
  if (model.get() == friendsRequestModel_.get()) {
    // The header goes in before the people are known, and a field keeps it so that headerOf can
    // find this very row and remove it if the section turns out empty.
    header = friendsHeader_ = std::make_shared<QVSectionHeaderCellItem>(fnd::localizedString(kFriendsHeader));
  } else if (model.get() == watchedFollowingsRequestModel_.get()) {
    header = followingsHeader_ = std::make_shared<QVSectionHeaderCellItem>(fnd::localizedString(kFollowingsHeader));
  }
  if (header) rows.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(header)));
}

std::shared_ptr<QVPersonCellItem> QVPostPushSettingsViewController::personCellItemWithRequestModelRelationItem(
    const std::shared_ptr<WSQVRelationsRequestModel>& model, const std::shared_ptr<QVRelationItem>& relation) {
  auto row = QVPersonsViewController::personCellItemWithRequestModelRelationItem(model, relation);
  // When the base makes no row, one is built here from the relation's person. Either way the
  // watched state is then taken from the relation, since the switch is drawn from it.
  if (!row) {
    row = makePersonCellItem();
    row->initWithItemUiType(relation->personItem(), 0);
    row->setCellWidth(tableView()->bounds().width());
  }
  row->setWatched(relation->watched());
  return row;
}

// Tidies the list after a reply's rows have gone in. With people, the panel is shown; without, the
// section's header is taken out again. If nothing but the blank top row is left, the empty tip
// replaces it.
void QVPostPushSettingsViewController::personCellItemsDidAddIntoDataSourceWithRequestModelCellItems(
    fnd::Array& rows, const std::shared_ptr<WSQVRelationsRequestModel>& model,
    const std::vector<std::shared_ptr<QVPersonCellItem>>& added) {
  for (const auto& row : added) row->setOperationButtonHidden(true);
  FWTableRows list(dataSource());
  if (!added.empty()) {
    searchPanel_->setHidden(false);
    // On the list's first (blank) row until the list scrolls.
    if (!isSearching_) UIViewTools::setTop(*searchPanel_, -tableView()->contentOffset().y);
  } else {
    if (tableView()->isEmptyWithDataSource(*dataSource())) searchPanel_->setHidden(true);
    tableView()->trimDataSource(rows);
    if (auto header = headerOf(model)) {
      // Compares by identity. Rows of another type give null, which cannot equal the header
      // because that is known to be non-null here.
      auto it = std::find_if(rows.begin(), rows.end(),
                             [&](const fnd::Value& v) { return v.objectAs<QVSectionHeaderCellItem>() == header; });
      if (it != rows.end()) rows.erase(it);
    }
  }
  if (model.get() == friendsRequestModel_.get() && !added.empty()) {
    // The size test protects the blank top row, which is a placeholder too: with a single row
    // left, it must not be popped as if it were the closing one.
    if (rows.size() >= 2 && rows.back().objectAs<FWTablePlaceholderCellItem>()) rows.pop_back();
    // The second section is still to come.
    rows.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(FWTableMoreCellItem::fakeLoadMoreCellItem())));
  }
  // Runs before the check below, so that it cannot undo the tip that showEmptyRow may set.
  if (model.get() == watchedFollowingsRequestModel_.get()) tableView()->setEmptyCellItem(nullptr);
  if (list.cellItemsCount() == 1 && std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(list.topCellItem())) {
    showEmptyRow(*dataSource());
  }
}

// Clears the blank top row as well, so the table counts as empty and can show the tip.
void QVPostPushSettingsViewController::showEmptyRow(fnd::Array& rows) {
  rows.clear();
  setEmptyTableCellItemTipStringWithImageCellHeight(
      kEmptyTip, false,
      static_cast<unsigned long>(std::floor(UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false))));
}

void QVPostPushSettingsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  // A switch reply carries no list of people, so it skips the persons handler, which would treat
  // it as a page of rows, and goes straight to the list controller above it.
  if (auto it = switchRequests_.find(caller.get()); it != switchRequests_.end()) {
    // The switch already shows the new state.
    switchRequests_.erase(it);
    QVListTableViewController::webServiceCallerDidGetResults(caller, results);
    return;
  }
  QVPersonsViewController::webServiceCallerDidGetResults(caller, results);
  if (friendsRequestModel_ && caller.get() == friendsRequestModel_.get()) {
    const auto& request = friendsRequestModel_->httpRequest();
    // Only a reply that did not come from the cache starts the second request, so a cached reply
    // followed by a live one does not load the followings twice.
    if (request && request->didUseCachedResponse()) return;
    setRequestModel(watchedFollowingsRequestModel());
    // The pool may already hold the model from an earlier load, as the same object is used again
    // after a refresh.
    if (std::find(requestPool().begin(), requestPool().end(), watchedFollowingsRequestModel_) == requestPool().end())
      requestPool().push_back(watchedFollowingsRequestModel_);
    watchedFollowingsRequestModel_->loadWithIsLoadingMore(false);
  }
}

void QVPostPushSettingsViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVPersonsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // For a failed list request there is no entry and the base has done all the work. The row is
  // held weakly, so if a refresh has replaced it, only the entry is removed.
  auto it = switchRequests_.find(caller.get());
  if (it == switchRequests_.end()) return;
  // The service refused: the row and its switch go back.
  if (auto row = it->second.lock()) row->setWatched(!row->watched());
  switchRequests_.erase(it);
  // Displaying the cells again copies the restored state from the row into the visible switch.
  tableView()->reloadData();
}

// ---- Rows and switches --------------------------------------------------------------------------

void QVPostPushSettingsViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVPersonsViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  auto row = std::dynamic_pointer_cast<QVPersonCellItem>(item);
  auto* personCell = dynamic_cast<QVPersonCell*>(&cell);
  if (!row || !personCell) return;
  // Cells are reused, so the switch is created once per cell and kept. Its tag and state are set
  // on each display, because the cell may now stand for another person.
  auto control = personCell->watchedSwitch();
  if (!control) {
    control = std::make_shared<QVFlatSwitch>();
    UIViewTools::setTop(*control, UIViewTools::top(*personCell->avatarView()));
    // Leaves 15 points on the right: in a cell 320 wide, the switch ends at 305.
    UIViewTools::setRight(*control, UIViewTools::width(*personCell) - 15);
    // The handler is stored in the switch itself, so a strong reference here would make the switch
    // own itself and never be freed.
    std::weak_ptr<QVFlatSwitch> weakSwitch = control;
    control->addTarget(nullptr, "watchedSwitchChanged:",
                       fnd::guard(this,
                                  [weakSwitch](QVPostPushSettingsViewController& self, const fnd::ObjectRef&) {
                                    if (auto s = weakSwitch.lock()) self.watchedSwitchChanged(*s);
                                  }),
                       ui::ControlEvent::ValueChanged);
    personCell->addSubview(control);
    personCell->setWatchedSwitch(control);
  }
  // Narrows the name after the base has laid out the cell, so a long one does not run under the
  // switch.
  UIViewTools::setWidth(*personCell->defaultTitleLabel(), 160);
  control->setTag(path.row);
  control->setOn(row->watched());
}

// The control has already flipped when this runs, and the row follows before the service answers.
// For example, tapping an off switch gives isOn() true, the row goes from false to true and a
// watch request is sent; if it fails, the row goes back to false. A tag that no longer leads to a
// person sends nothing.
void QVPostPushSettingsViewController::watchedSwitchChanged(QVFlatSwitch& control) {
  fnd::assertMainThread();
  auto row = std::dynamic_pointer_cast<QVPersonCellItem>(rows().cellItemForRow(static_cast<uint64_t>(control.tag())));
  auto person = row ? row->personItem() : nullptr;
  if (!row || !person) return;
  row->setWatched(!row->watched());
  std::shared_ptr<WSQVPersonActionRequestModel> request;
  if (control.isOn()) {
    request = std::make_shared<WSQVFriendPostPushWatchedRequestModel>();
  } else {
    request = std::make_shared<WSQVFriendPostPushUnWatchedRequestModel>();
  }
  request->setPersonId(person->qvId());
  request->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  // The key is a bare address, so the request must stay alive while its entry exists; the pool
  // holds the owning pointer.
  switchRequests_[request.get()] = row;
  requestPool().push_back(request);
  request->loadWithIsLoadingMore(false);
}

// Looks for the very same person object, not an equal id, and stops at the first hit. Only the
// row's state changes here; its switch picks that up the next time the cell is displayed.
void QVPostPushSettingsViewController::postPushChanged(const fnd::Notification& n) {
  auto person = std::dynamic_pointer_cast<QVPersonItem>(n.object);
  if (!person) return;
  const bool watched = n.userInfo["watched"].boolValue();
  for (const auto& entry : *dataSource()) {
    auto row = entry.objectAs<QVPersonCellItem>();
    if (row && row->personItem() == person) {
      row->setWatched(watched);
      return;
    }
  }
}

void QVPostPushSettingsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVPersonsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  // Keeps keyboard movements during the change of screen from starting or ending the search mode.
  // viewDidAppear allows them again.
  shouldDoKeyboardAnimate_ = false;
}

// ---- Search -------------------------------------------------------------------------------------

void QVPostPushSettingsViewController::filterLocalFriendsDataWithKeyword(const std::string& keyword) {
  searchDataSource_->clear();
  auto lower = [](std::string s) {
    // The unsigned char matters: std::tolower is undefined for negative values, which the bytes of
    // Chinese names would give where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  const std::string key = lower(keyword);
  for (const auto& entry : *personDataSource_) {
    auto row = entry.objectAs<QVPersonCellItem>();
    auto person = row ? row->personItem() : nullptr;
    // Headers, blank rows and the loading row have no person and so never become matches.
    if (!person) continue;
    const std::string name = person->name().value_or("");
    bool match = lower(name).find(key) != std::string::npos;
    if (!match) {
      // The pinyin form is worked out only for names that did not match directly, and once per
      // distinct name, which keeps typing quick on a long list.
      auto cached = pinyinOfName_.find(name);
      if (cached == pinyinOfName_.end())
        cached = pinyinOfName_.emplace(name, NSStringTools::stringInPinyinCapital(name)).first;
      const std::string& pinyin = cached->second;
      person->setNameInPinyinCapital(pinyin);
      match = lower(pinyin).find(key) != std::string::npos;
    }
    if (match) searchDataSource_->push_back(entry);
  }
  if (!searchDataSource_->empty()) {
    searchDataSource_->push_back(
        fnd::Value(std::static_pointer_cast<fnd::Object>(FWTablePlaceholderCellItem::defaultCellItem())));
  } else {
    // The same row object serves as the progress row and as the "no result" row, so
    // searchBarTextDidChange can find and remove it by identity in both roles.
    searchingCellItem_->setTitleString(fnd::localizedString(kNoResult));
    searchingCellItem_->setShowSpinner(false);
    searchDataSource_->push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(searchingCellItem_)));
  }
  setDataSource(searchDataSource_);
  tableView()->reloadData();
}

// Filters anew on each change of the text. Emptying the field keeps the last matches but removes
// the progress or "no result" row, with a blank row put in if nothing else is left. It also clears
// isSearching_, so that hiding the keyboard then leaves the search mode.
void QVPostPushSettingsViewController::searchBarTextDidChange(const std::string& text) {
  const std::string key = NSStringTools::trim(text);
  if (key.empty()) {
    auto it = std::find_if(searchDataSource_->begin(), searchDataSource_->end(), [&](const fnd::Value& v) {
      return v.objectAs<QVSearchingCellItem>() == searchingCellItem_;
    });
    if (it != searchDataSource_->end()) searchDataSource_->erase(it);
    if (searchDataSource_->empty())
      searchDataSource_->push_back(
          fnd::Value(std::static_pointer_cast<fnd::Object>(FWTablePlaceholderCellItem::defaultCellItem())));
    tableView()->reloadData();
    isSearching_ = false;
    return;
  }
  isSearching_ = true;
  searchKeyword_ = key;
  searchDataSource_->clear();
  searchingCellItem_->setTitleString("正在搜索\"" + key + "\"");
  searchingCellItem_->setShowSpinner(true);
  searchDataSource_->push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(searchingCellItem_)));
  tableView()->reloadData();
  filterLocalFriendsDataWithKeyword(key);
}

void QVPostPushSettingsViewController::searchBarSearchButtonClicked() {
  const std::string key = NSStringTools::trim(searchBar()->text());
  if (key.empty()) {
    TZAlertCenter::postAlertWithMessage("请输入要搜索的关键字");
    // Removes leftover blanks, since the trimmed text was empty but the field may still hold
    // spaces.
    searchBar()->setText("");
    searchKeyword_.reset();
    return;
  }
  isSearching_ = true;
  searchKeyword_ = key;
  filterLocalFriendsDataWithKeyword(key);
}

// Enters the search mode in steps: fade the list out and pin the panel, wait for the rest of the
// keyboard's time, then swap the data and fade the list in. It does nothing if the mode is already
// on, as when the bar regains focus after the matches were scrolled.
void QVPostPushSettingsViewController::keyboardWillShow(const fnd::Notification& n) {
  if (!view()->window() || isSearching_ || !shouldDoKeyboardAnimate_) return;
  // Set before any animation, so that scroll events during the move no longer shift the panel.
  isSearching_ = true;
  const double duration = n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue();
  const auto curve = static_cast<uint64_t>(n.userInfo[ui::kKeyboardAnimationCurveUserInfoKey].int64Value());
  auto& bar = *searchBar();
  bar.setShowsCancelButton(true, true);
  bar.setButtonEnabled(true);
  bar.setButtonTitle("完成");
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
  auto table = tableView();
  ui::View::animate(
      0.1,
      [this, table] {
        table->setAlpha(0);
        horiSeparator_->setAlpha(1);
        UIViewTools::setTop(*searchPanel_, 20);
        UIViewTools::setTop(*horiSeparator_, UIViewTools::height(*searchPanel_) - 1);
      },
      fnd::guard(this, [duration, curve](QVPostPushSettingsViewController& self, bool) {
        auto table = self.tableView();
        ui::View::animate(
            std::max(0.0, duration - 0.1), 0, curve,
            [&self, table] {
              if (UIViewTools::top(*self.searchPanel_) < 0)
                UIViewTools::setTop(*self.searchPanel_,
                                    UIViewTools::top(*self.searchPanel_) + table->contentOffset().y);
            },
            fnd::guard(&self, [](QVPostPushSettingsViewController& screen, bool) {
              auto table = screen.tableView();
              // With the navigation bar hidden, the list needs no inset and starts right under the
              // panel, at 20 + 50 = 70. It is still transparent, so the jump is not seen.
              screen.setDefaultTableContentInset({0, 0, 0, 0});
              UIViewTools::setHeight(*screen.searchPanel_, kPanelHeight);
              UIViewTools::setHeight(*table, UIViewTools::height(*screen.view()) - kPanelHeight);
              UIViewTools::setTop(*table, UIViewTools::bottom(*screen.searchPanel_));
              // Read again here because the user may have typed while the animations ran. Matches
              // found meanwhile are kept; without text, old matches are dropped and a blank row is
              // shown.
              const bool hasText = !NSStringTools::trim(screen.searchBar()->text()).empty();
              if (!hasText) screen.searchDataSource_->clear();
              if (screen.searchDataSource_->empty()) {
                if (hasText) {
                  screen.searchingCellItem_->setTitleString(fnd::localizedString(kNoResult));
                  screen.searchingCellItem_->setShowSpinner(false);
                  screen.searchDataSource_->push_back(
                      fnd::Value(std::static_pointer_cast<fnd::Object>(screen.searchingCellItem_)));
                } else {
                  screen.searchDataSource_->push_back(
                      fnd::Value(std::static_pointer_cast<fnd::Object>(FWTablePlaceholderCellItem::defaultCellItem())));
                }
              }
              screen.setDataSource(screen.searchDataSource_);
              table->reloadData();
              ui::View::animate(0.2, [table] { table->setAlpha(1); });
            }));
      }));
}

// A keyboard that hides while isSearching_ is set, for example because the matches are being
// dragged, leaves the search open. Once the flag is cleared, this is what brings the full list
// back.
void QVPostPushSettingsViewController::keyboardWillHide(const fnd::Notification& n) {
  if (!view()->window() || isSearching_ || !shouldDoKeyboardAnimate_) return;
  animateExitSearchModeAnimationOptions(
      static_cast<uint64_t>(n.userInfo[ui::kKeyboardAnimationCurveUserInfoKey].int64Value()),
      n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue());
}

void QVPostPushSettingsViewController::searchBarCancelButtonClicked() {
  // Must be cleared before the focus is given up: the hiding keyboard calls keyboardWillHide,
  // which returns early while the flag is set.
  isSearching_ = false;
  auto& bar = *searchBar();
  bar.setText("");
  if (bar.isFirstResponder()) {
    bar.resignFirstResponder();
  } else {
    // Without focus there is no keyboard to hide and so no notification to start the exit, which
    // is why it is started directly.
    animateExitSearchModeAnimationOptions(0, 0.2);
  }
}

void QVPostPushSettingsViewController::animateExitSearchModeAnimationOptions(uint64_t options, double duration) {
  if (!view()->window()) return;
  searchBar()->setShowsCancelButton(false, true);
  auto nav = navigationController();
  if (nav) nav->setNavigationBarHidden(false, true);
  // Falls back to 44 when there is no navigation bar to measure.
  const double barHeight = nav && nav->navigationBar() ? nav->navigationBar()->frame().height() : 44;
  auto table = tableView();
  ui::View::animate(
      0.1,
      [this, table, barHeight] {
        // Moves down by the height of the returning bar: 20 + 44 = 64, which matches the list's
        // top inset below, so the panel ends over the blank first row.
        UIViewTools::setTop(*searchPanel_, UIViewTools::top(*searchPanel_) + barHeight);
        table->setAlpha(0);
        horiSeparator_->setAlpha(0);
      },
      fnd::guard(this, [options, duration](QVPostPushSettingsViewController& self, bool) {
        ui::View::animate(
            std::max(0.0, duration - 0.1), 0, options, [] {},
            fnd::guard(&self, [](QVPostPushSettingsViewController& screen, bool) {
              auto table = screen.tableView();
              screen.setDefaultTableContentInset({64, 0, 0, 0});
              UIViewTools::setTop(*table, 0);
              UIViewTools::setHeight(*table, UIViewTools::height(*screen.view()));
              screen.setDataSource(screen.personDataSource_);
              table->reloadData();
              // Back to the top, where the blank row lies under the panel again.
              table->setContentOffset(table->defaultContentOffset(), false);
              ui::View::animate(0.1, [table] { table->setAlpha(1); });
            }));
      }));
}

// ---- Scrolling ----------------------------------------------------------------------------------

void QVPostPushSettingsViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVPersonsViewController::scrollViewWillBeginDragging(scrollView);
  if (dataSource() == searchDataSource_) {
    // Set before the focus is dropped, so that keyboardWillHide ignores the hiding keyboard and
    // the matches stay while they are scrolled.
    isSearching_ = true;
    searchBar()->resignFirstResponder();
    // Comes after the focus is lost, because a search bar without focus may disable its button,
    // and the user still needs it to leave the search.
    searchBar()->setButtonEnabled(true);
  } else {
    isSearching_ = false;
  }
}

void QVPostPushSettingsViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  QVPersonsViewController::scrollViewDidEndDecelerating(scrollView);
  searchBar()->setButtonEnabled(true);
}

void QVPostPushSettingsViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  QVPersonsViewController::scrollViewDidScroll(scrollView);
  // Outside search mode the panel rides on the list's first (blank) row.
  if (!isSearching_ && searchPanel_) UIViewTools::setTop(*searchPanel_, -scrollView.contentOffset().y);
}
