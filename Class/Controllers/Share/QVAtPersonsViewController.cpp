/*
 * Fills the picker's lists from a stored recent file and from server requests, and checks every
 * new tick against the mention limit. Each concrete list installs a request model; the base list
 * then asks the overridden hooks to pull raw objects out of that model and turn them into tickable
 * persons. Picks are never kept here: each list asks its delegate for the picked set when it needs
 * it. The friend lists load once, on first appearance, while the search list loads after a delay
 * that each text change restarts.
 */
#include "Class/Controllers/Share/QVAtPersonsViewController.h"

#include <algorithm>

#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableRows.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

// Missing constants, a zero and a negative limit all fall back to 20, so the result is never 0.
size_t qvMaxMentionCount() {
  auto constants = WSQVUserSettings::sharedConstantItem();
  const int64_t limit = constants ? constants->postMaxAtCount() : 0;
  return limit > 0 ? static_cast<size_t>(limit) : 20;
}

// With a limit of 20, a set of 19 has room and a set of 20 does not. A null set counts as full and
// shows the toast too.
bool qvMentionSetHasRoom(const std::shared_ptr<QVTickedPersonsItem>& set) {
  const size_t limit = qvMaxMentionCount();
  if (set && set->count() < limit) return true;
  UIAlertViewRUXI::postAlertWithMessage(fnd::format("每个Ruxi最多只能@%d个人", static_cast<int>(limit)));
  return false;
}

// ---- QVAtPersonsViewController ---------------------------------------------------------------------

QVAtPersonsViewController::QVAtPersonsViewController() = default;
QVAtPersonsViewController::~QVAtPersonsViewController() = default;

// Never null, so callers use the result unchecked; a delegate that answers null gets the same
// empty set as no delegate.
std::shared_ptr<QVTickedPersonsItem> QVAtPersonsViewController::tickedPersonsItem() {
  // Without a delegate every call gets a new empty set, so nothing sticks.
  auto d = delegate();
  auto set = d ? d->tickedPersonsItemForAtPersonsViewController(*this) : nullptr;
  return set ? set : std::make_shared<QVTickedPersonsItem>();
}

void QVAtPersonsViewController::viewDidLoad() {
  QVPersonsTickListViewController::viewDidLoad();
  setAutomaticallyAdjustTableContentInset(false);
  tableView()->setDragDownRefresh(false);
  // The table exists only after the base viewDidLoad; the empty row takes its height at this
  // moment.
  setEmptyTableCellItemTipStringWithImageCellHeight("", false,
                                                    static_cast<unsigned long>(tableView()->bounds().height()));
  setTitle("选择要@的人");
  // Both headers are made once and reused. They have to exist before the first viewWillAppear,
  // which puts the recent one in the rows.
  recentAtGroupHeader_ = QVGroupTableHeaderCellItem::itemWithTitle(std::string("最近@的好友"));
  friendListGroupHeader_ = QVGroupTableHeaderCellItem::itemWithTitle(std::string("好友列表"));
}

// Recents and friends load on the first appearance only. loadRecentAtFriends appends without
// clearing, so running it on each return would list the recents again.
void QVAtPersonsViewController::viewWillAppear(bool animated) {
  QVPersonsTickListViewController::viewWillAppear(animated);
  if (!firstAppearance_) return;
  firstAppearance_ = false;
  loadRecentAtFriends();
  // Recents go in first, so they stand above the friends. A list whose viewDidLoad set no model
  // shows just the recents and the loading row.
  if (requestModel()) loadRequestModel(requestModel(), false);
}

void QVAtPersonsViewController::loadRecentAtFriends() {
  fnd::Value stored = QVUserLogFiles::arrayReadFromCachesLogFile(recentLogPath_);
  FWTableRows rows(dataSource());
  if (const fnd::Array* entries = stored.arrayPtr(); entries && !entries->empty()) {
    rows.addCellItem(recentAtGroupHeader_);
    for (const auto& entry : *entries) {
      auto person = QVRawItem::createWithDict<QVPersonTickItem>(entry);
      // Swaps the freshly decoded person for the cached object, so that the friend list can show
      // the very same object and a tick belongs to both rows.
      person = cachedPersonTickItemWithPersonTickItem(person);
      if (!person || !person->qvId()) continue;
      rows.addCellItem(std::make_shared<QVPersonTickCellItem>(person));
    }
  }
  // Measured before the loading row is added: 300 high when it stands alone, 50 below recents.
  const double height = rows.isEmpty() ? 300 : 50;
  rows.addCellItem(std::make_shared<FWTableLoadingCellItem>(height, UIDeviceTools::screenWidth()));
  tableView()->reloadData();
}

// Merges the picks into the stored list. With A, B, C, D, E stored and B then F picked, B is first
// removed, then B and F go to the front in turn, giving F, B, A, C, D, E, and the cut to five
// drops E.
void QVAtPersonsViewController::saveRecentAtFriends() {
  auto set = tickedPersonsItem();
  fnd::Value stored = QVUserLogFiles::arrayReadFromCachesLogFile(recentLogPath_);
  fnd::Array entries = stored.arrayPtr() ? *stored.arrayPtr() : fnd::Array{};
  // Removes picked people so they are not listed twice after the insert below. Entries that are no
  // dictionary or have no string id go as well.
  std::erase_if(entries, [&](const fnd::Value& entry) {
    const fnd::Dictionary* d = entry.dictPtr();
    const std::string* id = d ? d->get("id").stringPtr() : nullptr;
    return !id || set->itemForKey(*id) != nullptr;
  });
  // In picking order, each at the front: the latest pick comes first.
  for (const auto& person : set->orderedItems()) {
    // The set can hold picks from several networks, but this file keeps one.
    if (static_cast<uint64_t>(person->type()) != platform_) continue;
    entries.insert(entries.begin(), fnd::Value(person->rawDictionary()));
  }
  // Checked first because resize would also lengthen a shorter list with blank entries.
  if (entries.size() > kRecentCount) entries.resize(kRecentCount);
  QVUserLogFiles::writeDataToCachesLogFile(fnd::Value(std::move(entries)), recentLogPath_);
}

// Passes true to continue the list, where the first load passes false; nothing is sent once the
// model has no more data.
void QVAtPersonsViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVPersonsTickListViewController::moreItemsWillLoadWithTableView(table);
  if (requestModel() && requestModel()->hasMoreData()) loadRequestModel(requestModel(), true);
}

// Needs a loaded view: before viewDidLoad the header is still null.
bool QVAtPersonsViewController::addGroupHeaderToDataSource(fnd::Array& dataSource) {
  dataSource.push_back(fnd::Value(friendListGroupHeader_));
  return true;
}

bool QVAtPersonsViewController::shouldAddPersonTickItem(const PersonRef&) {
  return qvMentionSetHasRoom(tickedPersonsItem());
}

// Lets the picker refresh its confirm button after each tick or untick.
void QVAtPersonsViewController::personTickItemDidToggle(const PersonRef&) {
  if (auto d = delegate()) d->selectedPersonItemDidChangeWithAtPersonsViewController(*this);
}

// ---- The networks --------------------------------------------------------------------------------

QVAtTamselPersonsViewController::QVAtTamselPersonsViewController() {
  // Path and platform are fixed at construction because loading reads the path and saving matches
  // each person's type against the platform, here 1.
  setRecentLogPath(kRecentFileName);
  setPlatform(1);
}

// The user id is read when the view loads, not at construction. The model must be in place by the
// first viewWillAppear, which otherwise requests nothing.
void QVAtTamselPersonsViewController::viewDidLoad() {
  // Signed out there is no id and the list fails before sending.
  setRequestModel(WSQVRelationsRequestModel::createWithPersonId<WSQVProfileFollowingsRequestModel>(
      WSQVAccountItem::getInstance()->uid()));
  QVAtPersonsViewController::viewDidLoad();
}

// Unwraps what rawObjectCollectionWithRequestModel wrapped. A value that is no relation, or a
// relation without a person, gives null.
QVPersonsTickListViewController::PersonRef QVAtTamselPersonsViewController::personTickItemWithItem(
    const fnd::Value& item) {
  auto relation = item.objectAs<QVRelationItem>();
  if (!relation || !relation->personItem()) return nullptr;
  return QVPersonTickItem::initWithPersonItem(*relation->personItem());
}

// A model of another kind gives an empty array, not an error.
fnd::Array QVAtTamselPersonsViewController::rawObjectCollectionWithRequestModel(
    const std::shared_ptr<WSQVBaseRequestModel>& model) {
  fnd::Array out;
  if (auto relations = std::dynamic_pointer_cast<WSQVRelationsRequestModel>(model)) {
    for (const auto& relation : relations->relationItems()) out.push_back(fnd::Value(relation));
  }
  return out;
}

// Counts relations, including those that personTickItemWithItem will turn down for lack of a
// person.
size_t QVAtTamselPersonsViewController::requestDataCountWithRequestModel(
    const std::shared_ptr<WSQVBaseRequestModel>& model) {
  auto relations = std::dynamic_pointer_cast<WSQVRelationsRequestModel>(model);
  return relations ? relations->relationItems().size() : 0;
}

// The model already holds tick items, yet each is rebuilt through the external initializer instead
// of being used directly.
QVPersonsTickListViewController::PersonRef QVAtExternalPersonsViewController::personTickItemWithItem(
    const fnd::Value& item) {
  auto person = item.objectAs<QVPersonTickItem>();
  return person ? QVPersonTickItem::initWithExternalPersonItem(*person) : nullptr;
}

// Shared by both microblog lists, whose request models differ; the cast to the common external
// model is what makes one version enough.
fnd::Array QVAtExternalPersonsViewController::rawObjectCollectionWithRequestModel(
    const std::shared_ptr<WSQVBaseRequestModel>& model) {
  fnd::Array out;
  if (auto friends = std::dynamic_pointer_cast<WSQVExternalPersonsRequestModel>(model)) {
    for (const auto& person : friends->externalPersonItems()) out.push_back(fnd::Value(person));
  }
  return out;
}

size_t QVAtExternalPersonsViewController::requestDataCountWithRequestModel(
    const std::shared_ptr<WSQVBaseRequestModel>& model) {
  auto friends = std::dynamic_pointer_cast<WSQVExternalPersonsRequestModel>(model);
  return friends ? friends->externalPersonItems().size() : 0;
}

QVAtSinaPersonsViewController::QVAtSinaPersonsViewController() {
  setRecentLogPath(kRecentFileName);
  setPlatform(2);
}

void QVAtSinaPersonsViewController::viewDidLoad() {
  // The inherited hooks read this through WSQVExternalPersonsRequestModel; a model that is not one
  // would list nobody.
  setRequestModel(std::make_shared<WSQVRecommendSinaExternalRequestModel>());
  QVAtPersonsViewController::viewDidLoad();
}

QVAtTencentPersonsViewController::QVAtTencentPersonsViewController() {
  setRecentLogPath(kRecentFileName);
  // Persons of type 8 are the ones this list saves as recent.
  setPlatform(8);
}

void QVAtTencentPersonsViewController::viewDidLoad() {
  setRequestModel(std::make_shared<WSQVRecommendQQWeiboExternalRequestModel>());
  QVAtPersonsViewController::viewDidLoad();
}

// ---- QVAtPersonsSearchViewController --------------------------------------------------------------

QVAtPersonsSearchViewController::QVAtPersonsSearchViewController() = default;

// Takes back a delayed search still queued for this object.
QVAtPersonsSearchViewController::~QVAtPersonsSearchViewController() { fnd::RunLoop::main().cancelPerforms(this); }

// Creates the model once and installs it in the base list at the same time, so both work on one
// model and each search just changes its keyword.
const std::shared_ptr<WSQVSearchAtRequestModel>& QVAtPersonsSearchViewController::searchRequestModel() {
  if (!searchRequestModel_) {
    searchRequestModel_ = std::make_shared<WSQVSearchAtRequestModel>();
    setRequestModel(searchRequestModel_);
  }
  return searchRequestModel_;
}

// One row object serves the whole life of the list, which is what lets other methods remove it
// again without looking for it.
const std::shared_ptr<QVSearchingCellItem>& QVAtPersonsSearchViewController::searchingCellItem() {
  if (!searchingCellItem_) {
    searchingCellItem_ = std::make_shared<QVSearchingCellItem>();
    searchingCellItem_->setUiType(0);
    searchingCellItem_->setCellSelectionStyle(1);
    searchingCellItem_->setSelectable(false);
  }
  return searchingCellItem_;
}

// The picker answers with the same set it gives the friend lists, so picks made in either place
// count together.
std::shared_ptr<QVTickedPersonsItem> QVAtPersonsSearchViewController::tickedPersonsItem() {
  auto d = delegate();
  auto set = d ? d->tickedPersonsItemForAtPersonsSearchViewController(*this) : nullptr;
  return set ? set : std::make_shared<QVTickedPersonsItem>();
}

void QVAtPersonsSearchViewController::viewDidLoad() {
  QVPersonsTickListViewController::viewDidLoad();
  // Called for its side effect of installing the request model.
  searchRequestModel();
  setAutomaticallyAdjustTableContentInset(false);
  tableView()->setDragDownRefresh(false);
  setEmptyTableCellItemTipStringWithImageCellHeight("", false,
                                                    static_cast<unsigned long>(tableView()->bounds().height()));
}

void QVAtPersonsSearchViewController::viewDidAppear(bool animated) {
  QVPersonsTickListViewController::viewDidAppear(animated);
  willEnterSearchModel();
}

// The name must match the one used in searchTextChanged, or the pending search would still fire.
void QVAtPersonsSearchViewController::stopTimer() {
  fnd::RunLoop::main().cancelPerforms(this, "autoSearch");
  searchPending_ = false;
}

// Removing before adding keeps the row single and last. The table is not reloaded here; callers do
// that.
void QVAtPersonsSearchViewController::showSearchingRow(const std::string& keyword) {
  auto row = searchingCellItem();
  row->setShowSpinner(true);
  row->setTitleString(fnd::format("正在搜索\"%@\"", keyword));
  FWTableRows rows(dataSource());
  rows.removeCellItem(row);
  rows.addCellItem(row);
}

// Without a keyword the list is emptied. With a keyword and no rows it searches at once, without
// the delay. With rows present they stay, so coming back to earlier results sends nothing.
void QVAtPersonsSearchViewController::willEnterSearchModel() {
  FWTableRows rows(dataSource());
  if (!searchKeyword_ || searchKeyword_->empty()) {
    rows.clear();
  } else if (rows.isEmpty()) {
    showSearchingRow(*searchKeyword_);
    searchWithKeyword(*searchKeyword_);
  }
  tableView()->reloadData();
}

void QVAtPersonsSearchViewController::searchTextChanged(const std::string& text) {
  searchKeyword_ = fnd::trimWhitespaceAndNewlines(text);
  stopTimer();
  FWTableRows rows(dataSource());
  if (!searchKeyword_->empty()) {
    // Has to be reset here, because searchWithKeyword leaves the flag alone and answers would stay
    // ignored after the text was once emptied.
    dropRequestModelResult_ = false;
    rows.clear();
    showSearchingRow(*searchKeyword_);
    tableView()->reloadData();
    const std::string keyword = *searchKeyword_;
    searchPending_ = true;
    fnd::RunLoop::main().performAfterDelay(
        this, kSearchDelay,
        fnd::guard(this, [keyword](QVAtPersonsSearchViewController& self) { self.searchWithKeyword(keyword); }),
        "autoSearch");
    return;
  }
  // A request already sent is not recalled; shouldProcessRequestModel turns its answer away
  // through this flag.
  dropRequestModelResult_ = true;
  tableView()->setContentOffset({0, 0});
  tableView()->trimDataSource(*dataSource());
  rows.removeCellItem(searchingCellItem());
  tableView()->reloadData();
}

// Searches now and cancels the delayed search, so the same text is not sent twice. It trims again
// because a direct caller may pass raw text.
void QVAtPersonsSearchViewController::searchWithKeyword(const std::string& keyword) {
  searchKeyword_ = keyword;
  stopTimer();
  auto model = searchRequestModel();
  model->setKeyword(fnd::trimWhitespaceAndNewlines(keyword));
  loadRequestModel(model, false);
}

// Keeps the keyword. If the searching row was the only one, the list is now empty and the next
// willEnterSearchModel searches that keyword again.
void QVAtPersonsSearchViewController::cancelSearch() {
  stopTimer();
  FWTableRows(dataSource()).removeCellItem(searchingCellItem());
  tableView()->reloadData();
}

void QVAtPersonsSearchViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVPersonsTickListViewController::scrollViewWillBeginDragging(scrollView);
  if (auto d = delegate()) d->atPersonsSearchViewControllerTableViewDragged();
}

// Hands on the model's own object without rebuilding it, unlike the friend lists.
QVPersonsTickListViewController::PersonRef QVAtPersonsSearchViewController::personTickItemWithItem(
    const fnd::Value& item) {
  return item.objectAs<QVPersonTickItem>();
}

fnd::Array QVAtPersonsSearchViewController::rawObjectCollectionWithRequestModel(
    const std::shared_ptr<WSQVBaseRequestModel>& model) {
  fnd::Array out;
  if (auto search = std::dynamic_pointer_cast<WSQVSearchAtRequestModel>(model)) {
    for (const auto& person : search->personTickItems()) out.push_back(fnd::Value(person));
  }
  return out;
}

size_t QVAtPersonsSearchViewController::requestDataCountWithRequestModel(
    const std::shared_ptr<WSQVBaseRequestModel>& model) {
  auto search = std::dynamic_pointer_cast<WSQVSearchAtRequestModel>(model);
  return search ? search->personTickItems().size() : 0;
}

bool QVAtPersonsSearchViewController::shouldProcessRequestModel(const std::shared_ptr<WSQVBaseRequestModel>&) {
  return !dropRequestModelResult_;
}

// Each answer replaces the rows, which also takes away the searching row.
bool QVAtPersonsSearchViewController::shouldClearDataSource(const std::shared_ptr<WSQVBaseRequestModel>&) {
  return true;
}

// Turns the searching row into the "no result" row by stopping its spinner and changing its title;
// showSearchingRow turns the spinner back on for the next search.
bool QVAtPersonsSearchViewController::fillUpEmptyDataSource() {
  FWTableRows rows(dataSource());
  rows.clear();
  auto row = searchingCellItem();
  row->setShowSpinner(false);
  row->setTitleString(std::string(kNoResult));
  rows.addCellItem(row);
  return true;
}

bool QVAtPersonsSearchViewController::shouldAddPersonTickItem(const PersonRef&) {
  return qvMentionSetHasRoom(tickedPersonsItem());
}
