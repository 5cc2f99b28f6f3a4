// The invite list of one network: its members as not-followed and followed
// rows, the people to invite, the bind tip, picking people and sending the
// invitation (the search is in +Search).
#include "Class/Controllers/Share/QVInviteFriendsViewController.h"

#include <algorithm>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Messages/QVInternalUnreadItem.h"
#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVHorizontalSeparator.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/Controllers/Share/QVInviteComposeViewController.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

// Forwards the search bar's callbacks to the list. The list owns this object through
// searchBarAnswer_, so the pointer back must be weak: a strong one would form a cycle and keep
// both alive. Each callback locks the pointer first and does nothing once the list is gone.
class QVInviteFriendsViewController::SearchBarAnswer : public ui::SearchBarDelegate {
 public:
  explicit SearchBarAnswer(const std::shared_ptr<QVInviteFriendsViewController>& list) : list_(list) {}
  void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override {
    if (auto l = list_.lock()) l->searchBarTextDidChange(text);
  }
  void searchBarSearchButtonClicked(ui::SearchBar&) override {
    if (auto l = list_.lock()) l->searchBarSearchButtonClicked();
  }
  void searchBarCancelButtonClicked(ui::SearchBar&) override {
    if (auto l = list_.lock()) l->searchBarCancelButtonClicked();
  }

 private:
  std::weak_ptr<QVInviteFriendsViewController> list_;
};

namespace {

// The rows that end a list or a result page rather than show someone.
bool isSpacerTypeRow(const std::shared_ptr<FWTableCellItem>& item) {
  // Matches by dynamic type, so subclasses of these five row classes count as well. A null item
  // fails each cast and gives false. The top spacer is a placeholder row and matches too, which is
  // why removePlaceHolderAndEmptyCellFromDataSource tests for it separately.
  return std::dynamic_pointer_cast<QVTipCellItem>(item) || std::dynamic_pointer_cast<QVSearchingCellItem>(item) ||
         std::dynamic_pointer_cast<FWTableMoreCellItem>(item) ||
         std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(item) ||
         std::dynamic_pointer_cast<FWTableEmptyCellItem>(item);
}

// An empty nickname counts as missing and falls through to personName. With neither, the result is
// an empty string, which shareToSelectedPerson leaves out of its names.
std::string displayNameOf(const QVPersonTickItem& person) {
  if (person.nickname() && !person.nickname()->empty()) return *person.nickname();
  return person.personName().value_or("");
}

}  // namespace

QVInviteFriendsViewController::QVInviteFriendsViewController() {
  // Two row arrays are kept side by side, and setDataSource decides which one the table shows.
  // Replies fill their own array whichever is on screen, so switching between list and results
  // needs no new request.
  personDataSource_ = std::make_shared<fnd::Array>();
  searchDataSource_ = std::make_shared<fnd::Array>();
  setDefaultTableContentInset({kDefaultTopInset, 0, 0, 0});
}

QVInviteFriendsViewController::~QVInviteFriendsViewController() {
  if (autoSearchTimer_) autoSearchTimer_->invalidate();
}

// ---- Request slots ------------------------------------------------------------------------------------

void QVInviteFriendsViewController::setInternalPersonRequestModel(std::shared_ptr<WSQVRelationsRequestModel> m) {
  // The slot is filled before the delegate is set, and replies are later matched against the slots
  // by pointer. A model replaced here no longer passes isOwnModel, so a late reply from it is
  // ignored by this class. Null empties the slot.
  internalPersonRequestModel_ = std::move(m);
  if (internalPersonRequestModel_)
    internalPersonRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(self()));
}

void QVInviteFriendsViewController::setExternalPersonRequestModel(std::shared_ptr<WSQVExternalPersonsRequestModel> m) {
  externalPersonRequestModel_ = std::move(m);
  if (externalPersonRequestModel_)
    externalPersonRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(self()));
}

void QVInviteFriendsViewController::setSearchRequestModel(std::shared_ptr<WSQVSearchExternalPersonsRequestModel> m) {
  searchRequestModel_ = std::move(m);
  if (searchRequestModel_)
    searchRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(self()));
}

bool QVInviteFriendsViewController::isOwnModel(const std::shared_ptr<WSBaseRequestModel>& caller) const {
  // The null test comes first because an empty slot is null as well: without it a null caller
  // would equal an unused slot and pass as an own model.
  return caller && (caller == internalPersonRequestModel_ || caller == externalPersonRequestModel_ ||
                    caller == searchRequestModel_);
}

double QVInviteFriendsViewController::tableWidth() { return tableView()->bounds().width(); }

// ---- Fixed rows ---------------------------------------------------------------------------------------

const std::shared_ptr<FWTablePlaceholderCellItem>& QVInviteFriendsViewController::topSpacerCellItem() {
  // Built once, with the height of the search panel. The panel lies over the table, so this row
  // keeps the first real row from starting underneath it. The same object is handed out again,
  // because other code recognises it by pointer.
  if (!topSpacer_) topSpacer_ = FWTablePlaceholderCellItem::itemWithHeight(kSearchPanelHeight);
  return topSpacer_;
}

const std::shared_ptr<QVGroupTableHeaderCellItem>& QVInviteFriendsViewController::newlyJoinedHeaderCellItem() {
  // The section headers are built once and reused. Code that asks containsCellItem whether a
  // section is already in the list depends on getting the same object back, so they must not be
  // created afresh per call.
  if (!newlyJoinedHeader_) newlyJoinedHeader_ = QVGroupTableHeaderCellItem::itemWithTitle("刚刚加入Ruxi的好友");
  return newlyJoinedHeader_;
}

const std::shared_ptr<QVGroupTableHeaderCellItem>& QVInviteFriendsViewController::invitableHeaderCellItem() {
  if (!invitableHeader_) invitableHeader_ = QVGroupTableHeaderCellItem::itemWithTitle("可邀请好友");
  return invitableHeader_;
}

const std::shared_ptr<QVGroupTableHeaderCellItem>& QVInviteFriendsViewController::notYetFollowedHeaderCellItem() {
  if (!notYetFollowedHeader_) notYetFollowedHeader_ = QVGroupTableHeaderCellItem::itemWithTitle("待关注好友");
  return notYetFollowedHeader_;
}

const std::shared_ptr<QVGroupTableHeaderCellItem>& QVInviteFriendsViewController::alreadyFollowedHeaderCellItem() {
  if (!alreadyFollowedHeader_) alreadyFollowedHeader_ = QVGroupTableHeaderCellItem::itemWithTitle("已关注的好友");
  return alreadyFollowedHeader_;
}

const std::shared_ptr<QVSearchingCellItem>& QVInviteFriendsViewController::searchingCellItem() {
  if (!searchingCellItem_) {
    searchingCellItem_ = std::make_shared<QVSearchingCellItem>();
    searchingCellItem_->setUiType(0);
    searchingCellItem_->setSelectable(false);
  }
  return searchingCellItem_;
}

const std::shared_ptr<QVTipCellItem>& QVInviteFriendsViewController::bindCellItem() {
  if (!bindCellItem_) {
    // The row is 428 points high on a screen 568 points high and 340 on any other, a difference of
    // 88.
    const bool fourInch = ui::Screen::main().bounds().height() == 568;
    bindCellItem_ = std::make_shared<QVTipCellItem>(
        std::string("立即绑定"), std::string("|Root|Button|DefaultRedButton"), ui::Rect{0, 0, 250, 40},
        std::string("绑定帐号, 邀请更多好友"), std::string("|Root|Profile|TotalPlayCountLabel"),
        ui::Rect{0, 0, 170, 17}, fourInch ? 428 : 340, false);
    bindCellItem_->setSelectable(false);
  }
  return bindCellItem_;
}

const std::shared_ptr<FWTableEmptyCellItem>& QVInviteFriendsViewController::noFriendsCellItem() {
  // One shared row, appended by processExternalFriendsPage when the list holds a single row after
  // a page has been processed.
  if (!noFriendsCellItem_)
    noFriendsCellItem_ = FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon("没有任何好友", 44, false);
  return noFriendsCellItem_;
}

// ---- The screen ---------------------------------------------------------------------------------------

void QVInviteFriendsViewController::viewDidLoad() {
  QVPersonsViewController::viewDidLoad();
  setTitle("查找和邀请好友");
  // The top inset is set by hand in the constructor and room for the search panel comes from the
  // spacer row, so an automatic inset would move the rows a second time.
  setAutomaticallyAdjustTableContentInset(false);
  tableView()->setDragDownRefresh(false);
  tableView()->setShowsVerticalScrollIndicator(true);
  const double width = view()->bounds().width();
  searchPanel_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kSearchPanelHeight});
  searchPanel_->setBackgroundColor(ui::Color::clearColor());
  // Centres the bar in the panel and rounds down to a whole point: with 15 points to spare, 7.5
  // becomes 7.
  const double barTop = std::floor((kSearchPanelHeight - kSearchBarHeight) / 2);
  searchBar_ = std::make_shared<QVSearchBar>(ui::Rect{0, barTop, width, kSearchBarHeight});
  searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
  searchBar_->setTextFieldBackgroundColor(UIColorRUXI::ruxiTextFieldBackgroundColor());
  searchBar_->setPlaceholder("搜索人");
  searchBar_->setShowsCancelButton(false);
  // Kept in a member so that the list itself holds the adapter alive for as long as the search bar
  // may call it.
  searchBarAnswer_ = std::make_shared<SearchBarAnswer>(self());
  searchBar_->setDelegate(searchBarAnswer_);
  searchPanel_->addSubview(searchBar_);
  // One point above the panel's bottom edge, so the line falls on the panel's last row of points.
  // It starts fully transparent.
  horiSeparator_ =
      QVHorizontalSeparator::separatorWithOrigin({0, kSearchPanelHeight - 1}, static_cast<unsigned>(width));
  horiSeparator_->setAlpha(0);
  searchPanel_->addSubview(horiSeparator_);
  // The panel is a sibling of the table and not one of its rows, so it doesn't scroll by itself;
  // scrollViewDidScroll moves it along.
  view()->addSubview(searchPanel_);
  setDataSource(personDataSource_);
}

void QVInviteFriendsViewController::viewWillLayoutSubviews() {
  QVPersonsViewController::viewWillLayoutSubviews();
  // Layout can run before viewDidLoad has built the panel, hence the test. Raising it on each pass
  // keeps the table from covering it.
  if (searchPanel_) view()->bringSubviewToFront(searchPanel_);
}

void QVInviteFriendsViewController::viewWillAppear(bool animated) {
  QVPersonsViewController::viewWillAppear(animated);
  // Coming back to a search that is still open, for example from a pushed screen, hides the
  // navigation bar again.
  if (isSearching_)
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void QVInviteFriendsViewController::viewDidAppear(bool animated) {
  QVPersonsViewController::viewDidAppear(animated);
  auto& center = fnd::NotificationCenter::defaultCenter();
  // The keyboard is observed from viewDidAppear until viewWillDisappear, which empties both
  // tokens, so a keyboard raised on another screen doesn't resize this list.
  keyboardShowToken_ =
      center.observe(ui::kKeyboardWillShowNotification, this, &QVInviteFriendsViewController::keyboardWillShow);
  keyboardHideToken_ =
      center.observe(ui::kKeyboardWillHideNotification, this, &QVInviteFriendsViewController::keyboardWillHide);
  if (showingSearchResults()) searchBar_->becomeFirstResponder();
  tableView()->setHeight(view()->bounds().height());
  // Puts back the position that viewDidDisappear stored.
  tableView()->setContentOffset(scrollPostion_);
  // Reports the count again on each appearance, so the delegate's figure matches the picks this
  // list still holds.
  updateInvitePersonCount();
  // The way back for shareToSelectedPerson, which turns this off before pushing the compose screen
  // and doesn't turn it on itself.
  shouldDoKeyboardAnimate_ = true;
}

void QVInviteFriendsViewController::viewWillDisappear(bool animated) {
  keyboardShowToken_ = {};
  keyboardHideToken_ = {};
  QVPersonsViewController::viewWillDisappear(animated);
}

void QVInviteFriendsViewController::viewDidDisappear(bool animated) {
  QVPersonsViewController::viewDidDisappear(animated);
  if (searchBar_) searchBar_->resignFirstResponder();
  tableView()->setContentInset({});
  ui::Point offset = tableView()->contentOffset();
  // A list left while pulled down has a negative offset. It is stored as 0, so -40 comes back as 0
  // while 300 comes back as 300.
  if (offset.y < 0) offset.y = 0;
  scrollPostion_ = offset;
}

void QVInviteFriendsViewController::cancelAppRequests() {
  if (autoSearchTimer_) autoSearchTimer_->invalidate();
  // Member and external requests still running are handed to saveRequestModel before the second
  // loop cancels them; once cancelled, inProgress could no longer tell them apart. A running
  // search isn't saved, just cancelled.
  for (const auto& model :
       std::vector<std::shared_ptr<WSQVBaseRequestModel>>{externalPersonRequestModel_, internalPersonRequestModel_}) {
    if (model && model->inProgress()) saveRequestModel(fnd::ObjectRef(model));
  }
  for (const auto& model : std::vector<std::shared_ptr<WSQVBaseRequestModel>>{
           internalPersonRequestModel_, searchRequestModel_, externalPersonRequestModel_}) {
    if (model) model->clearDelegateAndCancel();
  }
  // The base class goes last, after this class has detached itself from its own three models.
  QVPersonsViewController::cancelAppRequests();
}

void QVInviteFriendsViewController::showPersonDataSource() {
  setDataSource(personDataSource_);
  tableView()->reloadData();
}

void QVInviteFriendsViewController::showSearchDataSource() {
  setDataSource(searchDataSource_);
  tableView()->reloadData();
}

// ---- Binding -----------------------------------------------------------------------------------------------

bool QVInviteFriendsViewController::startLoadingRequestModel() { return startLoadingRequestModelCheck(); }

bool QVInviteFriendsViewController::startLoadingRequestModelCheck() const {
  // Platforms are bit flags. With connectedPlatform 5 (binary 101), platform_ 4 gives 4 and counts
  // as bound, while platform_ 2 gives 0 and doesn't.
  return (WSQVUserSettings::getInstance()->connectedPlatform() & platform_) != 0;
}

// Returns true when a load was started. An unbound platform, an empty slot or a request already
// running gives false and leaves the state untouched.
bool QVInviteFriendsViewController::loadMembersIfBound() {
  if (!startLoadingRequestModelCheck()) return false;
  const auto& model = internalPersonRequestModel_;
  if (!model || model->inProgress()) return false;
  // Must be cleared before the load: while it is set, processMembersReply drops the new rows and
  // merely filters again.
  internalRequestHasAlreayGetResult_ = false;
  loadRequestModel(model, false);
  return true;
}

// Switches between the bind tip and the normal list: with the tip shown, the search panel is
// hidden and the table can't be scrolled. Adding or removing the tip's row is left to the caller.
void QVInviteFriendsViewController::displayBindCellItem(bool show) {
  if (searchPanel_) searchPanel_->setHidden(show);
  setFullListScrollEnabled(!show);
}

void QVInviteFriendsViewController::setFullListScrollEnabled(bool enabled) {
  tableView()->setUserWantedScrollEnabled(enabled);
  tableView()->setScrollEnabled(enabled);
}

void QVInviteFriendsViewController::bindToCurrentPlatform() {
  // Keyboard animation is off while binding runs. Both the success and the failure callback turn
  // it on again, so a new way out of this flow has to do the same.
  shouldDoKeyboardAnimate_ = false;
  QVLoginManager::getInstance()->bindToPlatform(
      platform_, self(),
      fnd::guard(this,
                 [](QVInviteFriendsViewController& list) {
                   UIAlertViewRUXI::postAlertWithMessage("已成功绑定");
                   FWTableRows rows(list.dataSource());
                   rows.clear();
                   rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
                   rows.addCellItem(FWTableMoreCellItem::fakeLoadMoreCellItem());
                   list.displayBindCellItem(false);
                   list.tableView()->reloadData();
                   list.bindCallback();
                   list.shouldDoKeyboardAnimate_ = true;
                 }),
      fnd::guard(this, [](QVInviteFriendsViewController& list) { list.shouldDoKeyboardAnimate_ = true; }));
}

// ---- Replies ------------------------------------------------------------------------------------------------

void QVInviteFriendsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  // The base class sees each reply first, including those of models that aren't in one of the
  // three slots; the rest of this method ignores them.
  QVPersonsViewController::webServiceCallerDidGetResults(caller, results);
  if (!isOwnModel(caller)) return;
  if (caller == internalPersonRequestModel_) {
    processMembersReply(internalPersonRequestModel_);
  } else if (caller == searchRequestModel_) {
    processSearchReply(searchRequestModel_);
  } else {
    // isOwnModel has passed and the other two slots are ruled out, so the caller can be nothing
    // but the external model. A fourth slot would need its own branch before this one.
    processExternalPersonRequestDidGetResult(externalPersonRequestModel_, results);
    updateInvitePersonCount();
  }
}

std::shared_ptr<QVPersonCellItem> QVInviteFriendsViewController::personCellItemWithRequestModelRelationItem(
    const std::shared_ptr<WSQVRelationsRequestModel>& model, const std::shared_ptr<QVRelationItem>& relation) {
  if (!relation || !relation->personItem()) return nullptr;
  // The row class is chosen by name at run time, so it may come back null. processMembersReply
  // answers a null result by building a row with makePersonCellItem.
  auto row = QVPersonCellItem::makeOfClass("QVNotificationPersonCellItem");
  if (!row) return nullptr;
  row->initWithItemUiType(relation->personItem(), 0);
  row->setUnread(relation->unread());
  row->setCellWidth(tableWidth());
  // The user can turn up among the members, and following oneself makes no sense, so that row gets
  // no button.
  if (relation->personItem()->isMyself()) row->setOperationButtonHidden(true);
  return row;
}

void QVInviteFriendsViewController::processMembersReply(const std::shared_ptr<WSQVRelationsRequestModel>& model) {
  // Set once the last member page has been processed. A further reply leaves the rows as they are
  // and, during a search, just runs the local filter again.
  if (internalRequestHasAlreayGetResult_) {
    if (isSearching_) filterLocalFriendsDataWithKeywordCompletion(searchKeyword_, {});
    return;
  }
  FWTableRows rows(personDataSource_);
  if (model->isLoadingMore()) {
    // A following page continues the list, so the loading and tip rows at its end have to go
    // before more people are added.
    removePlaceHolderAndEmptyCellFromDataSource(*personDataSource_);
  } else {
    rows.clear();
    alreadySet_.clear();
    alreadyFollowedPersons_.clear();
    memberRelations_.clear();
    // The stored index pointed into the rows just cleared. Left in place, it could make the next
    // external first page cut the new member rows at the wrong spot.
    externalFirstPageStart_.reset();
  }
  size_t skipped = 0;
  const auto& relations = model->relationItems();
  const double width = tableWidth();
  for (const auto& relation : relations) {
    if (!relation) continue;
    // Recorded before the skip test, so memberRelations_ also holds relations that get no row in
    // the list.
    memberRelations_.push_back(relation);
    auto row = personCellItemWithRequestModelRelationItem(model, relation);
    if (!row) {
      row = makePersonCellItem();
      row->initWithItemUiType(relation->personItem(), 0);
      row->setCellWidth(width);
    }
    if (shouldSkipThisPersonItemFromRelationItem(relation)) {
      ++skipped;
      continue;
    }
    auto person = relation->personItem();
    if (!person) continue;
    const std::string id = person->qvId().value_or("");
    // The id sets drop people who turn up twice, within a page or across pages: insert reports
    // false the second time and no second row is stored. Followed people are only collected here;
    // processExternalFriendsPage adds them below the last external page.
    if (person->followed()) {
      if (alreadySet_.insert(id).second) alreadyFollowedPersons_.push_back(row);
    } else if (notYetFollowedSet_.insert(id).second) {
      notYetFollowedPersons_.push_back(row);
    }
  }
  // A page whose relations were all skipped adds nothing: with 3 relations and 3 skipped the test
  // fails.
  if (skipped != relations.size() && !notYetFollowedPersons_.empty()) {
    removePlaceHolderAndEmptyCellFromDataSource(*personDataSource_);
    // Runs after the trailing rows are stripped, so a list that held nothing but tips is empty by
    // now and gets its spacer back at the top.
    if (rows.isEmpty()) rows.addCellItem(topSpacerCellItem());
    if (!rows.containsCellItem(notYetFollowedHeaderCellItem())) {
      rows.addCellItem(notYetFollowedHeaderCellItem());
      for (const auto& row : notYetFollowedPersons_) rows.addCellItem(row);
    }
  }
  if (model->hasMoreData()) {
    // The rest of the members, page by page, before the list is completed.
    loadRequestModel(model, true);
  } else {
    // Members come first, then the external friends: the external request starts once the last
    // member page is in, so its closing section can list the followed members of all pages.
    internalPersonRequestDidProcessed(model);
    internalRequestHasAlreayGetResult_ = true;
  }
  // dataSource() is whichever array is on screen, which may be the search results and not the one
  // filled above.
  if (!dataSource()->empty()) tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  // A search made while the members loaded now takes them in.
  if (internalRequestHasAlreayGetResult_ && isSearching_)
    filterLocalFriendsDataWithKeywordCompletion(searchKeyword_, {});
}

void QVInviteFriendsViewController::internalPersonRequestDidProcessed(
    const std::shared_ptr<WSQVRelationsRequestModel>&) {
  // The argument is unused. Without an external model the list ends with the members.
  if (externalPersonRequestModel_) loadRequestModel(externalPersonRequestModel_, false);
}

void QVInviteFriendsViewController::processSearchReply(
    const std::shared_ptr<WSQVSearchExternalPersonsRequestModel>& model) {
  FWTableRows results(searchDataSource_);
  results.clear();
  const double width = tableWidth();
  for (const auto& person : model->externalPersonItems()) {
    auto row = std::make_shared<QVExternalPersonCellItem>(person);
    row->setCellWidth(width);
    // The rows are new objects, so the ticks have to be restored from selectedInvitePersons_.
    tickExternalPersonCellItemByExternalPersonItem(row, person);
    results.addCellItem(row);
  }
  auto more = model->hasMoreData() ? FWTableMoreCellItem::cellItem() : FWTableMoreCellItem::fakeLoadMoreCellItem();
  more->setCellWidth(width);
  results.addCellItem(more);
  // A reply that arrives after the search was closed still fills the search array, but the table
  // is left alone because it shows the other list.
  if (!isSearching_) return;
  tableView()->reloadData();
  // Local matches need the complete member list. If it is there, it is filtered at once; otherwise
  // the members are loaded and processMembersReply runs the filter after the last page.
  if (internalRequestHasAlreayGetResult_) {
    filterLocalFriendsDataWithKeywordCompletion(model->keyword().value_or(""), {});
  } else if (internalPersonRequestModel_) {
    loadRequestModel(internalPersonRequestModel_, false);
  }
}

void QVInviteFriendsViewController::removePlaceHolderAndEmptyCellFromDataSource(fnd::Array& rows) {
  // Strips from the end up to the first row that shows a person or a header. For spacer, header,
  // person, more row, placeholder, the last two go. The top spacer is kept by pointer, though its
  // type would match.
  while (!rows.empty()) {
    auto last = FWCellItemOf(rows.back());
    if (!last || last == topSpacer_ || !isSpacerTypeRow(last)) break;
    rows.pop_back();
  }
}

void QVInviteFriendsViewController::tickExternalPersonCellItemByExternalPersonItem(
    const std::shared_ptr<QVPersonTickCellItem>& row, const std::shared_ptr<QVPersonTickItem>& person) {
  if (!row || !person) return;
  const std::string id = person->qvId().value_or("");
  // Picks are looked up by id, not by row, because the same person has different row objects in
  // the list and in the search results.
  const bool picked = std::any_of(selectedInvitePersons_.begin(), selectedInvitePersons_.end(),
                                  [&id](const auto& entry) { return entry.first == id; });
  row->setTicked(picked);
}

void QVInviteFriendsViewController::addUnreadItemsIntoDataSource(fnd::Array& rowsArray) {
  auto d = delegate();
  // Unread entries are optional for a delegate. When it doesn't answer them, rowsArray isn't
  // touched.
  if (!d || !d->answersUnreadInternalItems()) return;
  removePlaceHolderAndEmptyCellFromDataSource(rowsArray);
  // The aliasing constructor with an empty owner gives a pointer that doesn't own rowsArray. The
  // caller's array won't be deleted when rows goes out of scope, but rows mustn't outlive it.
  FWTableRows rows(std::shared_ptr<fnd::Array>(std::shared_ptr<fnd::Array>{}, &rowsArray));
  // Comes before the unread test, so an empty array gets its top spacer even when there is nothing
  // unread to add.
  if (rows.isEmpty()) rows.addCellItem(topSpacerCellItem());
  auto unread = d->unreadInternalItemsForPlatform(platform_);
  if (!unread || unread->empty()) return;
  rows.addCellItem(newlyJoinedHeaderCellItem());
  const double width = tableWidth();
  for (const auto& entry : *unread) {
    if (!entry || !entry->personItem()) continue;
    auto row = QVPersonCellItem::makeOfClass("QVNotificationPersonCellItem");
    if (!row) continue;
    row->initWithItemUiType(entry->personItem(), 0);
    row->setCellWidth(width);
    row->setUnread(entry->unread());
    rows.addCellItem(row);
  }
  tableView()->reloadData();
}

// ---- Scrolling ---------------------------------------------------------------------------------------------------

void QVInviteFriendsViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  QVPersonsViewController::scrollViewDidScroll(scrollView);
  if (!searchPanel_ || &scrollView != tableView().get()) return;
  // Moves the panel as if it were part of the table: at offset 30 its top is -30, and pulled down
  // to -20 it sits at 20. During a search it stays where it is.
  if (!isSearching_ && !inSearchMode_) UIViewTools::setTop(*searchPanel_, -scrollView.contentOffset().y);
  searchBar_->setButtonEnabled(true);
}

void QVInviteFriendsViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVPersonsViewController::scrollViewWillBeginDragging(scrollView);
  if (showingSearchResults()) {
    // Dragging the results puts the keyboard away but keeps the search open. The button is enabled
    // again right after focus is given up, so the search can still be left.
    isSearching_ = true;
    searchBar_->resignFirstResponder();
    searchBar_->setButtonEnabled(true);
  } else {
    isSearching_ = false;
  }
}

// ---- Rows ------------------------------------------------------------------------------------------------------------

void QVInviteFriendsViewController::tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell,
                                                               const ui::IndexPath& path,
                                                               const std::shared_ptr<FWTableCellItem>& item,
                                                               const fnd::ObjectRef& control, uint32_t controlEvent,
                                                               const fnd::Value& userInfo) {
  QVPersonsViewController::tableViewActionOnTableCell(table, cell, path, item, control, controlEvent, userInfo);
  // bindCellItem_ is null until the tip is first built. Testing item first keeps a null item from
  // matching it.
  if (item && item == bindCellItem_) {
    shouldDoKeyboardAnimate_ = false;
    bindToCurrentPlatform();
  }
}

void QVInviteFriendsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  if (searchBar_ && searchBar_->isFirstResponder()) {
    searchBar_->resignFirstResponder();
    searchBar_->setButtonEnabled(true);
  }
  // The read report is tied to the row's unread mark, so choosing a row that was already read
  // tells the delegate nothing.
  if (auto person = std::dynamic_pointer_cast<QVPersonCellItem>(item); person && person->unread())
    if (auto d = delegate()) d->oneMessageReadWithPlatform(platform_);
  // The choice is applied before the reload is asked for, so a changed tick is there when the
  // cells are drawn again.
  tableViewDidSelectCellItem(item);
  tableView()->delayReloadData();
  QVPersonsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
}

void QVInviteFriendsViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVPersonsViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  auto personCell = dynamic_cast<QVPersonCell*>(&cell);
  auto row = std::dynamic_pointer_cast<QVPersonCellItem>(item);
  if (!personCell || !row) return;
  auto person = row->personItem();
  const bool results = showingSearchResults();
  // Table cells are reused, so both badges are set on each display, hidden as well as shown.
  // Otherwise a badge from a search result could reappear on a row of the normal list.
  if (personCell->weiboVerifiedImageView())
    personCell->weiboVerifiedImageView()->setHidden(!(results && person && person->verifiedByWeibo()));
  if (personCell->qqWeiboVerifiedImageView())
    personCell->qqWeiboVerifiedImageView()->setHidden(!(results && person && person->verifiedByQQWeibo()));
}

void QVInviteFriendsViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVPersonsViewController::moreItemsWillLoadWithTableView(table);
  // The next page belongs to the list on screen. In the normal list that is the external friends,
  // since processMembersReply fetches further member pages by itself.
  if (showingSearchResults()) {
    if (searchRequestModel_) loadRequestModel(searchRequestModel_, true);
  } else if (externalPersonRequestModel_) {
    loadRequestModel(externalPersonRequestModel_, true);
  }
}

// ---- Picks and invitations ---------------------------------------------------------------------------------------------

void QVInviteFriendsViewController::pickRow(const std::string& id, const std::shared_ptr<QVPersonTickCellItem>& row) {
  // Keeps one entry per id. Picking a known id swaps in the new row but keeps its place, so the
  // order of first picking is the order in which shareToSelectedPerson passes people on.
  for (auto& entry : selectedInvitePersons_) {
    if (entry.first == id) {
      entry.second = row;
      return;
    }
  }
  selectedInvitePersons_.emplace_back(id, row);
}

// Returns the row stored with the pick so the caller can untick it as well; null means the id
// wasn't picked.
std::shared_ptr<QVPersonTickCellItem> QVInviteFriendsViewController::unpickId(const std::string& id) {
  for (auto it = selectedInvitePersons_.begin(); it != selectedInvitePersons_.end(); ++it) {
    if (it->first != id) continue;
    auto row = it->second;
    selectedInvitePersons_.erase(it);
    return row;
  }
  return nullptr;
}

void QVInviteFriendsViewController::reportPickCount(size_t count) {
  if (auto d = delegate()) d->selectedExternalPersonCountChangedFromViewController(count, *this);
}

void QVInviteFriendsViewController::updateInvitePersonCount() { reportPickCount(selectedInvitePersons_.size()); }

void QVInviteFriendsViewController::shareToSelectedPerson() {
  std::vector<std::string> names;
  std::vector<std::string> ids;
  fnd::Array statIds;
  // The three lists aren't parallel. A person without a name or a stat id is left out of that list
  // but still adds an id, so 3 picks with one nameless person give 3 ids and 2 names.
  for (const auto& [id, row] : selectedInvitePersons_) {
    auto person = row ? row->personTickItem() : nullptr;
    if (!person) continue;
    const std::string name = displayNameOf(*person);
    if (!name.empty()) names.push_back(name);
    ids.push_back(person->qvId().value_or(id));
    if (person->qvStatId()) statIds.push_back(fnd::Value(*person->qvStatId()));
  }
  // Stays off while the compose screen covers this one; viewDidAppear turns it on again.
  shouldDoKeyboardAnimate_ = false;
  auto compose = QVInviteComposeViewController::initWithPlatformDelegateUserIdsStatIdsUserNames(
      platform_, std::static_pointer_cast<QVShareViewControllerDelegate>(self()), std::move(ids), std::move(statIds),
      std::move(names));
  if (auto navigation = navigationController()) navigation->pushViewController(compose, true);
}

void QVInviteFriendsViewController::shareFinishedSuccess() {
  for (const auto& row : FWTableRows(personDataSource_)) {
    if (auto tick = std::dynamic_pointer_cast<QVPersonTickCellItem>(row)) tick->setTicked(false);
  }
  // A pick's row may belong to the search results and not to personDataSource_, so the picks are
  // unticked separately. This has to happen before the clear, which drops the list's hold on those
  // rows.
  for (const auto& [id, row] : selectedInvitePersons_)
    if (row) row->setTicked(false);
  selectedInvitePersons_.clear();
  updateInvitePersonCount();
  // The invitation can finish when this view isn't loaded; the ticks are then cleared in the data
  // alone.
  if (isViewLoaded()) tableView()->reloadData();
}

// ---- Friends of a social network -----------------------------------------------------------------------

void QVInviteFriendsViewController::processExternalFriendsPage(
    const std::shared_ptr<WSQVExternalPersonsRequestModel>& model, const ExternalPageRules& rules) {
  const auto& request = model->httpRequest();
  // A stored reply is shown at once and then followed by a real request, so this flag also decides
  // whether the list is closed off below.
  const bool cached = request && request->didUseCachedResponse();
  FWTableRows rows(personDataSource_);
  const bool firstPage = !model->isLoadingMore();
  // A first page takes the place of the rows an earlier first page built (a
  // stored page followed by the network's, or a page asked again).
  if (firstPage && externalFirstPageStart_ && *externalFirstPageStart_ <= rows.cellItemsCount())
    personDataSource_->resize(*externalFirstPageStart_);
  removePlaceHolderAndEmptyCellFromDataSource(*personDataSource_);
  if (firstPage) {
    // Taken after the trailing rows are stripped, it marks where the external part begins. With 5
    // member rows it is 5; a header, 3 people and a more row make 10, and a repeated first page
    // cuts the list back to 5 and rebuilds.
    externalFirstPageStart_ = rows.cellItemsCount();
    auto first = rows.topCellItem();
    // The two rules differ when the list already has rows but doesn't begin with a placeholder:
    // the first then appends a spacer, the second doesn't.
    const bool addSpacer = rules.topSpacerUnlessPlaceholderFirst
                               ? !std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(first)
                               : rows.isEmpty();
    if (addSpacer) rows.addCellItem(topSpacerCellItem());
    if (model == externalPersonRequestModel_ && !model->externalPersonItems().empty())
      rows.addCellItem(invitableHeaderCellItem());
  }
  const double width = tableWidth();
  for (const auto& person : model->externalPersonItems()) {
    auto row = std::make_shared<QVExternalPersonCellItem>(person);
    row->setCellWidth(width);
    tickExternalPersonCellItemByExternalPersonItem(row, person);
    rows.addCellItem(row);
  }
  // After a stored page the end of the list isn't known yet, so neither a more row nor the closing
  // section is added until the network has answered.
  if (!cached) {
    if (model->hasMoreData()) {
      auto more = FWTableMoreCellItem::cellItem();
      more->setCellWidth(width);
      rows.addCellItem(more);
    } else {
      // Followed members come after the last external page. With followedSectionOnce set, a header
      // already in the list stops the section from being added again.
      if (!alreadyFollowedPersons_.empty() &&
          !(rules.followedSectionOnce && rows.containsCellItem(alreadyFollowedHeaderCellItem()))) {
        rows.addCellItem(alreadyFollowedHeaderCellItem());
        for (const auto& row : alreadyFollowedPersons_) rows.addCellItem(row);
      }
      // With nothing but the spacer the count is 1, so no placeholder is added and the test below
      // can show the no-friends row. closingPlaceholderAlways makes the count 2 and so suppresses
      // that row.
      if (rules.closingPlaceholderAlways || rows.cellItemsCount() >= 2)
        rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
    }
  }
  if (rows.cellItemsCount() == 1) FWTableRows(dataSource()).addCellItem(noFriendsCellItem());
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  // Asked for after the stored rows are on screen. It isn't a load-more, so its reply is handled
  // as a first page and replaces them from externalFirstPageStart_ on.
  if (cached) loadRequestModel(model, false);
}

void QVInviteFriendsViewController::toggleExternalPersonRow(const std::shared_ptr<FWTableCellItem>& item) {
  auto row = std::dynamic_pointer_cast<QVExternalPersonCellItem>(item);
  auto person = row ? row->personTickItem() : nullptr;
  if (!person) return;
  const std::string id = person->qvId().value_or("");
  // The tick is flipped first and the picks then follow the new state.
  row->setTicked(!row->ticked());
  if (row->ticked()) {
    pickRow(id, row);
  } else {
    // The stored pick may be another row object for the same person, for example one ticked in the
    // search results and now unticked in the list. Clearing it too keeps both in step.
    if (auto first = unpickId(id)) first->setTicked(false);
  }
}
