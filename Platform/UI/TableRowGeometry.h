// TableRowGeometry: where a table's header, sections, section headers and
// footers and rows lie along its height, as a value with no views, built from
// the heights the data source and delegate give at a reload. Lookups by y are
// binary searches, so the visible rows of a long table cost O(log n + visible).
//
// Layout from the top: the table header view, then per section its header, its
// rows, its footer; then the table footer view.
#pragma once

#include <optional>
#include <vector>

#include "Platform/UI/IndexPath.h"

namespace ui {

class TableRowGeometry {
 public:
  struct SectionHeights {
    double header = 0;
    double footer = 0;
    std::vector<double> rows;
  };

  TableRowGeometry() = default;
  TableRowGeometry(double tableHeaderHeight, const std::vector<SectionHeights>& sections, double tableFooterHeight);

  long numberOfSections() const { return static_cast<long>(sections_.size()); }
  long numberOfRows(long section) const;
  bool contains(const IndexPath& path) const;
  // Total height: what the table's content height is.
  double contentHeight() const { return contentHeight_; }
  double tableHeaderHeight() const { return tableHeaderHeight_; }
  double tableFooterTop() const { return contentHeight_ - tableFooterHeight_; }

  // Top and height (y ranges) of the parts; 0 height for unknown ones.
  double rowTop(const IndexPath& path) const;
  double rowHeight(const IndexPath& path) const;
  double sectionTop(long section) const;     // the header's top
  double sectionBottom(long section) const;  // the footer's bottom
  double headerHeight(long section) const;
  double footerHeight(long section) const;
  double footerTop(long section) const;

  // The row whose y range [top, top + height) holds y; none in headers, footers
  // and outside.
  std::optional<IndexPath> rowAtY(double y) const;
  // The rows whose ranges meet [minY, maxY), in order.
  std::vector<IndexPath> rowsBetween(double minY, double maxY) const;
  // The sections whose ranges (header to footer) meet [minY, maxY).
  std::vector<long> sectionsBetween(double minY, double maxY) const;

 private:
  struct Section {
    double top = 0;  // header top
    double header = 0;
    double footer = 0;
    std::vector<double> rowTops;  // size rows + 1: the last is the rows' end
  };
  std::vector<Section> sections_;
  double tableHeaderHeight_ = 0;
  double tableFooterHeight_ = 0;
  double contentHeight_ = 0;
};

}  // namespace ui
