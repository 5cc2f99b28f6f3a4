// QVMainTabViewController: the main tab screen (home timelines, publish, own
// profile). So far it is the one shared instance that the screens showing
// their own tab bar report to: a tab press moves its current tab, every press
// closes the intro overlays, and a tap on the now-playing indicator opens the
// full-screen player on the last played post.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVMainTabViewController : public QVRXBaseViewController {
 public:
  static std::shared_ptr<QVMainTabViewController> getInstance();
  QVMainTabViewController();
  RUXI_CLASS(QVMainTabViewController, QVRXBaseViewController)

  // The tab whose press starts publishing.
  long publishTabIndex() const { return 1; }
  // The tab shown (0 home, 1 publish, 2 own profile).
  long currentTabIndex() const { return currentTabIndex_; }

  void tabBarAnotherTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarSameTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarTabDidLongPressed(QVTabBar& bar, long index) override;
  void tabBarCustomHandleTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarMusicWaveDidPressed(QVTabBar& bar, long index) override;

 private:
  long currentTabIndex_ = 0;
};
