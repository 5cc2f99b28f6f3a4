/*
 * Runs the category picking from the first load to the next screen. The first appearance starts
 * two independent lines of requests: one fills the grid, the other asks for inviters and then
 * internal recommendations to settle whether there are people to suggest. Each press on a tile
 * updates the picked categories, from which the people and channel lists are rebuilt. Going on
 * sends both lists, but only the end of the follow request, good or bad, decides which screen
 * comes next.
 */
#include "Class/Controllers/Discovery/QVRecommendCategoryListViewController.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "Class/Controllers/Discovery/QVClassesRecommendLabelCellItem.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryCell.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryCellItem.h"
#include "Class/Controllers/Discovery/QVRecommendPersonViewController.h"
#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"

namespace {

// Ties the selector name the cell reports to categoryButtonPressedWithInfo. The registration is
// per class name, so call_once keeps it to a single run however many screens are created.
void registerCategoryListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(QVRecommendCategoryListViewController::staticClassName()),
                                    QVRecommendCategoryCell::kCategoryButtonPressed,
                                    [](fnd::Object& receiver, const fnd::Array& args) {
                                      if (auto* list = dynamic_cast<QVRecommendCategoryListViewController*>(&receiver))
                                        list->categoryButtonPressedWithInfo(args.empty() ? fnd::Value() : args[0]);
                                      return fnd::Value();
                                    });
  });
}

// A custom-view item's button follows the item's state.
void setBarItemEnabled(ui::BarButtonItem& item, bool enabled) {
  item.setEnabled(enabled);
  if (const auto& holder = item.customView())
    for (const auto& subview : holder->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Control>(subview)) button->setEnabled(enabled);
}

// Gives the list as a request delegate. Locking weak_from_this yields null when no shared_ptr owns
// the list, where shared_from_this would throw, so the request accessors need an owned controller
// to get a usable delegate.
std::shared_ptr<WebServiceCallerDeletage> callerOf(QVRecommendCategoryListViewController& list) {
  return std::dynamic_pointer_cast<WebServiceCallerDeletage>(list.weak_from_this().lock());
}

}  // namespace

QVRecommendCategoryListViewController::QVRecommendCategoryListViewController() {
  registerCategoryListSelectors();
  // Goes with the placeholder left button set in viewWillAppear: neither the swipe nor a back
  // button leads out of this screen.
  setSupportGestruePop(false);
}

QVRecommendCategoryListViewController::~QVRecommendCategoryListViewController() = default;

// ---- Requests -------------------------------------------------------------------------------------

const std::shared_ptr<WSQVRecommendUserReg51RequestModel>&
QVRecommendCategoryListViewController::regRecommendRequestModel() {
  // The request accessors create their model on first use and return the same one afterwards. The
  // reply handlers rely on this, as they recognise a reply by comparing the caller with the stored
  // pointer.
  if (!regRecommendRequestModel_) {
    regRecommendRequestModel_ = std::make_shared<WSQVRecommendUserReg51RequestModel>();
    regRecommendRequestModel_->setDelegate(callerOf(*this));
  }
  return regRecommendRequestModel_;
}

const std::shared_ptr<WSQVRecommendInvitersRequestModel>&
QVRecommendCategoryListViewController::invitersRequestModel() {
  if (!invitersRequestModel_) {
    invitersRequestModel_ = std::make_shared<WSQVRecommendInvitersRequestModel>();
    invitersRequestModel_->setDelegate(callerOf(*this));
  }
  return invitersRequestModel_;
}

const std::shared_ptr<WSQVRecommendInternalRequestModel>&
QVRecommendCategoryListViewController::internalRecommendRequestModel() {
  if (!internalRecommendRequestModel_) {
    internalRecommendRequestModel_ = std::make_shared<WSQVRecommendInternalRequestModel>();
    internalRecommendRequestModel_->setDelegate(callerOf(*this));
    // The user's id is read once, when the model is created; without an account person the request
    // carries no id.
    auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
    internalRecommendRequestModel_->setPersonId(me ? me->qvId() : std::nullopt);
  }
  return internalRecommendRequestModel_;
}

const std::shared_ptr<WSQVFollowPersonRequestModel>& QVRecommendCategoryListViewController::followAllRequestModel() {
  if (!followAllRequestModel_) {
    followAllRequestModel_ = std::make_shared<WSQVFollowPersonRequestModel>();
    followAllRequestModel_->setDelegate(callerOf(*this));
    // No error is displayed for a failed follow, since followAllDidEnd takes the user onward in
    // that case too.
    followAllRequestModel_->setDisplayErrorInfo(false);
  }
  return followAllRequestModel_;
}

const std::shared_ptr<WSQVTagSubscribeEnhanceRequestModel>&
QVRecommendCategoryListViewController::tagSubscribeRequestModel() {
  if (!tagSubscribeRequestModel_) {
    tagSubscribeRequestModel_ = std::make_shared<WSQVTagSubscribeEnhanceRequestModel>();
    tagSubscribeRequestModel_->setDelegate(callerOf(*this));
    // Neither reply handler has a branch for this request, so its outcome changes nothing in the
    // flow of this screen.
    tagSubscribeRequestModel_->setDisplayErrorInfo(false);
  }
  return tagSubscribeRequestModel_;
}

// ---- The screen ------------------------------------------------------------------------------------

void QVRecommendCategoryListViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setTitle(fnd::localizedString(kTitle));
  tableView()->setDragDownRefresh(false);
  // Registration mode starts with the button disabled, later mode with it enabled. setFromRegister
  // therefore has to be called before the view loads.
  resetRightButton(!fromRegister_);
}

void QVRecommendCategoryListViewController::viewWillAppear(bool animated) {
  // Read before the base class runs, so that the test below reflects the state before this
  // appearance.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  // No way back.
  setLeftBarButtonItem(UIBarButtonItemQVTheme::placeHolderButtonItem(), false);
  ui::ProgressHUD::dismiss();
  // Later appearances don't start the requests again from here, which keeps the rows and picks
  // when the user comes back.
  if (!first) return;
  loadRequestModel(regRecommendRequestModel());
  invitersRequestModel()->load();
}

void QVRecommendCategoryListViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  // A reload asks for the categories only; the inviters and internal recommendations are not
  // requested again.
  loadRequestModel(regRecommendRequestModel());
}

// Tests the stored pointers instead of calling the accessors, which would create models merely to
// cancel them. The category request is saved first, while it can still be seen as in progress.
void QVRecommendCategoryListViewController::cancelAppRequests() {
  // A category list still loading loads again when the screen shows again.
  if (regRecommendRequestModel_ && regRecommendRequestModel_->inProgress())
    saveRequestModel(std::static_pointer_cast<fnd::Object>(regRecommendRequestModel_));
  QVListTableViewController::cancelAppRequests();
  if (regRecommendRequestModel_) regRecommendRequestModel_->clearDelegateAndCancel();
  if (followAllRequestModel_) followAllRequestModel_->clearDelegateAndCancel();
  if (invitersRequestModel_) invitersRequestModel_->clearDelegateAndCancel();
  if (internalRecommendRequestModel_) internalRecommendRequestModel_->clearDelegateAndCancel();
  // Subscribing the channels runs on.
}

void QVRecommendCategoryListViewController::resetRightButton(bool enabled) {
  // Builds a new button item each time, because the title carries the count: three picks in
  // registration mode give "下一步(3)", none gives the bare title. The caller decides whether it is
  // enabled.
  std::string title = fnd::localizedString(fromRegister_ ? kNextTitle : kDoneTitle);
  if (selectedCount_ > 0) title = fnd::format("%@(%lu)", title, selectedCount_);
  auto target = std::static_pointer_cast<fnd::Object>(shared_from_this());
  auto item = UIBarButtonItemQVTheme::initWithNextTitleTargetAction(
      title,
      {target, "nextButtonPressed:", fnd::guard(this, &QVRecommendCategoryListViewController::nextButtonPressed)});
  setBarItemEnabled(*item, enabled);
  UIBarButtonItemQVTheme::setNextButtonItemEnabledTheme(*item, enabled);
  setRightBarButtonItem(item, false);
}

// ---- Replies -----------------------------------------------------------------------------------------

void QVRecommendCategoryListViewController::categoriesDidGetResults() {
  // Rebuilds the whole table from the stored reply: heading, category rows with their spacers,
  // then blank space at the bottom. Without a group in the reply, only the heading and the bottom
  // space remain. Group entries of another class are left out.
  auto rows = this->rows();
  rows.clear();
  rows.addCellItem(QVClassesRecommendLabelCellItem::initWithTitle(fnd::localizedString(kHeading)));
  std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>> categories;
  if (const auto& group = regRecommendRequestModel_->personsGroupItem())
    for (const auto& object : group->groupItems())
      if (auto category = std::dynamic_pointer_cast<QVRecommendPersonsGroupItem>(object))
        categories.push_back(category);
  // Picks survive a second reply only for the categories it still lists.
  std::erase_if(pickedCategories_, [&categories](const auto& picked) {
    return std::find(categories.begin(), categories.end(), picked) == categories.end();
  });
  for (const auto& row : QVRecommendCategoryCellItem::recommendCategoryCellItemsWithPersonsGroupItems(categories))
    rows.addCellItem(row);
  rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kBottomSpace));
  tableView()->reloadData();
  // Filling the cells asks only for local pictures, so the image pass is requested here to get the
  // others.
  delayLoadImagesForOnscreenRows();
}

void QVRecommendCategoryListViewController::webServiceCallerDidGetResults(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::Value& results) {
  ui::ProgressHUD::dismiss();
  // The category reply is handled apart from the others: it is marked as the screen's main request
  // before the base class sees it, and the rows are built after the base class is done.
  if (regRecommendRequestModel_ && caller == regRecommendRequestModel_) {
    regRecommendRequestModel_->setMainRequestForCurrentVC(true);
    QVListTableViewController::webServiceCallerDidGetResults(caller, results);
    categoriesDidGetResults();
    return;
  }
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (invitersRequestModel_ && caller == invitersRequestModel_) {
    // The internal recommendations are requested whether or not there were inviters, so the two
    // requests always run one after the other.
    shouldToRecommendPersonView_ = !invitersRequestModel_->relationItems().empty();
    internalRecommendRequestModel()->load();
  } else if (internalRecommendRequestModel_ && caller == internalRecommendRequestModel_) {
    // Either request can turn the flag on. An empty second reply must not reset it: two inviters
    // followed by no internal recommendations still leaves it true.
    if (!shouldToRecommendPersonView_)
      shouldToRecommendPersonView_ = !internalRecommendRequestModel_->relationItems().empty();
  } else if (followAllRequestModel_ && caller == followAllRequestModel_) {
    followAllDidEnd(true);
  }
}

void QVRecommendCategoryListViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  ui::ProgressHUD::dismiss();
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (regRecommendRequestModel_ && caller == regRecommendRequestModel_) {
    // The user can go on even with nothing picked.
    resetRightButton(true);
    // Rows from an earlier reply stay in place when a reload fails; the empty row is added only to
    // a table that has none.
    auto rows = this->rows();
    if (rows.isEmpty()) {
      rows.addCellItem(tableView()->emptyCellItem());
      tableView()->reloadData();
    }
  } else if (invitersRequestModel_ && caller == invitersRequestModel_) {
    // A failed inviters request doesn't break the chain. The flag keeps its value and the internal
    // recommendations can still set it.
    internalRecommendRequestModel()->load();
  } else if (followAllRequestModel_ && caller == followAllRequestModel_) {
    // The failure also leads onward, so a follow that didn't work doesn't hold the user on this
    // screen.
    followAllDidEnd(false);
  }
}

// ---- Picking --------------------------------------------------------------------------------------------

void QVRecommendCategoryListViewController::categoryButtonPressedWithInfo(const fnd::Value& info) {
  // Handles a press on a tile's check button. The info must hold the row, the cell and a numeric
  // position; if one is missing or of another type, the press is ignored.
  auto row = info["FWTableCellItem"].objectAs<QVRecommendCategoryCellItem>();
  auto cell = info["FWTableCell"].objectAs<QVRecommendCategoryCell>();
  const fnd::Value& position = info["FWTableUserInfo"];
  if (!row || !cell || !position.isNumber()) return;
  const long p = static_cast<long>(position.int64Value());
  auto tile = cell->tileWithTag(p + QVRecommendCategoryCell::kFirstTileTag);
  const auto categories = row->categories();
  // Position 1 in a row with a single category is refused here, as is a position without a tile.
  if (!tile || p < 0 || static_cast<size_t>(p) >= categories.size()) return;
  const auto& category = categories[static_cast<size_t>(p)];
  // The new state is the opposite of what the tile shows. It is stored in the category as well,
  // because fillTiles restores the check mark from there when the row is drawn again.
  const bool picked = !tile->selected();
  category->setIsSelected(picked);
  tile->setSelected(picked);
  if (picked) {
    ++selectedCount_;
    pickedCategories_.push_back(category);
  } else {
    // The count is unsigned, so decrementing it at 0 would wrap to a huge number and enable the
    // button.
    if (selectedCount_ > 0) --selectedCount_;
    std::erase(pickedCategories_, category);
  }
  rebuildSelections();
  // In registration mode one pick leaves the button disabled and the second enables it; unpicking
  // back to one disables it again.
  resetRightButton(fromRegister_ ? selectedCount_ >= kLeastPicked : true);
  tableView()->reloadData();
}

// Starts from empty lists on each change instead of removing one category's entries, which could
// drop people another pick still needs. With picks {1, 2} and {2, 3} the people are 1, 2, 3; after
// unpicking the first category they are 2, 3.
void QVRecommendCategoryListViewController::rebuildSelections() {
  selectedArray_.clear();
  selectedTagArray_.clear();
  std::set<std::string> personIds;
  // People without an id can't be matched by value, so they are told apart by object address. The
  // pointers are used only within this call, while the picked categories hold the objects.
  std::set<const QVPersonItem*> anonymous;
  std::set<std::string> tags;
  for (const auto& category : pickedCategories_) {
    for (const auto& object : category->personItems()) {
      auto person = std::dynamic_pointer_cast<QVPersonItem>(object);
      if (!person) continue;
      // insert reports true only for the first occurrence, so the first picked category that has a
      // person fixes that person's place in the list.
      const bool fresh =
          person->qvId() ? personIds.insert(*person->qvId()).second : anonymous.insert(person.get()).second;
      if (fresh) selectedArray_.push_back(person);
    }
    for (const auto& object : category->tagItems()) {
      auto tag = std::dynamic_pointer_cast<QVTagItem>(object);
      // Entries without a channel name are skipped before the duplicate check, which would
      // otherwise read an empty optional.
      if (tag && tag->tag() && tags.insert(*tag->tag()).second) selectedTagArray_.push_back(*tag->tag());
    }
  }
}

// ---- Going on ----------------------------------------------------------------------------------------------

void QVRecommendCategoryListViewController::nextButtonPressed(const fnd::ObjectRef&) {
  // Disabled before anything is sent, so a second press can't send the requests twice.
  if (auto right = navigationItem()->rightBarButtonItem()) setBarItemEnabled(*right, false);
  // Only later mode takes this exit. Registration mode sends the follow request even with an empty
  // list, as can happen after the categories failed to load and the button was enabled.
  if (!fromRegister_ && selectedArray_.empty()) {
    pushRootViewController();
    return;
  }
  const auto& follow = followAllRequestModel();
  follow->setPersonItems(selectedArray_);
  follow->load();
  // Runs alongside the follow request; the screen doesn't wait for it before moving on.
  const auto& subscribe = tagSubscribeRequestModel();
  subscribe->setTags(selectedTagArray_);
  subscribe->load();
  view()->setUserInteractionEnabled(false);
  for (const auto& subview : view()->subviews()) subview->setUserInteractionEnabled(false);
  ui::ProgressHUD::show();
  // Set when the requests are sent, not when they succeed, and only with at least two picks in
  // either mode.
  if (selectedCount_ >= kLeastPicked) WSQVUserSettings::getInstance()->setRecommendPersonIntroShown(true);
}

void QVRecommendCategoryListViewController::followAllDidEnd(bool succeeded) {
  // After a success, the recommended people open only in registration mode; after a failure, the
  // flag alone decides in both modes. The flag is read at this moment, so recommendation requests
  // that are still running count as having found nobody.
  const bool recommend = succeeded ? shouldToRecommendPersonView_ && fromRegister_ : shouldToRecommendPersonView_;
  if (!recommend) {
    pushRootViewController();
    return;
  }
  // Without a navigation controller no screen is pushed.
  if (auto nav = navigationController())
    nav->pushViewController(std::make_shared<QVRecommendPersonViewController>(), true);
}

void QVRecommendCategoryListViewController::pushRootViewController() {
  QVRecommendPersonViewController::pushMainTabsOnto(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}
