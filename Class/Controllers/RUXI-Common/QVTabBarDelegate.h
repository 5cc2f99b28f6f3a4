// QVTabBarDelegate: what the main tab bar reports, each with the bar and the
// tab's index (-1 for the now-playing indicator). Every operation is optional:
// the bar calls only those its delegate answers.
#pragma once

class QVTabBar;

class QVTabBarDelegate {
 public:
  enum class Operation {
    AnotherTabDidPressed,
    SameTabDidPressed,
    CustomHandleTabDidPressed,
    TabDidLongPressed,
    MusicWaveDidPressed
  };
  virtual ~QVTabBarDelegate() = default;
  // Whether the delegate answers the operation (all of them unless overridden).
  virtual bool tabBarDelegateAnswers(Operation) const { return true; }
  virtual void tabBarAnotherTabDidPressed(QVTabBar&, long) {}
  virtual void tabBarSameTabDidPressed(QVTabBar&, long) {}
  virtual void tabBarCustomHandleTabDidPressed(QVTabBar&, long) {}
  virtual void tabBarTabDidLongPressed(QVTabBar&, long) {}
  virtual void tabBarMusicWaveDidPressed(QVTabBar&, long) {}
};
