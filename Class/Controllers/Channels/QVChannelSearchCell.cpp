/*
 * Holds a search bar that works as a button: the cell is the bar's delegate, and the request to
 * begin editing becomes a report to the list.
 */
#include "Class/Controllers/Channels/QVChannelSearchCell.h"

#include "Class/Controllers/Discovery/QVSearchView.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVChannelSearchCell::QVChannelSearchCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  searchView_ = std::make_shared<QVSearchView>(ui::Rect{4, 4, 300, 30}, QVSearchView::kStyleDark);
  contentView()->addSubview(searchView_);
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  topLineImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, 1});
  UIImageViewTheme::setThemeUIType(*topLineImageView_, "|Root|TableView|SeperatorLightImageView");
  // Set again after the theme, so the line ends up w by 1 whatever the theme does to its frame.
  topLineImageView_->setFrame({0, 0, w, 1});
  contentView()->addSubview(topLineImageView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// The delegate is set here because shared_from_this needs an owning shared_ptr, which does not
// exist during construction. Later rows find a delegate in place and keep it.
void QVChannelSearchCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // The cell is owned by now: the bar holds it weakly as its delegate.
  if (!searchView_->searchBar()->delegate())
    searchView_->searchBar()->setDelegate(std::dynamic_pointer_cast<ui::SearchBarDelegate>(shared_from_this()));
}

bool QVChannelSearchCell::searchBarShouldBeginEditing(ui::SearchBar&) {
  // A delegate call carries no control event, so TouchUpInside is named to report it as a press.
  reportSelectorAction(searchView_->searchBar(), ui::ControlEvent::TouchUpInside, fnd::Value(), kSearchBarPressed);
  // Refusing keeps the bar from taking the focus, so no keyboard comes up.
  return false;
}
