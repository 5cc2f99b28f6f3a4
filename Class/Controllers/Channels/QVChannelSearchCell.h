// QVChannelSearchCell: a row holding a dark search view (x 4, y 4, 300 x 30)
// under a one-point line across the top. The bar never edits in place: a tap
// on it is reported to the list as "discoverySeachBarPressedWithInfo:" (the
// search bar as the control) for the screen to open its search.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Platform/UI/SearchBar.h"

class QVSearchView;
namespace ui {
class ImageView;
}

class QVChannelSearchCell : public QVDefaultCell, public ui::SearchBarDelegate {
 public:
  static constexpr const char* kSearchBarPressed = "discoverySeachBarPressedWithInfo:";

  QVChannelSearchCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVChannelSearchCell, QVDefaultCell)

  const std::shared_ptr<QVSearchView>& searchView() const { return searchView_; }
  const std::shared_ptr<ui::ImageView>& topLineImageView() const { return topLineImageView_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // Reports the tap and answers no.
  bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;

 private:
  std::shared_ptr<QVSearchView> searchView_;
  std::shared_ptr<ui::ImageView> topLineImageView_;
};
