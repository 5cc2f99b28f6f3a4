/*
 * Turns section and row heights into running tops once, in the constructor, and answers every
 * later question from them. Heights are read back as differences of neighbouring tops, and lookups
 * by y search the tops, which works because they never decrease. Ranges are half-open: a y on a
 * border belongs to the part below it. Unknown sections and rows give 0 rather than an error.
 */
#include "Platform/UI/TableRowGeometry.h"

#include <algorithm>

namespace ui {

TableRowGeometry::TableRowGeometry(double tableHeaderHeight, const std::vector<SectionHeights>& sections,
                                   double tableFooterHeight)
    : tableHeaderHeight_(std::max(0.0, tableHeaderHeight)), tableFooterHeight_(std::max(0.0, tableFooterHeight)) {
  double y = tableHeaderHeight_;
  sections_.reserve(sections.size());
  for (const SectionHeights& in : sections) {
    Section s;
    s.top = y;
    // Negative heights count as 0 here and below; otherwise a top could lie above the one before
    // it and the binary searches would fail.
    s.header = std::max(0.0, in.header);
    s.footer = std::max(0.0, in.footer);
    y += s.header;
    // With a table header of 10, a section header of 20 and two rows of 44, the tops are 30, 74
    // and 118.
    s.rowTops.reserve(in.rows.size() + 1);
    for (double h : in.rows) {
      s.rowTops.push_back(y);
      y += std::max(0.0, h);
    }
    s.rowTops.push_back(y);
    y += s.footer;
    sections_.push_back(std::move(s));
  }
  contentHeight_ = y + tableFooterHeight_;
}

long TableRowGeometry::numberOfRows(long section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  // The constructor stores an end entry even for a section without rows, so the size is at least 1
  // and the result at least 0.
  return static_cast<long>(sections_[static_cast<size_t>(section)].rowTops.size()) - 1;
}

bool TableRowGeometry::contains(const IndexPath& p) const { return p.row >= 0 && p.row < numberOfRows(p.section); }

double TableRowGeometry::rowTop(const IndexPath& p) const {
  if (!contains(p)) return 0;
  return sections_[static_cast<size_t>(p.section)].rowTops[static_cast<size_t>(p.row)];
}

double TableRowGeometry::rowHeight(const IndexPath& p) const {
  if (!contains(p)) return 0;
  const auto& tops = sections_[static_cast<size_t>(p.section)].rowTops;
  return tops[static_cast<size_t>(p.row) + 1] - tops[static_cast<size_t>(p.row)];
}

double TableRowGeometry::sectionTop(long s) const {
  if (s < 0 || s >= numberOfSections()) return 0;
  return sections_[static_cast<size_t>(s)].top;
}

double TableRowGeometry::sectionBottom(long s) const {
  if (s < 0 || s >= numberOfSections()) return 0;
  const Section& sec = sections_[static_cast<size_t>(s)];
  return sec.rowTops.back() + sec.footer;
}

double TableRowGeometry::headerHeight(long s) const {
  return s < 0 || s >= numberOfSections() ? 0 : sections_[static_cast<size_t>(s)].header;
}

double TableRowGeometry::footerHeight(long s) const {
  return s < 0 || s >= numberOfSections() ? 0 : sections_[static_cast<size_t>(s)].footer;
}

double TableRowGeometry::footerTop(long s) const {
  return s < 0 || s >= numberOfSections() ? 0 : sections_[static_cast<size_t>(s)].rowTops.back();
}

std::optional<IndexPath> TableRowGeometry::rowAtY(double y) const {
  // The last section whose top is at or above y.
  auto it =
      std::upper_bound(sections_.begin(), sections_.end(), y, [](double v, const Section& s) { return v < s.top; });
  // y lies above the first section, as in the table header, or there are no sections.
  if (it == sections_.begin()) return std::nullopt;
  --it;
  const auto& tops = it->rowTops;
  // Less than two tops means no rows; the other tests rule out the section header above the rows
  // and whatever follows them.
  if (tops.size() < 2 || y < tops.front() || y >= tops.back()) return std::nullopt;
  // For tops 30, 74, 118 and y 80 the search stops at 118, index 2, so the row is 1.
  auto r = std::upper_bound(tops.begin(), tops.end(), y);
  long row = static_cast<long>(r - tops.begin()) - 1;
  // Zero-height rows share their top with the next: the search lands on the
  // last of them, which is the one that has the height.
  return IndexPath{static_cast<long>(it - sections_.begin()), row};
}

std::vector<long> TableRowGeometry::sectionsBetween(double minY, double maxY) const {
  std::vector<long> out;
  if (maxY <= minY) return out;
  auto it =
      std::upper_bound(sections_.begin(), sections_.end(), minY, [](double v, const Section& s) { return v < s.top; });
  // The search stops after the section that holds minY, so one step back includes it.
  if (it != sections_.begin()) --it;
  for (; it != sections_.end() && it->top < maxY; ++it) {
    double bottom = it->rowTops.back() + it->footer;
    // Drops a section that ends at or above minY, and one with no height at all.
    if (bottom > minY && bottom > it->top) out.push_back(static_cast<long>(it - sections_.begin()));
  }
  return out;
}

std::vector<IndexPath> TableRowGeometry::rowsBetween(double minY, double maxY) const {
  std::vector<IndexPath> out;
  if (maxY <= minY) return out;
  for (long s : sectionsBetween(minY, maxY)) {
    const auto& tops = sections_[static_cast<size_t>(s)].rowTops;
    long rows = static_cast<long>(tops.size()) - 1;
    // First row whose bottom is below minY.
    auto first = std::upper_bound(tops.begin() + 1, tops.end(), minY);
    // The search runs over bottoms, hence the start at index 1. For tops 0, 44, 88, 132 and minY
    // 50 it stops at 88, index 2, which is the bottom of row 1. If minY lies in the footer it
    // reaches the end and the loop does not run.
    for (long r = static_cast<long>(first - tops.begin()) - 1; r < rows; ++r) {
      double top = tops[static_cast<size_t>(r)];
      if (top >= maxY) break;
      // Rows without height are left out, so no cell is asked for them.
      if (tops[static_cast<size_t>(r) + 1] > top) out.push_back({s, r});
    }
  }
  return out;
}

}  // namespace ui
