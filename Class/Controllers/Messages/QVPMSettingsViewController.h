// QVPMSettingsViewController: "聊天设置": who may send the signed-in user
// private messages, everybody (state 1) or only the people they follow (2),
// the server setting "private_message_setting". A tap on the other row ticks
// it at once and writes the setting behind the progress HUD; the service's
// acceptance toasts "更改成功" and returns to the settings list, a refusal puts
// the tick back. A state other than 1 or 2 ticks no row.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Class/Controllers/Settings/QVSettingsViewController.h"

class QVPMSettingsViewController : public QVSettingsViewController {
 public:
  static constexpr uint64_t kConfigKey = 10;
  static constexpr const char* kTickThemeType = "|Root|TableView|TickAccessoryImageView";

  QVPMSettingsViewController() = default;
  RUXI_CLASS(QVPMSettingsViewController, QVSettingsViewController)

  uint64_t lastPMState() const { return lastPMState_; }
  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;
  // Ticks the row of the current state.
  void setCellTick();
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  uint64_t lastPMState_ = 0;
};
