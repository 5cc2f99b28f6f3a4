/*
 * Builds the rows of a settings screen, runs the named operations behind them and keeps the local
 * settings in step with the server. A row's raw object decides what a touch does: a string names
 * an operation in operations_, and a number on a spinner-mode switch is a server setting's key.
 * Such a switch turns at once and sends a write, whose reply either stores the value in
 * WSQVUserSettings or turns the switch back. Each appearance also sends a read, whose reply is
 * compared with the local copies before they are changed.
 */
#include "Class/Controllers/Settings/QVSettingsViewController.h"

#include <algorithm>

#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCellItem.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/QVSwitchCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Color.h"

namespace {

// A server setting kept locally as a flag: its number and its local copy.
struct SettingsLocalFlag {
  uint64_t key;
  bool (WSQVUserSettings::*get)() const;
  void (WSQVUserSettings::*set)(bool);
};

// Key 10 is left out because its value is a number and not a flag; it goes through configPMState.
// Looking it up here gives null.
constexpr SettingsLocalFlag kSettingsLocalFlags[] = {
    {1, &WSQVUserSettings::configPushComment, &WSQVUserSettings::setConfigPushComment},
    {2, &WSQVUserSettings::configPushAt, &WSQVUserSettings::setConfigPushAt},
    {3, &WSQVUserSettings::configPushGift, &WSQVUserSettings::setConfigPushGift},
    {4, &WSQVUserSettings::configPushLike, &WSQVUserSettings::setConfigPushLike},
    {5, &WSQVUserSettings::configPushFollower, &WSQVUserSettings::setConfigPushFollower},
    {6, &WSQVUserSettings::configPushPM, &WSQVUserSettings::setConfigPushPM},
    {7, &WSQVUserSettings::configPushTag, &WSQVUserSettings::setConfigPushTag},
    {8, &WSQVUserSettings::configPushAddToAlbum, &WSQVUserSettings::setConfigPushAddToAlbum},
    {9, &WSQVUserSettings::configPushEvent, &WSQVUserSettings::setConfigPushEvent},
    {11, &WSQVUserSettings::configAutoSyncFavor, &WSQVUserSettings::setConfigAutoSyncFavor},
    {12, &WSQVUserSettings::configNearbyInvisible, &WSQVUserSettings::setConfigNearbyInvisible},
    {13, &WSQVUserSettings::configPushPhotoDraft, &WSQVUserSettings::setConfigPushPhotoDraft},
};

// Null means that the key has no local flag, and callers that can meet such a key must check for
// it.
const SettingsLocalFlag* settingsLocalFlag(uint64_t key) {
  for (const auto& flag : kSettingsLocalFlags)
    if (flag.key == key) return &flag;
  return nullptr;
}

// What a read reply carries for a setting kept as a flag, in the order the
// reply is applied.
struct SettingsReadFlag {
  uint64_t key;
  bool (WSQVUserConfigReadRequestModel::*read)() const;
};

// Each key here needs an entry in kSettingsLocalFlags too, since the reply handler uses the
// lookup's result without a null check. Keys 10 to 13 are applied separately after this list.
constexpr SettingsReadFlag kSettingsReadOrder[] = {
    {1, &WSQVUserConfigReadRequestModel::pushComment},        {2, &WSQVUserConfigReadRequestModel::pushAt},
    {4, &WSQVUserConfigReadRequestModel::pushLike},           {5, &WSQVUserConfigReadRequestModel::pushFollower},
    {6, &WSQVUserConfigReadRequestModel::pushPrivateMessage}, {8, &WSQVUserConfigReadRequestModel::pushAddToAlbum},
    {3, &WSQVUserConfigReadRequestModel::pushGift},           {9, &WSQVUserConfigReadRequestModel::pushEvent},
};

}  // namespace

const char* QVSettingsViewController::configKeyName(uint64_t configKey) {
  return WSQVUserConfig::keyOfConfig(configKey);
}

// ---- Rows ----

std::shared_ptr<QVGroupTableHeaderCellItem> QVSettingsViewController::addSectionHeaderCellItemWithTitle(
    const std::string& title) {
  // The row that ends the previous section loses its separator line. This happens when the header
  // is added, because only then is the row known to be the last one.
  if (auto last = std::dynamic_pointer_cast<QVDefaultCellItem>(rows().lastCellItem()))
    last->setShowSeperatorLine(false);
  auto header = QVGroupTableHeaderCellItem::itemWithTitle(title);
  rows().addCellItem(header);
  return header;
}

std::shared_ptr<QVDefaultCellItem> QVSettingsViewController::addDefaultCellItemWithTitleRawObject(
    const std::string& title, const std::string& operation, bool showSeperatorLine) {
  auto row = QVDefaultCellItem::initWithTitle(title);
  row->setBoldFond(true);
  row->setCellHeight(kRowHeight);
  row->setShowSeperatorLine(showSeperatorLine);
  // The operation's name travels in the raw object, where the selection handler reads it back as a
  // string.
  row->setRawObject(fnd::Value(operation));
  rows().addCellItem(row);
  return row;
}

std::shared_ptr<QVSwitchCellItem> QVSettingsViewController::addSwitchCellItemWithTitleDefaultValueRawObject(
    const std::string& title, bool defaultValue, const fnd::Value& rawObject, bool spinnerMode) {
  auto row = std::make_shared<QVSwitchCellItem>(title);
  row->setBoldFond(true);
  row->setCellHeight(kRowHeight);
  row->setShowSeperatorLine(true);
  // The row itself cannot be selected; a change comes in through the switch and
  // tableViewActionOnTableCell.
  row->setSelectable(false);
  row->setSwitchOn(defaultValue);
  row->setSpinnerMode(spinnerMode);
  // In spinner mode this should be a number, the server key; otherwise it is a string naming an
  // operation.
  row->setRawObject(rawObject);
  rows().addCellItem(row);
  return row;
}

std::shared_ptr<QVButtonAccessoryCellItem> QVSettingsViewController::addBindCellItemWithTitle(
    const std::string& title, const std::string& iconImageName, ui::Point iconOffset, const std::string& action,
    bool showSeperatorLine) {
  auto row = std::make_shared<QVButtonAccessoryCellItem>(title, iconImageName);
  row->setShowSeperatorLine(showSeperatorLine);
  row->setSelectable(false);
  row->setButtonTitleOn(fnd::localizedString("绑定"));
  row->setButtonTitleOff(fnd::localizedString("取消绑定"));
  row->setButtonImageNameOn(std::string("set_bind_button_bg"));
  row->setButtonImageNameOff(std::string("set_unbind_button_bg"));
  row->setButtonTitleColorOn(ui::Color::whiteColor());
  row->setButtonTitleColorOff(ui::Color::lightGrayColor());
  row->setButtonState(0);
  // The button starts hidden in state 0, so whoever adds the row has to show it and set its state
  // once that is known.
  row->setShowButton(false);
  row->setIconOffsetForLeftCenterPoint(iconOffset);
  row->setRawObject(fnd::Value(action));
  rows().addCellItem(row);
  return row;
}

// ---- Operations ----

void QVSettingsViewController::registerOperation(const std::string& name, Operation operation) {
  // Registering a name again replaces its earlier operation.
  operations_[name] = std::move(operation);
}

// False means that the name is unknown or was registered with an empty function; in both cases
// nothing runs.
bool QVSettingsViewController::performOperation(const std::string& name, const fnd::Value& argument) {
  auto found = operations_.find(name);
  if (found == operations_.end() || !found->second) return false;
  // A copy: the operation may rebuild the rows or register again.
  Operation operation = found->second;
  operation(argument);
  return true;
}

// ---- Appearance ----

void QVSettingsViewController::viewWillAppear(bool animated) {
  QVListTableViewController::viewWillAppear(animated);
  // Runs on each appearance, not just the first, so values changed elsewhere are picked up on
  // return.
  loadConfigKeys();
}

void QVSettingsViewController::loadConfigKeys() {
  // The model itself refuses to go out while nobody is signed in.
  auto model = std::make_shared<WSQVUserConfigReadRequestModel>();
  // The failure callback below does not take the request out of the pool itself and leaves that to
  // this setting. After a success, webServiceCallerDidGetResults erases it.
  model->setSimpleRemoveFromRequestPoolWhenFail(true);
  loadRequestModel(model);
}

// ---- Rows in use ----

void QVSettingsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(item);
  // Button and switch rows act through their own control, so a selection must not run their
  // operation as well.
  if (!row || std::dynamic_pointer_cast<QVButtonAccessoryCellItem>(item) ||
      std::dynamic_pointer_cast<QVSwitchCellItem>(item))
    return;
  const std::string* name = row->rawObject().stringPtr();
  if (!name || !respondsToOperation(*name)) return;
  // On the next turn of the run loop, with the row.
  fnd::dispatchAfter(0, fnd::mainQueue(), fnd::guard(this, [name = *name, row](QVSettingsViewController& self) {
                       // The closure holds the row, so the argument stays valid even if the rows
                       // are rebuilt in between. The name is looked up again here, so an operation
                       // replaced meanwhile runs in its new form.
                       self.performOperation(name, fnd::Value(fnd::ObjectRef(row)));
                     }));
}

void QVSettingsViewController::tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell,
                                                          const ui::IndexPath& path,
                                                          const std::shared_ptr<FWTableCellItem>& item,
                                                          const fnd::ObjectRef& control, uint32_t controlEvent,
                                                          const fnd::Value& userInfo) {
  QVListTableViewController::tableViewActionOnTableCell(table, cell, path, item, control, controlEvent, userInfo);
  if (!control) return;
  if (auto row = std::dynamic_pointer_cast<QVSwitchCellItem>(item)) {
    // The new state comes from the row and not from the control, so the row has to match what is
    // on screen. The reloads keep it so.
    const bool on = !row->switchOn();
    row->setSwitchOn(on);
    if (row->spinnerMode()) {
      const fnd::Value& raw = row->rawObject();
      // A raw object that is not a number gives key 0, which no local flag has.
      const uint64_t key = raw.isNumber() ? static_cast<uint64_t>(raw.int64Value()) : 0;
      // Passes the state before the touch: a switch going from off to on hands over false, and the
      // request then sends true.
      changeSwitchConfigKeyCellItemBoolValue(key, row, !on);
      // Only the touched row is redrawn, without waiting for the reply.
      tableView()->reloadRowsAtIndexPaths({path}, ui::TableViewRowAnimation::None);
    } else if (const std::string* name = row->rawObject().stringPtr()) {
      // The operation gets the new state as a bool here, whereas button rows below pass the row
      // itself.
      performOperation(*name, fnd::Value(on));
    }
    return;
  }
  if (auto row = std::dynamic_pointer_cast<QVButtonAccessoryCellItem>(item)) {
    if (const std::string* name = row->rawObject().stringPtr())
      performOperation(*name, fnd::Value(fnd::ObjectRef(row)));
  }
}

// ---- Server settings ----

void QVSettingsViewController::changeSwitchConfigKeyCellItemBoolValue(uint64_t configKey,
                                                                      const std::shared_ptr<QVSwitchCellItem>& row,
                                                                      bool previousValue) {
  fnd::assertMainThread();
  auto model = std::make_shared<WSQVUserConfigWriteRequestModel>();
  model->setConfigKey(static_cast<int64_t>(configKey));
  model->setNewBoolValue(!previousValue);
  // The row travels with the request, so configWriteDidFinish can find the switch to turn back
  // after a failure.
  model->setUserInfo(fnd::Value(fnd::ObjectRef(row)));
  model->setSimpleRemoveFromRequestPoolWhenFail(true);
  loadRequestModel(model);
}

// The reply changes a flag or a row only when the row given here is a QVSwitchCellItem. In this
// class configPMState is stored only from a read reply.
void QVSettingsViewController::changeSwitchConfigKeyCellItemIntValue(uint64_t configKey,
                                                                     const std::shared_ptr<FWTableCellItem>& row,
                                                                     int64_t value) {
  fnd::assertMainThread();
  auto model = std::make_shared<WSQVUserConfigWriteRequestModel>();
  model->setConfigKey(static_cast<int64_t>(configKey));
  model->setNewPMState(value);
  model->setUserInfo(fnd::Value(fnd::ObjectRef(row)));
  model->setSimpleRemoveFromRequestPoolWhenFail(true);
  loadRequestModel(model);
}

// Settles a write on the row it came from. The local flag is touched only on success, so until
// then WSQVUserSettings holds the old value while the switch already shows the new one. If turning
// on fails, the value sent was true and the switch goes back to false.
void QVSettingsViewController::configWriteDidFinish(const std::shared_ptr<WSQVUserConfigWriteRequestModel>& model,
                                                    bool succeeded) {
  auto row = model->userInfo().objectAs<QVSwitchCellItem>();
  if (!row) return;
  // A key without a local flag stores nothing on success, and the switch stays as the user left
  // it.
  const uint64_t key = static_cast<uint64_t>(model->configKey());
  if (succeeded) {
    // The value sent is what the server now holds.
    if (const SettingsLocalFlag* flag = settingsLocalFlag(key))
      (WSQVUserSettings::getInstance().get()->*(flag->set))(model->newBoolValue());
  } else {
    // The setting stays as it was, and so does the switch.
    row->setSwitchOn(!model->newBoolValue());
  }
}

void QVSettingsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                             const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (auto write = std::dynamic_pointer_cast<WSQVUserConfigWriteRequestModel>(caller)) {
    configWriteDidFinish(write, true);
  } else if (auto read = std::dynamic_pointer_cast<WSQVUserConfigReadRequestModel>(caller)) {
    auto settings = WSQVUserSettings::getInstance();
    // Settings that already match are skipped, so configkeyDidUpdate runs only for real changes.
    // It is called before the value is stored, and code in it that reads WSQVUserSettings still
    // sees the old one.
    auto apply = [&](uint64_t key, bool value) {
      const SettingsLocalFlag* flag = settingsLocalFlag(key);
      if ((settings.get()->*(flag->get))() == value) return;
      configkeyDidUpdate(key);
      (settings.get()->*(flag->set))(value);
    };
    for (const auto& entry : kSettingsReadOrder) apply(entry.key, (read.get()->*(entry.read))());
    // Follows the same order as the flags: compare, announce key 10, then store.
    if (settings->configPMState() != read->pmState()) {
      configkeyDidUpdate(10);
      settings->setConfigPMState(read->pmState());
    }
    apply(11, read->autoSyncFavor());
    apply(12, read->nearbyInvisible());
    // Stored without a comparison, and configkeyDidUpdate is not called for it.
    settings->setConfigDenyFriendPostPush(read->denyFriendPostPush());
    apply(13, read->pushPhotoDraft());
  } else {
    // Other requests get only the base class's handling; the pool and the table are left alone
    // here.
    return;
  }
  auto& pool = requestPool();
  // Taken out by identity, so another request of the same kind still under way stays in the pool.
  pool.erase(std::remove(pool.begin(), pool.end(), caller), pool.end());
  reloadTable();
}

void QVSettingsViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (auto write = std::dynamic_pointer_cast<WSQVUserConfigWriteRequestModel>(caller)) {
    // The switch is turned back before the reload, which then draws the restored state. A failed
    // read changes nothing here, so the local values stay in use.
    configWriteDidFinish(write, false);
    reloadTable();
  }
}

void QVSettingsViewController::reloadTable() { tableView()->reloadData(); }
