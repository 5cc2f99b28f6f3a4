// What the mention picker tells its delegate: cancelled, or the whole picked
// list in picking order (the objects the picked set holds).
#pragma once

#include <memory>
#include <vector>

class QVAtPersonsRootViewController;
class QVPersonTickItem;

class QVAtPersonsRootViewControllerDelegate {
 public:
  virtual ~QVAtPersonsRootViewControllerDelegate() = default;
  virtual void atPersonsRootViewControllerDidSelectPersonItems(
      QVAtPersonsRootViewController* picker, const std::vector<std::shared_ptr<QVPersonTickItem>>& persons) = 0;
  virtual void atPersonsRootViewControllerDidCancel(QVAtPersonsRootViewController* picker) = 0;
};
