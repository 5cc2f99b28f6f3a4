// QVRXBaseViewController: base of most screens. As far as it is built here: the
// screen's statistics page name, when it last began to appear, a screen-view
// record for the statistics centre when a leaf screen that appeared goes away,
// statistics ids, and the hook that cancels the screen's requests.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/ViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRXBaseViewController : public ui::ViewController {
 public:
  RUXI_CLASS(QVRXBaseViewController, ui::ViewController)

  // The class name with every "ViewController" and then every "QV" removed
  // ("QVFeedDetailViewController" gives "FeedDetail").
  std::string viewControllerName() const;
  // YES when the screen has no child screens.
  bool isLeafViewController() const { return childViewControllers().empty(); }

  // Seconds since 1970; nullopt until the screen first begins to appear.
  const std::optional<double>& willAppearDate() const { return willAppearDate_; }
  void setWillAppearDate(std::optional<double> date) { willAppearDate_ = date; }

  // Subclasses that own requests cancel them here; called on disappearing.
  virtual void cancelAppRequests() {}

  // The object's statistics id (a data item's qvStatId), or the id itself, as a
  // statistics record of type 8 when there is one.
  void recordStatIdWithObject(const fnd::ObjectRef& object);
  void recordStatIdWithId(const fnd::Value& statId);

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  std::optional<double> willAppearDate_;
};
