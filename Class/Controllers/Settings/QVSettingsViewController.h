// QVSettingsViewController: the base of the settings-like list screens (the
// main and push settings, the play-mode screens, the account bindings, the
// chat settings). A subclass only appends rows; the base turns a row's use
// into an action and keeps the server-side user settings ("v1/config") and
// their local copies in the settings store in step.
//
// A row names what it does: a plain row's or a local switch's raw object is
// the name of one of the screen's operations (registerOperation), performed
// only when the screen has it; a server switch (spinner mode) holds the number
// of its server setting. The numbers:
//
//   1 push_comment  2 push_at  3 push_gift  4 push_like  5 push_follower
//   6 push_private_message  7 push_tag  8 push_album_post_add  9 push_event
//   10 private_message_setting (a number)  11 auto_sync_on_fav
//   12 nearby_invisible  13 push_photo_draft  (0 and others: refused, 802)
//
// A switch's write stores the value it sent once the server accepted it; a
// failed write flips the row back and leaves the setting as it was.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/UI/Geometry.h"

class QVButtonAccessoryCellItem;
class QVDefaultCellItem;
class QVGroupTableHeaderCellItem;
class QVSwitchCellItem;
class WSQVUserConfigWriteRequestModel;

class QVSettingsViewController : public QVListTableViewController {
 public:
  // A row's operation; it gets the row, or a local switch's new state (a bool).
  using Operation = std::function<void(const fnd::Value&)>;
  static constexpr double kRowHeight = 55;

  QVSettingsViewController() = default;
  RUXI_CLASS(QVSettingsViewController, QVListTableViewController)

  // ---- Rows (titles arrive localised) ----
  // A section header; the separator of the row above it goes.
  std::shared_ptr<QVGroupTableHeaderCellItem> addSectionHeaderCellItemWithTitle(const std::string& title);
  // A 55-point bold row that runs the named operation when tapped.
  std::shared_ptr<QVDefaultCellItem> addDefaultCellItemWithTitleRawObject(const std::string& title,
                                                                          const std::string& operation,
                                                                          bool showSeperatorLine = true);
  // A 55-point bold switch row, not selectable. Local: `rawObject` names an
  // operation taking the new state; spinner mode: it is the server setting's number.
  std::shared_ptr<QVSwitchCellItem> addSwitchCellItemWithTitleDefaultValueRawObject(const std::string& title,
                                                                                    bool defaultValue,
                                                                                    const fnd::Value& rawObject,
                                                                                    bool spinnerMode = false);
  // A binding row: "绑定" / "取消绑定" button, hidden until the screen knows
  // the binding; its button runs the named operation with the row.
  std::shared_ptr<QVButtonAccessoryCellItem> addBindCellItemWithTitle(const std::string& title,
                                                                      const std::string& iconImageName,
                                                                      ui::Point iconOffset, const std::string& action,
                                                                      bool showSeperatorLine = true);

  // ---- Server settings ----
  // Writes the server setting `configKey` as NOT `previousValue`, the row
  // travelling with the request.
  void changeSwitchConfigKeyCellItemBoolValue(uint64_t configKey, const std::shared_ptr<QVSwitchCellItem>& row,
                                              bool previousValue);
  // Writes the private-message setting (number 10) as the integer.
  void changeSwitchConfigKeyCellItemIntValue(uint64_t configKey, const std::shared_ptr<FWTableCellItem>& row,
                                             int64_t value);
  // Called before a local setting takes a different value from the server.
  virtual void configkeyDidUpdate(uint64_t configKey) {}
  // The server's name of a setting number; nullptr for 0 and unknown numbers.
  static const char* configKeyName(uint64_t configKey);

  // ---- Operations ----
  bool respondsToOperation(const std::string& name) const { return operations_.count(name) != 0; }
  // Runs the named operation now; false when the screen has none of that name.
  bool performOperation(const std::string& name, const fnd::Value& argument);

  // ---- Base hooks ----
  void viewWillAppear(bool animated) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
                                  const std::shared_ptr<FWTableCellItem>& item, const fnd::ObjectRef& control,
                                  uint32_t controlEvent, const fnd::Value& userInfo) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 protected:
  // Names an operation of this screen (subclasses, in their constructors or viewDidLoad).
  void registerOperation(const std::string& name, Operation operation);
  // Reads the server's settings into the store (signed in only); every appearance.
  void loadConfigKeys();

 private:
  void configWriteDidFinish(const std::shared_ptr<WSQVUserConfigWriteRequestModel>& model, bool succeeded);
  void reloadTable();
  std::map<std::string, Operation> operations_;
};
