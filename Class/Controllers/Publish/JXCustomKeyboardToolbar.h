// JXCustomKeyboardToolbar: the strip along the bottom of the emoji keyboard:
// a scrollable row of module tabs (60 points each; the emoji module only) and
// a send button at the right. The send button shows the enabled or disabled
// look as told (a new bar looks disabled but reacts) and slides out to the
// right while a tab other than the first is selected.
//
// Made with make(frame, sendButtonHidden). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Class/Controllers/RUXI-Common/HJTabBarDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui
class HJTabBar;
class HJTabBarItem;

class JXCustomKeyboardToolbar : public ui::View, public HJTabBarDelegate {
 public:
  static constexpr double kTabWidth = 60;
  static constexpr double kSendWidth = 60;
  using SendBlock = std::function<void()>;
  using TabBlock = std::function<void(long index)>;

  explicit JXCustomKeyboardToolbar(const ui::Rect& frame);
  static std::shared_ptr<JXCustomKeyboardToolbar> make(const ui::Rect& frame, bool sendButtonHidden);
  RUXI_CLASS(JXCustomKeyboardToolbar, ui::View)

  unsigned toolBarType() const { return toolBarType_; }
  const std::vector<std::shared_ptr<HJTabBarItem>>& tabBarItems() const { return tabBarItems_; }
  const std::shared_ptr<HJTabBar>& tabBar() const { return tabBar_; }
  const std::shared_ptr<ui::ScrollView>& tabBarScrollview() const { return tabBarScrollview_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
  void setSendBlock(SendBlock b) { sendBlock_ = std::move(b); }
  void setAnotherTabDidPressedBlock(TabBlock b) { anotherTabDidPressedBlock_ = std::move(b); }

  void setSendEnable(bool enable);
  void setSendButtonHiden(bool hidden);
  void switchToTabBarIndex(long index, bool animated);
  void reloadData();
  void insertTabBarItem(const std::shared_ptr<HJTabBarItem>& item, long index);
  void deleteTaBarItemAtIndex(long index);
  void sendButtonPressed();

  // ---- The tab row ----
  void tabBarAnotherTabDidPressed(HJTabBar& bar, long index) override;
  void tabBarCustomHandleTabDidPressed(HJTabBar& bar, long index) override {}

 private:
  void build(bool sendButtonHidden);
  void makeTabBarItems();
  void reloadTabBar();
  void switchButtonTypeAnimation(bool animated);

  unsigned toolBarType_ = 1;
  std::vector<std::shared_ptr<HJTabBarItem>> tabBarItems_;
  std::shared_ptr<HJTabBar> tabBar_;
  std::shared_ptr<ui::ScrollView> tabBarScrollview_;
  std::shared_ptr<ui::Button> sendButton_;
  SendBlock sendBlock_;
  TabBlock anotherTabDidPressedBlock_;
};
