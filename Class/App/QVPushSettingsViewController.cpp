/*
 * Fills the notification settings list once, when the view loads, with each switch starting at the
 * value held by the shared user settings. The constructor registers an operation by name and the
 * last row passes the same string, so the two spellings must stay identical.
 */
#include "Class/App/QVPushSettingsViewController.h"

#include <tuple>

#include "Class/Controllers/RUXI-Common/QVScreenTable.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Localization.h"

QVPushSettingsViewController::QVPushSettingsViewController() {
  registerOperation("viewPostPushSettings:", [this](const fnd::Value&) {
    qvscreens::push(navigationController(), "QVPostPushSettingsViewController", true);
  });
}

void QVPushSettingsViewController::viewDidLoad() {
  QVSettingsViewController::viewDidLoad();
  setTitle(fnd::localizedString("手机推送通知"));
  auto settings = WSQVUserSettings::getInstance();
  // Rows are added in array order. The number belongs to its title and getter, not to the
  // position, so a row may move but its three values must move together.
  const std::tuple<const char*, int64_t, bool> switches[] = {
      {"@我", 2, settings->configPushAt()},
      {"礼物", 3, settings->configPushGift()},
      {"评论", 1, settings->configPushComment()},
      {"喜欢", 4, settings->configPushLike()},
      {"聊天", 6, settings->configPushPM()},
      {"关注我", 5, settings->configPushFollower()},
      {"每日热点推送", 9, settings->configPushEvent()},
  };
  for (const auto& [title, key, on] : switches)
    addSwitchCellItemWithTitleDefaultValueRawObject(fnd::localizedString(title), on, fnd::Value(key), true);
  if (!settings->configDenyFriendPostPush())
    addDefaultCellItemWithTitleRawObject(fnd::localizedString("好友动态提醒"), "viewPostPushSettings:");
  tableView()->setDragDownRefresh(false);
  tableView()->reloadData();
}
