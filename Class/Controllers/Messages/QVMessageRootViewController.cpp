#include "Class/Controllers/Messages/QVMessageRootViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/Messages/QVNotificationMessageListViewController.h"
#include "Class/Controllers/Messages/QVPrivateMessageListViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/UI/Font.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVMessageRootViewController::QVMessageRootViewController() { setTitle("消息"); }

QVMessageRootViewController::~QVMessageRootViewController() = default;

void QVMessageRootViewController::makeChildren() {
  initWithViewControllerClassesTabItems({std::string(QVNotificationMessageListViewController::staticClassName()),
                                         std::string(QVPrivateMessageListViewController::staticClassName())},
                                        {"通知", "聊天"});
}

void QVMessageRootViewController::viewDidLoad() {
  // The children are adopted once the screen is owned.
  if (!childrenMade_) {
    childrenMade_ = true;
    makeChildren();
  }
  QVRXPagerRootViewController::viewDidLoad();
  countObserver_ = fnd::NotificationCenter::defaultCenter().observe(kQVMessageCountUpdatedNotification, this,
                                                                    &QVMessageRootViewController::messageCountUpdated);
  if (!UIDeviceTools::below7()) {
    auto strip = std::make_shared<ui::View>(ui::Rect{0, 0, view()->bounds().width(), 20});
    strip->setBackgroundColor(UIColorRUXI::ruxiTransparentWhiteColor());
    strip->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    view()->addSubview(strip);
    addAlwaysOnTopView(strip);
  }
  const auto& pager = viewPager();
  const double w = pager->bounds().width();
  for (size_t i = 0; i < 2; ++i) {
    auto badge = std::make_shared<QVBadgeButton>(
        ui::Rect{static_cast<double>(i) * w * 0.5 + w * 0.5 - 60, 0, 60, pager->bounds().height()}, 3u);
    badge->setCustomFont(ui::Font::boldSystemFont(15));
    pager->addSubview(badge);
    badgeViews_.push_back(badge);
  }
}

void QVMessageRootViewController::viewWillAppear(bool animated) {
  QVRXPagerRootViewController::viewWillAppear(animated);
  if (!appearedOnce_) {
    appearedOnce_ = true;
    swtichToLatestMessage();
  } else {
    setCurrentViewControllerIndex(static_cast<long>(type_));
  }
  updateSegmentedTitle();
}

void QVMessageRootViewController::updateSegmentedTitle() {
  auto counters = QVUnreadCounters::getInstance();
  const uint64_t counts[2] = {counters->messageCount(), counters->pmCount()};
  for (size_t i = 0; i < badgeViews_.size() && i < 2; ++i) badgeViews_[i]->setBadgeCount(counts[i]);
}

void QVMessageRootViewController::setCurrentViewControllerIndex(long index) {
  QVRXPagerRootViewController::setCurrentViewControllerIndex(index);
  type_ = index == 0 ? kTypeNotification : index == 1 ? kTypePM : kTypeNone;
}

void QVMessageRootViewController::updateLastMessageCountForType(uint64_t type) {
  auto counters = QVUnreadCounters::getInstance();
  if (type == kTypePM) {
    lastPMCount_ = counters->pmCount();
  } else if (type == kTypeNotification) {
    lastNotificationCount_ = counters->messageCount();
  }
}

bool QVMessageRootViewController::messageCountChangedSinceLastTimeForType(uint64_t type) {
  if (type != kTypeNotification && type != kTypePM) return false;
  uint64_t& last = type == kTypeNotification ? lastNotificationCount_ : lastPMCount_;
  const uint64_t now = QVUnreadCounters::messageCountWithMessageType(type);
  if (last == now) return false;
  last = now;
  return true;
}

void QVMessageRootViewController::swtichToTypeRefresh(uint64_t type, bool refresh) {
  // A list shown for the first time loads its first page itself: only one shown before is pulled down.
  auto list = std::dynamic_pointer_cast<QVListTableViewController>(viewControllerForIndex(static_cast<long>(type)));
  const bool shownBefore = list && !list->isFirstDisplay();
  setCurrentViewControllerIndex(static_cast<long>(type));
  if (refresh && shownBefore && list == currentChildViewController()) list->fakeDragdownRefrash();
  updateLastMessageCountForType(type);
}

void QVMessageRootViewController::swtichToLatestMessage() {
  auto counters = QVUnreadCounters::getInstance();
  const uint64_t latest = counters->latestMessageType();
  if (latest == kTypeNone) {
    swtichToTypeRefresh(type_, false);
  } else if (counters->messageCount() != 0 && counters->pmCount() != 0) {
    counters->setLatestMessageType(kTypeNone);
    swtichToTypeRefresh(kTypeNotification, true);
  } else {
    swtichToTypeRefresh(latest, true);
    if (counters->latestMessageType() == kTypePM) counters->setLatestMessageType(kTypeNone);
  }
}

void QVMessageRootViewController::viewPagerDidChangeTabToIndex(QVViewPager&, unsigned long index) {
  const uint64_t type = index;
  if (QVUnreadCounters::messageCountWithMessageType(type) != 0 && messageCountChangedSinceLastTimeForType(type)) {
    swtichToTypeRefresh(type, true);
  } else {
    swtichToTypeRefresh(type, type == type_);
  }
}

void QVMessageRootViewController::messageCountUpdated(const fnd::Notification&) {
  updateSegmentedTitle();
  updateLastMessageCountForType(type_);
}
