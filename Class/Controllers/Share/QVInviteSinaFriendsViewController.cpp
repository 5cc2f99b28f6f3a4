/*
 * Puts together the microblog invite list, choosing between a bind tip and loaded friends by one
 * bit of the user's connected platforms. The first appearance sets up the members, external and
 * search models, then either starts loading or replaces the rows with the tip. Replies about
 * outside friends go to the base class's page builder with this list's layout options. Typed and
 * submitted searches share one search model, so neither sends a request while that model is unset.
 */
#include "Class/Controllers/Share/QVInviteSinaFriendsViewController.h"

#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"

void QVInviteSinaFriendsViewController::viewDidLoad() {
  QVInviteFriendsViewController::viewDidLoad();
  setSupportGestruePop(false);
  setPlatform(kPlatform);
}

void QVInviteSinaFriendsViewController::viewWillAppear(bool animated) {
  // Read before the base call, so the answer does not depend on what the base does to the flag.
  const bool first = isFirstDisplay();
  QVInviteFriendsViewController::viewWillAppear(animated);
  if (!first) return;
  searchBar()->setPlaceholder("搜索新浪微博好友");
  // The members model stands for all three: if it is already set, none is created here, and
  // whoever set it must supply the other two.
  if (!internalPersonRequestModel()) {
    auto members = std::make_shared<WSQVRecommendSinaInternalRequestModel>();
    members->setIncludeAlreadyFollowed(true);
    setInternalPersonRequestModel(members);
    setExternalPersonRequestModel(std::make_shared<WSQVRecommendSinaExternalRequestModel>());
    setSearchRequestModel(std::make_shared<WSQVSearchSinaExternalRequestModel>());
  }
  // A bit test, since several platforms can be connected at once: 6 & 2 gives 2 and loads, 4 & 2
  // gives 0 and shows the tip.
  if (WSQVUserSettings::getInstance()->connectedPlatform() & kPlatform) {
    displayBindCellItem(false);
    startLoadingRequestModel();
  } else {
    displayBindCellItem(true);
  }
}

void QVInviteSinaFriendsViewController::displayBindCellItem(bool show) {
  QVInviteFriendsViewController::displayBindCellItem(show);
  if (!show) return;
  bindCellItem()->setButtonTitle(std::string("立即绑定"));
  bindCellItem()->setTipLabelTitle(std::string("绑定新浪微博，邀请更多好友"));
  // Clearing first leaves the tip as the sole row. Hiding returns earlier, so it removes no rows
  // here.
  FWTableRows rows(personDataSource());
  rows.clear();
  rows.addCellItem(bindCellItem());
  tableView()->reloadData();
}

void QVInviteSinaFriendsViewController::bindCallback() {
  // The members' stored reply only.
  if (const auto& members = internalPersonRequestModel()) {
    // The flag and delegate are set before loading, so a reply delivered during the call already
    // finds both in place.
    setInternalRequestHasAlreayGetResult(false);
    members->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
    members->loadLocalData();
  }
}

void QVInviteSinaFriendsViewController::processExternalPersonRequestDidGetResult(
    const std::shared_ptr<WSQVBaseRequestModel>& model, const fnd::Value&) {
  // A model of another type casts to null and is ignored; the page is built from the model, not
  // from the results argument.
  if (auto external = std::dynamic_pointer_cast<WSQVExternalPersonsRequestModel>(model))
    processExternalFriendsPage(
        external,
        {.topSpacerUnlessPlaceholderFirst = true, .followedSectionOnce = true, .closingPlaceholderAlways = true});
}

void QVInviteSinaFriendsViewController::autoSearchTimerFired(const std::string& text) {
  if (!searchRequestModel()) return;
  searchRequestModel()->setKeyword(text);
  loadRequestModel(searchRequestModel(), false);
}

void QVInviteSinaFriendsViewController::searchBarSearchButtonClicked() {
  QVInviteFriendsViewController::searchBarSearchButtonClicked();
  // Tested after the base call, so the keyword is read as the base leaves it; an empty one sends
  // nothing.
  if (searchKeyword().empty() || !searchRequestModel()) return;
  searchRequestModel()->setKeyword(searchKeyword());
  loadRequestModel(searchRequestModel(), false);
}

void QVInviteSinaFriendsViewController::tableViewDidSelectCellItem(const std::shared_ptr<FWTableCellItem>& item) {
  // Toggle first, so the count includes the row just changed.
  toggleExternalPersonRow(item);
  updateInvitePersonCount();
}
