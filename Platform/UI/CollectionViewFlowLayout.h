// CollectionViewFlowLayout: items in lines, as the platform's flow layout.
//
// Vertical scrolling (the default): per section, the header (full width,
// headerReferenceSize height), then sectionInset.top, then lines of items left
// to right: a line takes items while their widths plus minimumInteritemSpacing
// between them fit the width less the section's left and right insets. A line
// with several items is justified (the spare width spread evenly between
// them), except the section's last line, which keeps the spacing of the line
// before it (or the minimum) from the left, so the columns stay aligned; any
// line holding a single item centres it. Items are centred vertically in
// their line, whose height is its tallest item's; lines are
// minimumLineSpacing apart. Then sectionInset.bottom and the footer.
// Horizontal scrolling is the same with the axes swapped (columns top to
// bottom, headers at the left with headerReferenceSize width).
//
// Sizes, insets and spacings come from the collection view's delegate when it
// is a CollectionViewDelegateFlowLayout answering for them, else from here.
#pragma once

#include <optional>
#include <vector>

#include "Platform/UI/CollectionViewLayout.h"

namespace ui {

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  Size itemSize() const { return itemSize_; }
  void setItemSize(Size s);
  double minimumLineSpacing() const { return lineSpacing_; }
  void setMinimumLineSpacing(double s);
  double minimumInteritemSpacing() const { return interitemSpacing_; }
  void setMinimumInteritemSpacing(double s);
  CollectionViewScrollDirection scrollDirection() const { return direction_; }
  void setScrollDirection(CollectionViewScrollDirection d);
  Size headerReferenceSize() const { return headerSize_; }
  void setHeaderReferenceSize(Size s);
  Size footerReferenceSize() const { return footerSize_; }
  void setFooterReferenceSize(Size s);
  const EdgeInsets& sectionInset() const { return sectionInset_; }
  void setSectionInset(const EdgeInsets& e);

  void prepareLayout() override;
  Size collectionViewContentSize() const override { return contentSize_; }
  std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
  Rect frameForItemAtIndexPath(const IndexPath& path) const override;
  std::string className() const override { return "UICollectionViewFlowLayout"; }

 private:
  struct Line {
    size_t first = 0, count = 0;
    double start = 0, end = 0;  // along the scrolling axis
  };
  struct Section {
    Rect header, footer;
    std::vector<Rect> items;
    std::vector<Line> lines;
    double start = 0, end = 0;  // along the scrolling axis
  };
  std::vector<Section> sections_;
  Size contentSize_;
  Size itemSize_{50, 50};
  double lineSpacing_ = 10;
  double interitemSpacing_ = 10;
  CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;
  Size headerSize_;
  Size footerSize_;
  EdgeInsets sectionInset_;
};

}  // namespace ui
