// QVPlaylistAutoPlaySettingsViewController: the "自动播放" screen: one row per
// continuous-play mode, the stored one ticked; choosing a row stores it and
// goes back.
//
// QVPlaylistSleepModeSettingsViewController: the "睡眠定时器" screen, the same
// for the sleep modes (0 to 6); it counts its opening in the usage statistics
// and closes itself (it is presented) after a choice.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Settings/QVSettingsViewController.h"

class QVPlaylistAutoPlaySettingsViewController : public QVSettingsViewController {
 public:
  static constexpr unsigned long kModeCount = 3;
  RUXI_CLASS(QVPlaylistAutoPlaySettingsViewController, QVSettingsViewController)
  void viewDidLoad() override;
  // The tick on the stored mode's row only.
  void setCellTick();
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
};

class QVPlaylistSleepModeSettingsViewController : public QVSettingsViewController {
 public:
  static constexpr unsigned long kModeCount = 7;
  RUXI_CLASS(QVPlaylistSleepModeSettingsViewController, QVSettingsViewController)
  void viewDidLoad() override;
  void setCellTick();
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
};
