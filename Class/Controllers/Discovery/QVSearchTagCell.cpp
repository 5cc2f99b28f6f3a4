/*
 * Fills one search row according to what its item carries: a channel gives the title and the post
 * count, a string raw object gives the title. The title's frame is fixed at construction, while
 * the count label is measured and placed again on each fill that shows it.
 */
#include "Class/Controllers/Discovery/QVSearchTagCell.h"

#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSearchTagCell::QVSearchTagCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto title = defaultTitleLabel();
  UILabelTheme::setThemeUIType(*title, "|Root|Search|TagLabel");
  // The 140 points leave room for the count: on a 320-point screen the title is 180 wide and ends
  // at 195.
  title->setFrame({15, 12, UIDeviceTools::screenWidth() - 140, 30});
  title->setTextAlignment(ui::TextAlignment::Left);
}

QVSearchTagCell::~QVSearchTagCell() = default;

std::string QVSearchTagCell::postsCountText(int64_t count) { return fnd::format("%d条Ruxi", count); }

const std::shared_ptr<ui::Label>& QVSearchTagCell::postsCountLabel() {
  if (!postsCountLabel_) {
    postsCountLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 17, 0, 20});
    UILabelTheme::setThemeUIType(*postsCountLabel_, "|Root|Search|PostsCountLabel");
    // Sized to fit on every fill: one line, or a longer count would wrap in the last one's width.
    postsCountLabel_->setNumberOfLines(1);
    postsCountLabel_->setFrame({0, 17, 0, 20});
    postsCountLabel_->setHidden(true);
    contentView()->addSubview(postsCountLabel_);
  }
  return postsCountLabel_;
}

void QVSearchTagCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  if (!item) return;
  auto countLabel = postsCountLabel();
  if (auto tag = item->as<QVTagItem>()) {
    defaultTitleLabel()->setText(tag->tag().value_or(""));
    if (tag->count() != 0) {
      countLabel->setText(postsCountText(tag->count()));
      countLabel->setHidden(false);
      // Measured before it is placed, since both positions depend on the label's size. In a row
      // 320 wide and 55 high the count is centred on 27.5 and ends at 305.
      countLabel->sizeToFit();
      UIViewTools::setMiddleY(*countLabel, item->cellHeight() / 2);
      UIViewTools::setRight(*countLabel, item->cellWidth() - 15);
    } else {
      // Cells are reused, so a count left by an earlier channel has to be hidden for one without
      // posts.
      countLabel->setHidden(true);
    }
  } else if (item->rawObject().isString()) {
    // The raw object only selects this branch; the text shown is the item's title string.
    auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(item);
    if (row && row->titleString()) defaultTitleLabel()->setText(*row->titleString());
  }
}
