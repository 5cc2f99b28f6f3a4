/*
 * Shows two fixed rows whose tick is always derived from the configPMState of the shared
 * WSQVUserSettings, never stored in the rows alone. A tap changes that state first, redraws the
 * tick from it, then sends the write; the two web service callbacks finish the exchange.
 * lastPMState_ carries the earlier state from the tap to the failure callback.
 */
#include "Class/Controllers/Messages/QVPMSettingsViewController.h"

#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+VyUI.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/NavigationController.h"

namespace {

// The order matters: a row's index plus one is its state, so index 0 stands for 1 and index 1 for
// 2.
constexpr const char* kRowTitles[] = {"允许所有人给我发聊天", "只允许我关注的人给我发聊天"};

}  // namespace

void QVPMSettingsViewController::viewDidLoad() {
  QVSettingsViewController::viewDidLoad();
  setTitle("聊天设置");
  tableView()->setDragDownRefresh(false);
  tableView()->setScrollEnabled(false);
  for (const char* title : kRowTitles) {
    // No operation: choosing is the screen's own.
    auto row = addDefaultCellItemWithTitleRawObject(title, "");
    row->setRawObject(fnd::Value());
  }
  setCellTick();
}

void QVPMSettingsViewController::viewDidDisappear(bool animated) {
  QVSettingsViewController::viewDidDisappear(animated);
  // Leaving the screen while a write is still running would otherwise keep the progress HUD up.
  UIAlertViewVyUI::HUDAlertDismiss();
}

void QVPMSettingsViewController::setCellTick() {
  const uint64_t state = WSQVUserSettings::getInstance()->configPMState();
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(rows.cellItemForRow(i));
    if (!row) continue;
    // With state 2, the row at index 1 is ticked and index 0 loses its tick; state 0 matches
    // neither.
    const bool ticked = state == i + 1;
    row->setCellAccessoryType(ticked ? 1 : 0);
    row->setAccessoryThemeUIType(std::string(ticked ? kTickThemeType : ""));
  }
  tableView()->reloadData();
}

void QVPMSettingsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVSettingsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  if (path.row < 0 || path.row >= static_cast<long>(std::size(kRowTitles))) return;
  auto settings = WSQVUserSettings::getInstance();
  const uint64_t chosen = static_cast<uint64_t>(path.row) + 1;
  // Taken before the new state overwrites it, since a refusal restores this value.
  lastPMState_ = settings->configPMState();
  settings->setConfigPMState(chosen);
  // A tap on the row already in force ends here, with no HUD and no request.
  if (lastPMState_ == chosen) return;
  UIAlertViewVyUI::postHUDAlertWithMessage("");
  setCellTick();
  changeSwitchConfigKeyCellItemIntValue(kConfigKey, item, static_cast<int64_t>(chosen));
}

void QVPMSettingsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                               const fnd::Value& results) {
  QVSettingsViewController::webServiceCallerDidGetResults(caller, results);
  // Results of other requests go to the base class only; just the settings write may close the HUD
  // and the screen.
  if (!std::dynamic_pointer_cast<WSQVUserConfigWriteRequestModel>(caller)) return;
  UIAlertViewVyUI::HUDAlertDismiss();
  UIAlertViewRUXI::postAlertWithMessage("更改成功");
  if (auto navigation = navigationController()) navigation->popViewController(true);
}

void QVPMSettingsViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVSettingsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (!std::dynamic_pointer_cast<WSQVUserConfigWriteRequestModel>(caller)) return;
  UIAlertViewVyUI::HUDAlertDismiss();
  // The state goes back before setCellTick, which reads it to choose the row.
  WSQVUserSettings::getInstance()->setConfigPMState(lastPMState_);
  setCellTick();
}
