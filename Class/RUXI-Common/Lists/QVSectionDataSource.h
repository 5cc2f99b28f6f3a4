// QVSectionDataSource: one section of a sectioned table: header and footer
// titles with separate heights for portrait and landscape (the pair in force
// follows `portrait`), an index string, an optional header view and the
// section's own rows (cell items only).
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"

namespace ui {
class View;
}
class QVHJBaseCellItem;

class QVSectionDataSource : public QVHJBaseItem {
 public:
  QVSectionDataSource();
  ~QVSectionDataSource() override;
  RUXI_CLASS(QVSectionDataSource, QVHJBaseItem)

  // The item base's init, then: header, header heights 40, no footer, footer
  // heights 0, an empty row list, portrait.
  void initWithHeader(std::optional<std::string> header);
  void init() override { initWithHeader(std::nullopt); }
  static std::shared_ptr<QVSectionDataSource> sectionDataSourceWithHeader(std::optional<std::string> header);
  // A section with all four heights 0.
  static std::shared_ptr<QVSectionDataSource> sectionDataSourceWithoutHeader();

  // Appends a cell item; any other value (nil included) is ignored.
  void addCellItem(const fnd::Value& object);
  // Appends every cell item of an array; anything but an array is ignored.
  void addCellItems(const fnd::Value& object);

  const std::vector<std::shared_ptr<QVHJBaseCellItem>>& sectionDataSource() const { return rows_; }
  std::vector<std::shared_ptr<QVHJBaseCellItem>>& mutableSectionDataSource() { return rows_; }
  const std::vector<std::shared_ptr<QVHJBaseCellItem>>& dataSource() const { return rows_; }
  long count() const { return static_cast<long>(rows_.size()); }

  const std::optional<std::string>& header() const { return header_; }
  void setHeader(std::optional<std::string> v) { header_ = std::move(v); }
  double headerHeight() const { return portrait_ ? headerHeightPortrait_ : headerHeightLandscape_; }
  double headerHeightPortrait() const { return headerHeightPortrait_; }
  void setHeaderHeightPortrait(double v) { headerHeightPortrait_ = v; }
  double headerHeightLandscape() const { return headerHeightLandscape_; }
  void setHeaderHeightLandscape(double v) { headerHeightLandscape_ = v; }
  const std::optional<std::string>& footer() const { return footer_; }
  void setFooter(std::optional<std::string> v) { footer_ = std::move(v); }
  double footerHeight() const { return portrait_ ? footerHeightPortrait_ : footerHeightLandscape_; }
  double footerHeightPortrait() const { return footerHeightPortrait_; }
  void setFooterHeightPortrait(double v) { footerHeightPortrait_ = v; }
  double footerHeightLandscape() const { return footerHeightLandscape_; }
  void setFooterHeightLandscape(double v) { footerHeightLandscape_ = v; }
  const std::optional<std::string>& sectionIndexString() const { return sectionIndexString_; }
  void setSectionIndexString(std::optional<std::string> v) { sectionIndexString_ = std::move(v); }
  bool isPortrait() const { return portrait_; }
  void setPortrait(bool v) { portrait_ = v; }
  const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
  void setHeaderView(std::shared_ptr<ui::View> v) { headerView_ = std::move(v); }

 private:
  std::vector<std::shared_ptr<QVHJBaseCellItem>> rows_;
  std::optional<std::string> header_;
  double headerHeightPortrait_ = -1;
  double headerHeightLandscape_ = -1;
  std::optional<std::string> footer_;
  double footerHeightPortrait_ = -1;
  double footerHeightLandscape_ = -1;
  std::optional<std::string> sectionIndexString_;
  bool portrait_ = false;
  std::shared_ptr<ui::View> headerView_;
};
