// QVMessageRootViewController: the inbox, "消息", with the tabs "通知"
// (notification messages) and "聊天" (conversations), each with a badge of
// the unread counters' count ("+5", "99+", hidden at 0). Its first
// appearance opens the tab whose count changed last; tapping the shown tab, or
// the other one when its count changed since it was last seen, pulls that list
// down to reload it. Made fresh each time it is opened (the own tab's message
// button, the push handler).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXPagerRootViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVBadgeButton;

class QVMessageRootViewController : public QVRXPagerRootViewController {
 public:
  // Message types, as the unread counters' latest type.
  static constexpr uint64_t kTypeNotification = 0;
  static constexpr uint64_t kTypePM = 1;
  static constexpr uint64_t kTypeNone = 2;

  QVMessageRootViewController();
  ~QVMessageRootViewController() override;
  RUXI_CLASS(QVMessageRootViewController, QVRXPagerRootViewController)

  uint64_t type() const { return type_; }
  const std::vector<std::shared_ptr<QVBadgeButton>>& badgeViews() const { return badgeViews_; }
  uint64_t lastNotificationCount() const { return lastNotificationCount_; }
  uint64_t lastPMCount() const { return lastPMCount_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Shows the tab of the type; with refresh, pulls a list shown before down to reload it.
  void swtichToTypeRefresh(uint64_t type, bool refresh);
  void setCurrentViewControllerIndex(long index) override;
  void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) override;
  void messageCountUpdated(const fnd::Notification& n);
  void updateSegmentedTitle();
  void updateLastMessageCountForType(uint64_t type);
  bool messageCountChangedSinceLastTimeForType(uint64_t type);
  void swtichToLatestMessage();

 private:
  void makeChildren();
  uint64_t type_ = kTypeNotification;
  std::vector<std::shared_ptr<QVBadgeButton>> badgeViews_;
  uint64_t lastNotificationCount_ = 0;
  uint64_t lastPMCount_ = 0;
  bool childrenMade_ = false;
  bool appearedOnce_ = false;
  fnd::NotificationCenter::Token countObserver_;
};
