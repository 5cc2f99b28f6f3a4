// HJTabBarDelegate: what the second family's tab bar reports, each with the
// bar and the tab's index. Every operation is optional: the bar calls only
// those its delegate answers.
#pragma once

class HJTabBar;

class HJTabBarDelegate {
 public:
  enum class Operation { AnotherTabDidPressed, SameTabDidPressed, TabDidLongPressed, CustomHandleTabDidPressed };
  virtual ~HJTabBarDelegate() = default;
  // Whether the delegate answers the operation (all of them unless overridden).
  virtual bool tabBarDelegateAnswers(Operation) const { return true; }
  virtual void tabBarAnotherTabDidPressed(HJTabBar&, long) {}
  virtual void tabBarSameTabDidPressed(HJTabBar&, long) {}
  virtual void tabBarTabDidLongPressed(HJTabBar&, long) {}
  virtual void tabBarCustomHandleTabDidPressed(HJTabBar&, long) {}
};
