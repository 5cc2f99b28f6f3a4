// A declaration copied from another class with its old name: ctest
// conventions_stale_class_name compiles this file and expects RUXI_CLASS to
// refuse it (and conventions_right_class_name, with the name corrected, to
// compile), so a stale name can never answer for the wrong class.
#include "Platform/Foundation/ClassRegistry.h"

class StaleNameFirstView : public fnd::Object {
  RUXI_CLASS(StaleNameFirstView, fnd::Object)
};

class StaleNameSecondView : public StaleNameFirstView {
#ifdef RUXI_RIGHT_CLASS_NAME
  RUXI_CLASS(StaleNameSecondView, StaleNameFirstView)
#else
  RUXI_CLASS(StaleNameFirstView, fnd::Object)
#endif
};

int main() { return StaleNameSecondView().className() == "StaleNameSecondView" ? 0 : 1; }
