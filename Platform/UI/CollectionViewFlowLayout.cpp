/*
 * Computes every header, item and footer rectangle up front in prepareLayout, then answers queries
 * from that stored result. Each section is built in two passes: sizes are gathered and broken into
 * lines, then the lines are placed while a running position moves along the scrolling axis. The
 * work is done in "along" and "across" coordinates, so one code path serves both directions. The
 * queries never compute frames themselves, so they reflect the last prepareLayout until it runs
 * again.
 */
#include "Platform/UI/CollectionViewFlowLayout.h"

#include <algorithm>

#include "Platform/UI/CollectionView.h"

namespace ui {

// Like the other setters here, this stores the value and invalidates without comparing, so setting
// an equal value still asks for a new layout.
void CollectionViewFlowLayout::setItemSize(Size s) {
  itemSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumLineSpacing(double s) {
  lineSpacing_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumInteritemSpacing(double s) {
  interitemSpacing_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection d) {
  direction_ = d;
  invalidateLayout();
}
void CollectionViewFlowLayout::setHeaderReferenceSize(Size s) {
  headerSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setFooterReferenceSize(Size s) {
  footerSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& e) {
  sectionInset_ = e;
  invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout() {
  sections_.clear();
  // Both results are cleared before the null check, so a layout without a collection view reports
  // no sections and a zero size instead of its previous ones.
  contentSize_ = {};
  CollectionView* cv = collectionView();
  if (!cv) return;
  auto* flow = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->collectionDelegate().get());
  // Held to the end of the method because flow is a raw pointer that the loop keeps calling for
  // each section and item.
  auto keepDelegate = cv->collectionDelegate();
  bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
  Size viewSize = cv->bounds().size;
  double across = vertical ? viewSize.width : viewSize.height;
  // Rectangles from (along, across) coordinates.
  auto rect = [vertical](double along, double acr, double alongSize, double acrossSize) {
    // rect(100, 10, 50, 80) is x 10, y 100, width 80, height 50 when vertical, and x 100, y 10,
    // width 50, height 80 when horizontal.
    return vertical ? Rect{acr, along, acrossSize, alongSize} : Rect{along, acr, alongSize, acrossSize};
  };
  double pos = 0;
  for (size_t s = 0; s < cv->itemCounts_.size(); ++s) {
    long section = static_cast<long>(s);
    Section sec;
    sec.start = pos;
    Size header = flow ? flow->collectionViewLayoutReferenceSizeForHeaderInSection(*cv, section).value_or(headerSize_)
                       : headerSize_;
    Size footer = flow ? flow->collectionViewLayoutReferenceSizeForFooterInSection(*cv, section).value_or(footerSize_)
                       : footerSize_;
    EdgeInsets inset =
        flow ? flow->collectionViewLayoutInsetForSectionAtIndex(*cv, section).value_or(sectionInset_) : sectionInset_;
    double lineSpacing =
        flow ? flow->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(*cv, section).value_or(lineSpacing_)
             : lineSpacing_;
    double itemSpacing = flow ? flow->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(*cv, section)
                                    .value_or(interitemSpacing_)
                              : interitemSpacing_;
    double headerAlong = vertical ? header.height : header.width;
    // Without a positive length the header keeps its default rectangle, which the query later
    // rejects for having no area.
    if (headerAlong > 0) sec.header = rect(pos, 0, headerAlong, across);
    pos += headerAlong;
    double insetBefore = vertical ? inset.top : inset.left, insetAfter = vertical ? inset.bottom : inset.right;
    double acrossStart = vertical ? inset.left : inset.top;
    double avail = across - acrossStart - (vertical ? inset.right : inset.bottom);
    pos += insetBefore;

    long count = cv->itemCounts_[s];
    std::vector<Size> sizes(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
      sizes[static_cast<size_t>(i)] =
          flow ? flow->collectionViewLayoutSizeForItemAtIndexPath(*cv, {section, i}).value_or(itemSize_) : itemSize_;
    auto alongOf = [vertical](Size sz) { return vertical ? sz.height : sz.width; };
    auto acrossOf = [vertical](Size sz) { return vertical ? sz.width : sz.height; };
    // Break into lines.
    for (size_t i = 0; i < sizes.size();) {
      Line line;
      line.first = i;
      double used = 0;
      while (i < sizes.size()) {
        double w = acrossOf(sizes[i]);
        // The count test lets an item wider than the line take one alone, and guarantees that i
        // advances so the outer loop ends. With 300 available, spacing 10 and items 90 wide, three
        // use 290 and a fourth would need 390, so it starts a new line. The 1e-9 keeps rounding
        // error from pushing out an item that fits exactly.
        if (line.count > 0 && used + itemSpacing + w > avail + 1e-9) break;
        used += (line.count > 0 ? itemSpacing : 0) + w;
        ++line.count;
        ++i;
      }
      sec.lines.push_back(line);
    }
    sec.items.resize(sizes.size());
    // Starting from the minimum covers a section whose first line is also its last. Single-item
    // lines leave the value alone, so the last line follows the nearest justified line before it.
    double previousSpacing = itemSpacing;
    for (size_t l = 0; l < sec.lines.size(); ++l) {
      Line& line = sec.lines[l];
      if (l > 0) pos += lineSpacing;
      double height = 0, widths = 0;
      for (size_t k = 0; k < line.count; ++k) {
        height = std::max(height, alongOf(sizes[line.first + k]));
        widths += acrossOf(sizes[line.first + k]);
      }
      bool last = l + 1 == sec.lines.size();
      double spacing = itemSpacing;
      double x = acrossStart;
      // Handled apart because the justified case divides by count - 1. An item wider than the
      // space gets a negative offset and sticks out equally on both sides.
      if (line.count == 1) {
        x = acrossStart + (avail - widths) / 2;
      } else if (!last) {
        // Three 90-wide items in 300 leave 30 for two gaps, so the spacing is 15. A last line of
        // two such items reuses 15 and starts them at 0 and 105 from the inset, under the ones
        // above.
        spacing = (avail - widths) / static_cast<double>(line.count - 1);
        previousSpacing = spacing;
      } else {
        spacing = previousSpacing;
      }
      for (size_t k = 0; k < line.count; ++k) {
        Size sz = sizes[line.first + k];
        // Centres the item within the line: one 40 long in a line of 50 starts 5 further along.
        sec.items[line.first + k] = rect(pos + (height - alongOf(sz)) / 2, x, alongOf(sz), acrossOf(sz));
        x += acrossOf(sz) + spacing;
      }
      // Lines are stored in order along the axis, which the binary search in
      // layoutAttributesForElementsInRect depends on.
      line.start = pos;
      line.end = pos + height;
      pos += height;
    }
    pos += insetAfter;
    double footerAlong = vertical ? footer.height : footer.width;
    if (footerAlong > 0) sec.footer = rect(pos, 0, footerAlong, across);
    pos += footerAlong;
    sec.end = pos;
    sections_.push_back(std::move(sec));
  }
  // The across size is the view's own, even if an item reaches beyond it.
  contentSize_ = vertical ? Size{viewSize.width, pos} : Size{pos, viewSize.height};
}

// Results come section by section: header, items in ascending order, footer.
std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& r) const {
  std::vector<CollectionViewLayoutAttributes> out;
  bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
  double lo = vertical ? r.minY() : r.minX(), hi = vertical ? r.maxY() : r.maxX();
  auto meets = [&r](const Rect& f) {
    // The comparisons are strict, so frames that only touch the rectangle's edge are left out, as
    // are empty ones such as an absent header.
    return f.width() > 0 && f.height() > 0 && f.minX() < r.maxX() && f.maxX() > r.minX() && f.minY() < r.maxY() &&
           f.maxY() > r.minY();
  };
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    if (sec.end <= lo || sec.start >= hi) continue;
    long section = static_cast<long>(s);
    if (meets(sec.header))
      out.push_back({CollectionViewLayoutAttributes::Category::Supplementary,
                     kCollectionElementKindSectionHeader,
                     {section, 0},
                     sec.header});
    // The first line that ends past lo.
    auto line =
        std::upper_bound(sec.lines.begin(), sec.lines.end(), lo, [](double v, const Line& l) { return v < l.end; });
    // With lines at 0-50, 60-110 and 120-170, lo 50 and hi 115, the search lands on the second
    // line and the loop stops before the third.
    for (; line != sec.lines.end() && line->start < hi; ++line)
      for (size_t k = 0; k < line->count; ++k) {
        const Rect& f = sec.items[line->first + k];
        // A line is matched only along the axis; an item shorter than its line, or outside the
        // rectangle across it, is dropped here.
        if (meets(f))
          out.push_back(
              {CollectionViewLayoutAttributes::Category::Cell, "", {section, static_cast<long>(line->first + k)}, f});
      }
    if (meets(sec.footer))
      out.push_back({CollectionViewLayoutAttributes::Category::Supplementary,
                     kCollectionElementKindSectionFooter,
                     {section, 0},
                     sec.footer});
  }
  return out;
}

Rect CollectionViewFlowLayout::frameForItemAtIndexPath(const IndexPath& p) const {
  if (p.section < 0 || p.section >= static_cast<long>(sections_.size())) return {};
  const auto& items = sections_[static_cast<size_t>(p.section)].items;
  if (p.row < 0 || p.row >= static_cast<long>(items.size())) return {};
  return items[static_cast<size_t>(p.row)];
}

}  // namespace ui
