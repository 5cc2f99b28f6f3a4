// QVMultilineFilterListView: the filter picker as a paged grid: the same
// switches, taps, switching and look-ups as the strip (QVFilterListView), laid
// out in pages as wide as the view, each holding as many rows and columns of
// switches as fit with the spacing around them (at least one of each), the
// grid centred in its page. Pages scroll sideways one at a time; showing a
// switch (by index or item, or after inserting with scroll) turns to its page,
// and the picker opens on the page of the initial item. Nothing in the client
// shows it yet.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Publish/QVFilterListView.h"

class QVMultilineFilterListView : public QVFilterListView {
 public:
  static std::shared_ptr<QVMultilineFilterListView> make(const ui::Rect& frame,
                                                         const std::vector<std::shared_ptr<QVFilterItem>>& items,
                                                         const std::shared_ptr<QVFilterListViewDelegate>& delegate,
                                                         const std::shared_ptr<QVFilterItem>& initialItem,
                                                         ui::Size switchSize = {kSwitchWidth, kSwitchHeight},
                                                         double horizontalSpacing = kSpacing);
  explicit QVMultilineFilterListView(const ui::Rect& frame);
  RUXI_CLASS(QVMultilineFilterListView, QVFilterListView)

  size_t columnsPerPage() const;
  size_t rowsPerPage() const;
  size_t switchesPerPage() const { return columnsPerPage() * rowsPerPage(); }
  // Pages the content holds (at least one).
  size_t pageCount() const;

 protected:
  ui::Rect switchFrame(size_t index) const override;
  ui::Size contentSizeForCount(size_t n) const override;
  double initialOffset(size_t c, size_t n) const override;
  double offsetOfIndex(size_t index) const override;
};
