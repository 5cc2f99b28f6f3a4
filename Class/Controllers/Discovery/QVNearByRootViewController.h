// The nearby screen, "附近" (opened by the settings screen's row): the posts
// near the user on a two-column grid (QVNearbyFeedsViewController, page 0) and
// the people near the user with their distance (QVNearbyPersonsViewController,
// page 1). Both pages start with the same header row (one
// QVNearbyHeaderCellItem the root owns) whose buttons switch the pages; a
// switch keeps the header where the user saw it by giving the new page the old
// page's offset.
//
// Each page locates the user (QVTLocationManager) on its first appearance and
// on every pull-down, and only with a fix records the position
// ("v1/user/nearby/recordme") and loads its list; without one it shows a tip
// (and on a refusal the alert "无法获取地理位置信息…" 0.2 s later, once however
// many refusals came in between).
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Platform/UI/Geometry.h"

class QVNearbyHeaderCellItem;
class QVNearByRootViewController;

class QVNearbyRootViewControllerDelegate {
 public:
  virtual ~QVNearbyRootViewControllerDelegate() = default;
  virtual void nearbyViewControllerSameTabTapped(const std::shared_ptr<ui::ViewController>& page, long index) {}
  virtual void nearbyViewControllerAnotherTabTapped(const std::shared_ptr<ui::ViewController>& page, long index) {}
};

// What a nearby page takes from the root, and the offset a switch hands it.
class QVNearbyChildViewControllerDelegate {
 public:
  virtual ~QVNearbyChildViewControllerDelegate() = default;
  virtual void setNearbyHeaderCellItem(const std::shared_ptr<QVNearbyHeaderCellItem>& item) = 0;
  virtual void setNearbyRootDelegate(const std::shared_ptr<QVNearbyRootViewControllerDelegate>& root) = 0;
  virtual ui::Point nearbyLastContentOffset() const = 0;
  virtual void setNearbyLastContentOffset(ui::Point offset) = 0;
};

namespace nearby {
inline constexpr const char* kTitle = "附近";
inline constexpr const char* kFailedTip = "暂时无法获取你的位置, 请稍后重试";
inline constexpr const char* kAlertMessage = "无法获取地理位置信息\n请开启手机的定位服务功能";
inline constexpr const char* kEmptyTip = "这里什么都没有";
inline constexpr double kAlertDelay = 0.2;
// The key of a page's pending alert among its delayed calls.
inline constexpr const char* kAlertKey = "nearbyLocationAlert";
// The refusal tip of the posts page (people NO) or the people page, by system version.
std::string deniedTip(bool people);
}  // namespace nearby

class QVNearByRootViewController : public QVRXRootViewController, public QVNearbyRootViewControllerDelegate {
 public:
  QVNearByRootViewController();
  RUXI_CLASS(QVNearByRootViewController, QVRXRootViewController)

  const std::shared_ptr<QVNearbyHeaderCellItem>& nearbyHeaderCellItem();

  void viewDidLoad() override;
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                      const std::shared_ptr<QVRXBaseViewController>& to) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;
  void nearbyViewControllerAnotherTabTapped(const std::shared_ptr<ui::ViewController>& page, long index) override;

 private:
  std::shared_ptr<QVNearbyHeaderCellItem> nearbyHeaderCellItem_;
  bool childrenMade_ = false;
};
