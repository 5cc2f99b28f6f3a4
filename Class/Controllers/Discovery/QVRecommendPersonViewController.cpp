/*
 * Shows two people lists in turn, then follows everybody still chosen in one request before
 * opening the main tabs. viewDidLoad starts the inviters request; its reply or failure hands over
 * to the internal recommendations, whose rows go below. The base list calls the hooks here to
 * build rows, and they fill inviterIds_, which keeps repeats out of the second list, and
 * personItemsToFollow_, which the done button counts and sends. If nothing is listed in the end,
 * processToNextStep moves on by itself, but only once viewDidAppear has run. Replies are told
 * apart by comparing request model pointers.
 */
#include "Class/Controllers/Discovery/QVRecommendPersonViewController.h"

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"

namespace {

// A row the list framework adds after the people: the loading, load-more and filler rows.
bool isTrailingFrameworkRow(const std::shared_ptr<FWTableCellItem>& row) {
  // A null row fails all three casts and so counts as an ordinary row, which stops the trimming
  // loop.
  return std::dynamic_pointer_cast<FWTableLoadingCellItem>(row) ||
         std::dynamic_pointer_cast<FWTableMoreCellItem>(row) ||
         std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(row);
}

}  // namespace

QVRecommendPersonViewController::QVRecommendPersonViewController() = default;

QVRecommendPersonViewController::~QVRecommendPersonViewController() = default;

// Made on first use. The delegate comes from weak_from_this, so the first call must wait until a
// shared_ptr owns this controller; before that the delegate would be null, and the kept model
// would stay without one.
const std::shared_ptr<WSQVRecommendInvitersRequestModel>& QVRecommendPersonViewController::invitersRequestModel() {
  if (!invitersRequestModel_) {
    invitersRequestModel_ = std::make_shared<WSQVRecommendInvitersRequestModel>();
    invitersRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return invitersRequestModel_;
}

const std::shared_ptr<WSQVRecommendInternalRequestModel>&
QVRecommendPersonViewController::internalRecommendRequestModel() {
  if (!internalRecommendRequestModel_) {
    internalRecommendRequestModel_ = std::make_shared<WSQVRecommendInternalRequestModel>();
    internalRecommendRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
    // The id is nullopt when the account has no person item; switchToInternalRecommendations sets
    // it again before loading.
    auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
    internalRecommendRequestModel_->setPersonId(me ? me->qvId() : std::nullopt);
  }
  return internalRecommendRequestModel_;
}

const std::shared_ptr<WSQVFollowPersonRequestModel>& QVRecommendPersonViewController::followAllRequestModel() {
  if (!followAllRequestModel_) {
    followAllRequestModel_ = std::make_shared<WSQVFollowPersonRequestModel>();
    followAllRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return followAllRequestModel_;
}

// Compares with the member, not the accessor, so asking does not create the model. Without the
// null check, a null model would equal a member that is not made yet.
bool QVRecommendPersonViewController::isInviters(const std::shared_ptr<WSQVRelationsRequestModel>& model) const {
  return model && model == invitersRequestModel_;
}

bool QVRecommendPersonViewController::isInternal(const std::shared_ptr<WSQVRelationsRequestModel>& model) const {
  return model && model == internalRecommendRequestModel_;
}

// ---- The screen ------------------------------------------------------------------------------------

void QVRecommendPersonViewController::viewDidLoad() {
  QVPersonsViewController::viewDidLoad();
  setTitle(fnd::localizedString(kTitle));
  // Together with the placeholder in the left slot below, this leaves the done button as the way
  // off the screen.
  setSupportGestruePop(false);
  setShouldNotUseCachedData(true);
  tableView()->emptyCellItem()->setTipString(std::string());
  auto target = std::static_pointer_cast<fnd::Object>(shared_from_this());
  setRightBarButtonItem(UIBarButtonItemQVTheme::initWithTitleTargetAction(
                            fnd::localizedString(kDoneTitle),
                            {target, "nextButtonPressed",
                             fnd::guard(this, [](QVRecommendPersonViewController& self,
                                                 const fnd::ObjectRef&) { self.nextButtonPressed(); })}),
                        false);
  setLeftBarButtonItem(UIBarButtonItemQVTheme::placeHolderButtonItem(), false);
  // Must come before the load: webServiceCallerDidGetResults moves on to the second list only if
  // the replying model is the list's current one.
  setRequestModel(invitersRequestModel());
  invitersRequestModel()->loadLocalData();
}

void QVRecommendPersonViewController::viewDidAppear(bool animated) {
  QVPersonsViewController::viewDidAppear(animated);
  // Only the first appearance counts; coming back to the screen does not start the automatic step
  // again.
  if (viewAppeared_) return;
  // Set before the call below, because processToNextStep does nothing but return true while this
  // is false.
  viewAppeared_ = true;
  if (shouldProcessToNextStep_) shouldProcessToNextStep_ = processToNextStep();
}

void QVRecommendPersonViewController::viewWillDisappear(bool animated) {
  QVPersonsViewController::viewWillDisappear(animated);
  // Keeps the progress display from staying up over the next screen.
  ui::ProgressHUD::dismiss();
}

void QVRecommendPersonViewController::cancelAppRequests() {
  QVPersonsViewController::cancelAppRequests();
  // Tests the members directly, since the accessors would create models just to cancel them.
  if (internalRecommendRequestModel_) internalRecommendRequestModel_->clearDelegateAndCancel();
  if (invitersRequestModel_) invitersRequestModel_->clearDelegateAndCancel();
  if (followAllRequestModel_) followAllRequestModel_->clearDelegateAndCancel();
  ui::ProgressHUD::dismiss();
}

// ---- Replies ----------------------------------------------------------------------------------------

void QVRecommendPersonViewController::switchToInternalRecommendations(bool fromNetwork) {
  // Makes the second request the list's current one and starts it: a full load after the inviters
  // request failed, a local read after it succeeded. Because the current model changes here, a
  // further inviters reply no longer passes the test in webServiceCallerDidGetResults.
  const auto& internal = internalRecommendRequestModel();
  setRequestModel(internal);
  // The list's setter names the list's person; this request names the user.
  auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
  internal->setPersonId(me ? me->qvId() : std::nullopt);
  if (fromNetwork) {
    internal->load();
  } else {
    internal->loadLocalData();
  }
}

void QVRecommendPersonViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  ui::ProgressHUD::dismiss();
  // The follow reply is handled here and not passed to the base, as it carries no rows. The user's
  // count grows by the number of people sent: with 10 followed before and 3 sent, it becomes 13.
  if (followAllRequestModel_ && caller == followAllRequestModel_) {
    // The request marked the people followed.
    if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem())
      me->setFollowingCount(me->followingCount() + static_cast<int64_t>(followAllRequestModel_->personItems().size()));
    pushRootViewController();
    return;
  }
  auto model = std::dynamic_pointer_cast<WSQVRelationsRequestModel>(caller);
  // Worked out before the base call and used after it, so the answer reflects the list's model at
  // the time the reply came in.
  const bool inviters = isInviters(model) && model == requestModel();
  // The base takes in the inviters first; switching models before this would hand it a reply from
  // a model that is no longer current.
  QVPersonsViewController::webServiceCallerDidGetResults(caller, results);
  if (inviters) {
    switchToInternalRecommendations(false);
    adjustRightButtonButtonItem();
  }
}

void QVRecommendPersonViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  ui::ProgressHUD::dismiss();
  if (followAllRequestModel_ && caller == followAllRequestModel_) {
    // The request base has shown the error; the next tap goes on without following.
    QVPersonsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
    auto target = std::static_pointer_cast<fnd::Object>(shared_from_this());
    auto button = UIBarButtonItemQVTheme::initWithTitleTargetAction(
        fnd::localizedString(kDoneTitle), {target, "nextButtonPressed",
                                           fnd::guard(this, [](QVRecommendPersonViewController& self,
                                                               const fnd::ObjectRef&) { self.nextButtonPressed(); })});
    // readyToDisappearThisView disabled the old button while the request ran, so a fresh enabled
    // one is needed to let the user go on.
    button->setEnabled(true);
    setRightBarButtonItem(button, true);
    return;
  }
  auto model = std::dynamic_pointer_cast<WSQVRelationsRequestModel>(caller);
  QVPersonsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // A failed first list does not end the screen; the second is still tried. Only when that fails
  // too is the automatic step considered, and it stays put if inviters are already listed.
  if (isInviters(model)) {
    switchToInternalRecommendations(true);
  } else if (isInternal(model)) {
    shouldProcessToNextStep_ = processToNextStep();
  }
}

// ---- Rows ----------------------------------------------------------------------------------------------

bool QVRecommendPersonViewController::dataSourceShouldClearWithRequestModel(
    const std::shared_ptr<WSQVRelationsRequestModel>& model) {
  // Only the inviters replace what is listed. Internal recommendations return false, so they are
  // added below the inviters.
  return isInviters(model);
}

void QVRecommendPersonViewController::personCellItemsWillHandleWithRequestModelWithDataSource(
    const std::shared_ptr<WSQVRelationsRequestModel>& model, fnd::Array& dataSource) {
  // A further page belongs under the title already there, and an empty reply needs none. The title
  // goes in before the rows are filtered, so
  // personCellItemsDidAddIntoDataSourceWithRequestModelCellItems may have to take it out again.
  if (!model || model->isLoadingMore() || model->relationItems().empty()) return;
  const char* title = isInviters(model) ? kInvitersTitle : kInternalTitle;
  auto header = QVGroupTableHeaderCellItem::itemWithTitle(fnd::localizedString(title));
  dataSource.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(header)));
}

std::shared_ptr<QVPersonCellItem> QVRecommendPersonViewController::personCellItemWithRequestModelRelationItem(
    const std::shared_ptr<WSQVRelationsRequestModel>& model, const std::shared_ptr<QVRelationItem>& relation) {
  auto person = relation ? relation->personItem() : nullptr;
  if (!person) return nullptr;
  auto row = makePersonCellItem();
  row->initWithRelationItemUiType(relation, 0);
  row->setCellWidth(tableView()->bounds().width());
  // Preselects the person in the item only; no follow request is sent until the done button is
  // pressed.
  person->setFollowed(true);
  row->setSelectable(false);
  // Remembered for the later internal list, which skips these ids. This works because the inviters
  // are handled first.
  if (isInviters(model) && person->qvId()) inviterIds_.insert(*person->qvId());
  return row;
}

bool QVRecommendPersonViewController::personCellItemShouldAddWithRequestModelPersonCellItemRelationItem(
    const std::shared_ptr<WSQVRelationsRequestModel>& model, const std::shared_ptr<QVPersonCellItem>&,
    const std::shared_ptr<QVRelationItem>& relation) {
  auto person = relation ? relation->personItem() : nullptr;
  if (!person) return false;
  // The case is ignored, so "Mobile" is checked like "mobile"; other connect types skip the
  // address book.
  if (relation->connectType() && fnd::caseInsensitiveEquals(*relation->connectType(), "mobile")) {
    // A phone-book friend is shown only when the address book names the number.
    if (!person->mobile() || !QVAddressBookManager::getInstance()->addressPersonNameWithPhoneNumber(*person->mobile()))
      return false;
  }
  // A person without an id cannot be matched against the inviters and is kept.
  if (isInternal(model) && person->qvId() && inviterIds_.count(*person->qvId())) return false;
  return true;
}

void QVRecommendPersonViewController::personCellItemsDidAddIntoDataSourceWithRequestModelCellItems(
    fnd::Array& dataSource, const std::shared_ptr<WSQVRelationsRequestModel>& model,
    const std::vector<std::shared_ptr<QVPersonCellItem>>& rows) {
  // With no row added, the section title has to go, but framework rows may stand after it. From
  // title, loading row, the loop drops the loading row and the next test drops the title; if a
  // person row comes last instead, it stays.
  if (rows.empty()) {
    while (!dataSource.empty() && isTrailingFrameworkRow(FWCellItemOf(dataSource.back()))) dataSource.pop_back();
    if (!dataSource.empty() && std::dynamic_pointer_cast<QVGroupTableHeaderCellItem>(FWCellItemOf(dataSource.back())))
      dataSource.pop_back();
  }
  // The set holds pointers, so the same person object added twice counts once.
  for (const auto& row : rows)
    if (row->personItem()) personItemsToFollow_.insert(row->personItem());
  adjustRightButtonButtonItem();
  // Only the internal list decides, because an empty inviters list still has a second one to come.
  if (isInternal(model)) shouldProcessToNextStep_ = processToNextStep();
}

bool QVRecommendPersonViewController::shouldOnlyUseLocalDataWithRequestModel(
    const std::shared_ptr<WSQVRelationsRequestModel>& model) {
  return isInviters(model) || isInternal(model);
}

void QVRecommendPersonViewController::personFollowDidSucceedWithPersonItem(const std::shared_ptr<QVPersonItem>& person,
                                                                           bool followed) {
  if (!person) return;
  if (followed) {
    // Keeps the chosen set in step with the row's follow button, so someone unfollowed here is
    // left out of the final request.
    personItemsToFollow_.insert(person);
  } else {
    personItemsToFollow_.erase(person);
  }
  adjustRightButtonButtonItem();
}

// ---- Going on -------------------------------------------------------------------------------------------

void QVRecommendPersonViewController::adjustRightButtonButtonItem() {
  // Rebuilds the button with the current count: 3 chosen people give "完成(3)", none gives plain
  // "完成".
  const size_t n = personItemsToFollow_.size();
  const std::string title =
      n > 0 ? fnd::format("%@(%lu)", fnd::localizedString(kDoneTitle), static_cast<unsigned long>(n))
            : fnd::localizedString(kDoneTitle);
  auto target = std::static_pointer_cast<fnd::Object>(shared_from_this());
  setRightBarButtonItem(UIBarButtonItemQVTheme::initWithDoneTitleTargetAction(
                            title, {target, "nextButtonPressed",
                                    fnd::guard(this, [](QVRecommendPersonViewController& self,
                                                        const fnd::ObjectRef&) { self.nextButtonPressed(); })}),
                        true);
}

void QVRecommendPersonViewController::nextButtonPressed() { readyToDisappearThisView(); }

void QVRecommendPersonViewController::readyToDisappearThisView() {
  // The follow model doubles as a record of the attempt: its people are set just before sending
  // and not cleared here, so a non-empty list means the request already went out.
  const auto& followAll = followAllRequestModel();
  // Sent before (and failed): go on without following.
  if (!followAll->personItems().empty()) {
    pushRootViewController();
    return;
  }
  if (personItemsToFollow_.empty()) {
    pushRootViewController();
    return;
  }
  // Copies the set as it is now; the success reply later counts these people, not the live set.
  followAll->setPersonItems({personItemsToFollow_.begin(), personItemsToFollow_.end()});
  followAll->load();
  // Prevents a second tap while the request runs, which would take the branch above and leave
  // before the reply.
  if (auto right = navigationItem()->rightBarButtonItem()) right->setEnabled(false);
  ui::ProgressHUD::show();
}

void QVRecommendPersonViewController::pushRootViewController() {
  pushMainTabsOnto(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}

void QVRecommendPersonViewController::pushMainTabsOnto(const std::shared_ptr<ui::ViewController>& screen) {
  QVCheckLoginManager::getInstance()->loginDismissWithAnimatedNormalBlock(
      true, fnd::guard(screen, [](ui::ViewController& self) {
        auto tabs = QVMainTabViewController::make();
        AppDelegate::sharedAppDelegate()->setMainTabViewController(tabs);
        if (auto nav = self.navigationController()) nav->pushViewController(tabs, true);
      }));
  ui::ProgressHUD::dismiss();
}

// Returns whether the step is still pending, and callers store that in shouldProcessToNextStep_.
// If an empty second list arrives before the screen appears, this returns true; viewDidAppear then
// calls again, the tip row is added, the screen moves on and the result is false.
bool QVRecommendPersonViewController::processToNextStep() {
  if (!dataSource()->empty()) return true;
  if (!viewAppeared_) return true;
  rows().addCellItem(FWTableEmptyCellItem::itemWithTipString(fnd::localizedString(kEmptyTip)));
  tableView()->reloadData();
  // With nobody chosen, this goes straight to the main tabs without a follow request.
  nextButtonPressed();
  return false;
}
