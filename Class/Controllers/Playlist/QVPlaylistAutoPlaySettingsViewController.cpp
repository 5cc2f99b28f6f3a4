/*
 * Runs two choice screens, for continuous play and the sleep timer, on the same pair of helpers.
 * playModeAddRows makes one row per mode, in mode order, and playModeTickRows marks the current
 * one, so a row's index doubles as its mode number. The playlist of QVTFeedPlayer holds the
 * choice: a tap writes it there, setCellTick reads it back, and the screen closes.
 */
#include "Class/Controllers/Playlist/QVPlaylistAutoPlaySettingsViewController.h"

#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/NavigationController.h"

namespace {

constexpr const char* kPlayModeTickTheme = "|Root|TableView|TickAccessoryImageView";

// The tick on the row of the mode, none on the others.
void playModeTickRows(QVSettingsViewController& screen, unsigned long mode) {
  auto rows = screen.rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(rows.cellItemForRow(i));
    // A row of another kind is skipped but still counted in i, so the numbering of the rows after
    // it does not shift.
    if (!row) continue;
    const bool ticked = i == mode;
    // Both branches write, so the tick of the earlier choice is cleared: going from mode 0 to 2
    // resets row 0 and marks row 2.
    row->setCellAccessoryType(ticked ? 1 : 0);
    row->setAccessoryThemeUIType(std::string(ticked ? kPlayModeTickTheme : ""));
  }
  // The changes above touch only the items; the reload carries them to the cells.
  screen.tableView()->reloadData();
}

// The title function is called with each mode from 0 to count - 1, and a mode without a title gets
// an empty one. Adding a mode means raising the screen's kModeCount, which also bounds the
// accepted taps.
void playModeAddRows(QVSettingsViewController& screen, unsigned long count,
                     std::optional<std::string> (*title)(unsigned long)) {
  for (unsigned long mode = 0; mode < count; ++mode) {
    // No operation: choosing is the screen's own.
    auto row = screen.addDefaultCellItemWithTitleRawObject(title(mode).value_or(""), "");
    row->setRawObject(fnd::Value());
  }
  screen.tableView()->setDragDownRefresh(false);
  screen.tableView()->setScrollEnabled(false);
}

}  // namespace

// ---- Continuous play ----

void QVPlaylistAutoPlaySettingsViewController::viewDidLoad() {
  QVSettingsViewController::viewDidLoad();
  setTitle(fnd::localizedString("自动播放"));
  playModeAddRows(*this, kModeCount, &QVPlaylist::stringDescriptionWithAutoPlayMode);
  // Comes after the rows are added, since the tick is set on existing rows.
  setCellTick();
}

void QVPlaylistAutoPlaySettingsViewController::setCellTick() {
  playModeTickRows(*this, QVTFeedPlayer::getInstance()->playlist()->playlistAutoPlayMode());
}

void QVPlaylistAutoPlaySettingsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVSettingsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  // The sign is tested before the cast to unsigned; with three modes, rows 0 to 2 pass and row 3
  // is ignored.
  if (path.row < 0 || static_cast<unsigned long>(path.row) >= kModeCount) return;
  QVTFeedPlayer::getInstance()->playlist()->setPlaylistAutoPlayMode(static_cast<unsigned long>(path.row));
  // Must follow the store, because setCellTick reads the mode from the playlist and not from the
  // tapped path.
  setCellTick();
  if (auto nav = navigationController()) nav->popViewController(true);
}

// ---- Sleep timer ----

void QVPlaylistSleepModeSettingsViewController::viewDidLoad() {
  QVSettingsViewController::viewDidLoad();
  setTitle(fnd::localizedString("睡眠定时器"));
  playModeAddRows(*this, kModeCount, &QVPlaylist::stringDescriptionWithSleepMode);
  setCellTick();
  FWStat::getInstance()->addStatObjectForType(fnd::Value("audioSleepButtonPressedCount"), 14);
}

void QVPlaylistSleepModeSettingsViewController::setCellTick() {
  playModeTickRows(*this, QVTFeedPlayer::getInstance()->playlist()->playlistSleepMode());
}

void QVPlaylistSleepModeSettingsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVSettingsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  // Seven modes, so rows 0 to 6 are accepted.
  if (path.row < 0 || static_cast<unsigned long>(path.row) >= kModeCount) return;
  QVTFeedPlayer::getInstance()->playlist()->setPlaylistSleepMode(static_cast<unsigned long>(path.row));
  setCellTick();
  dismissViewController(true);
}
