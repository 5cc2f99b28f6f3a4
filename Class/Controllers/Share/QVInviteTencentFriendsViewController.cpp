/*
 * Runs the QQ friends' invite list on the hooks of the base class. The first appearance creates
 * the request models and tests the connected-platform bit, which decides between loading and a
 * lone bind tip. External replies are laid out by the base's page builder with its default
 * options, and a tapped row is toggled before the invite count is refreshed. Both search paths set
 * the keyword on the same model before loading it.
 */
#include "Class/Controllers/Share/QVInviteTencentFriendsViewController.h"

#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"

void QVInviteTencentFriendsViewController::viewDidLoad() {
  QVInviteFriendsViewController::viewDidLoad();
  setSupportGestruePop(false);
  setPlatform(kPlatform);
}

void QVInviteTencentFriendsViewController::viewWillAppear(bool animated) {
  // Taken before the base call for a stable answer; later appearances stop below and neither
  // rebuild the models nor start a load.
  const bool first = isFirstDisplay();
  QVInviteFriendsViewController::viewWillAppear(animated);
  if (!first) return;
  searchBar()->setPlaceholder("搜索腾讯微博好友");
  // Guards the three models as a group, so models already in use are not replaced. Without a
  // search model, both search methods return before sending a request.
  if (!internalPersonRequestModel()) {
    auto members = std::make_shared<WSQVRecommendQQWeiboInternalRequestModel>();
    members->setIncludeAlreadyFollowed(true);
    setInternalPersonRequestModel(members);
    setExternalPersonRequestModel(std::make_shared<WSQVRecommendQQWeiboExternalRequestModel>());
    setSearchRequestModel(std::make_shared<WSQVSearchQQWeiboExternalRequestModel>());
  }
  // Masks out the other platforms: 5 & 4 gives 4 and loads, 2 & 4 gives 0 and shows the tip.
  if (WSQVUserSettings::getInstance()->connectedPlatform() & kPlatform) {
    displayBindCellItem(false);
    startLoadingRequestModel();
  } else {
    displayBindCellItem(true);
  }
}

void QVInviteTencentFriendsViewController::displayBindCellItem(bool show) {
  QVInviteFriendsViewController::displayBindCellItem(show);
  if (!show) return;
  bindCellItem()->setButtonTitle(std::string("立即绑定"));
  bindCellItem()->setTipLabelTitle(std::string("绑定QQ帐号，邀请更多好友"));
  // The tip replaces whatever rows were there, and the reload must follow the edit for the table
  // to show it.
  FWTableRows rows(personDataSource());
  rows.clear();
  rows.addCellItem(bindCellItem());
  tableView()->reloadData();
}

void QVInviteTencentFriendsViewController::processExternalPersonRequestDidGetResult(
    const std::shared_ptr<WSQVBaseRequestModel>& model, const fnd::Value&) {
  if (auto external = std::dynamic_pointer_cast<WSQVExternalPersonsRequestModel>(model))
    processExternalFriendsPage(external, {});
}

void QVInviteTencentFriendsViewController::autoSearchTimerFired(const std::string& text) {
  // The timer can fire before the first appearance has created the model; there is nothing to load
  // then.
  if (!searchRequestModel()) return;
  searchRequestModel()->setKeyword(text);
  loadRequestModel(searchRequestModel(), false);
}

void QVInviteTencentFriendsViewController::searchBarSearchButtonClicked() {
  QVInviteFriendsViewController::searchBarSearchButtonClicked();
  // The base handles the click first; an empty keyword then ends the search without a request.
  if (searchKeyword().empty() || !searchRequestModel()) return;
  searchRequestModel()->setKeyword(searchKeyword());
  loadRequestModel(searchRequestModel(), false);
}

void QVInviteTencentFriendsViewController::tableViewDidSelectCellItem(const std::shared_ptr<FWTableCellItem>& item) {
  // The order matters: the count is refreshed from the selection after the toggle.
  toggleExternalPersonRow(item);
  updateInvitePersonCount();
}
