// QVProfileRootViewControllerDelegate: what a profile's list pages tell the
// profile screen: a tap on the tab strip's tab already shown, or on another.
#pragma once

class QVRXBaseViewController;

class QVProfileRootViewControllerDelegate {
 public:
  virtual ~QVProfileRootViewControllerDelegate() = default;
  virtual void profileFeedsViewControllerSameTabTapped(QVRXBaseViewController& page, long tabIndex) {}
  virtual void profileFeedsViewControllerAnotherTabTapped(QVRXBaseViewController& page, long tabIndex) {}
};
