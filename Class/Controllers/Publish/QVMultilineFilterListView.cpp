/*
 * Arranges filter switches row by row in pages as wide as the view, by answering the geometry
 * hooks of the strip class it extends. Columns and rows per page are worked out anew from the
 * current bounds at each call, and page count, frames, content size and offsets derive from them.
 */
#include "Class/Controllers/Publish/QVMultilineFilterListView.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/ScrollView.h"

std::shared_ptr<QVMultilineFilterListView> QVMultilineFilterListView::make(
    const ui::Rect& frame, const std::vector<std::shared_ptr<QVFilterItem>>& items,
    const std::shared_ptr<QVFilterListViewDelegate>& delegate, const std::shared_ptr<QVFilterItem>& initialItem,
    ui::Size switchSize, double horizontalSpacing) {
  auto list = std::make_shared<QVMultilineFilterListView>(frame);
  // Runs on the finished object, because a base constructor's virtual calls would not reach the
  // grid's geometry.
  list->setUp(items, delegate, initialItem, switchSize, horizontalSpacing);
  return list;
}

QVMultilineFilterListView::QVMultilineFilterListView(const ui::Rect& frame) : QVFilterListView(frame) {
  scrollView()->setPagingEnabled(true);
  scrollView()->setShowsVerticalScrollIndicator(false);
}

size_t QVMultilineFilterListView::columnsPerPage() const {
  // A gap stands on both sides of the switches: 320 wide with 60-wide switches and gaps of 12
  // gives 308 / 72, so 4 columns. The minimum of 1 keeps switchesPerPage from being a zero
  // divisor.
  const double fit = std::floor((bounds().width() - horizontalSpacing()) / (horizontalSpacing() + switchViewWidth()));
  return fit >= 1 ? static_cast<size_t>(fit) : 1;
}

size_t QVMultilineFilterListView::rowsPerPage() const {
  const double fit = std::floor((bounds().height() - horizontalSpacing()) / (horizontalSpacing() + switchViewHeight()));
  return fit >= 1 ? static_cast<size_t>(fit) : 1;
}

size_t QVMultilineFilterListView::pageCount() const {
  const size_t n = filterSwitchViews().size();
  // Rounds up: 9 switches at 8 a page give (9 + 7) / 8 = 2 pages.
  return std::max<size_t>(1, (n + switchesPerPage() - 1) / switchesPerPage());
}

ui::Rect QVMultilineFilterListView::switchFrame(size_t index) const {
  const size_t columns = columnsPerPage();
  const size_t rows = rowsPerPage();
  // With 4 columns and 2 rows, index 13 falls on page 1, column 1, row 1. In a 320-wide view the
  // grid is 276 wide, so left is 22 and x is 320 + 22 + 72 = 414.
  const size_t page = index / (columns * rows);
  const size_t column = index % columns;
  const size_t row = (index % (columns * rows)) / columns;
  const double gap = horizontalSpacing();
  const double gridWidth = static_cast<double>(columns) * switchViewWidth() + static_cast<double>(columns - 1) * gap;
  const double gridHeight = static_cast<double>(rows) * switchViewHeight() + static_cast<double>(rows - 1) * gap;
  const double left = std::max(0.0, (bounds().width() - gridWidth) / 2);
  const double top = std::max(0.0, (bounds().height() - gridHeight) / 2);
  const double x =
      static_cast<double>(page) * bounds().width() + left + static_cast<double>(column) * (gap + switchViewWidth());
  const double y = top + static_cast<double>(row) * (gap + switchViewHeight());
  return {std::round(x), std::round(y), std::round(switchViewWidth()), std::round(switchViewHeight())};
}

ui::Size QVMultilineFilterListView::contentSizeForCount(size_t n) const {
  const size_t pages = std::max<size_t>(1, (n + switchesPerPage() - 1) / switchesPerPage());
  return {static_cast<double>(pages) * bounds().width(), bounds().height()};
}

double QVMultilineFilterListView::initialOffset(size_t c, size_t) const { return offsetOfIndex(c); }

double QVMultilineFilterListView::offsetOfIndex(size_t index) const {
  return static_cast<double>(index / switchesPerPage()) * bounds().width();
}
