// FirstLoadSpinner: the first-load spinner of the second family's lists
// (QVTableView, QVCollectionView): a grey activity indicator with the list's
// frame and autoresizing mask, taking no touches, put in the list's parent (so
// it does not scroll with the list) and started; dismissing stops, removes and
// forgets it. It leaves the parent with its list.
//
// Main thread only.
#pragma once

#include <memory>

namespace ui {
class ActivityIndicatorView;
class View;
}  // namespace ui

class FirstLoadSpinner {
 public:
  FirstLoadSpinner() = default;
  FirstLoadSpinner(const FirstLoadSpinner&) = delete;
  FirstLoadSpinner& operator=(const FirstLoadSpinner&) = delete;
  ~FirstLoadSpinner();

  // Made on the first call; put in the list's parent when it is in none.
  void show(ui::View& list);
  void dismiss();
  // The spinner while it is up.
  const std::shared_ptr<ui::ActivityIndicatorView>& view() const { return spinner_; }

 private:
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
