// QVHJBaseViewController: base of the second screen family's screens. As far as
// it is built here: the screen is logged (gatherLogEnable) from its creation;
// when it is about to appear its viewAppearDate becomes now and, while logged,
// QVHJStat gets its vcName as type 1 and the analytics front a page-view begin;
// when it is about to disappear it logs itself, and while logged QVHJStat gets
// type 2 and the analytics front a page-view end.
//
// Main thread only.
#pragma once

#include <string>

#include "Platform/UI/ViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVHJBaseViewController : public ui::ViewController {
 public:
  // Runs this class's initSettings.
  QVHJBaseViewController();
  // Takes the screen's statistics marks with it.
  ~QVHJBaseViewController() override;
  RUXI_CLASS(QVHJBaseViewController, ui::ViewController)

  // The screen's settings made at creation; subclasses that add their own call
  // the base first, from their constructor.
  virtual void initSettings();

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
};
