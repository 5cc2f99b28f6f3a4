#include "Class/Controllers/Share/QVTickCell.h"

#include "Class/RUXI-Common/Lists/QVTickCellItem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
const bool kQVTickCellNamed = FWCellClass::registerNamed<QVTickCell>();
}

QVTickCell::QVTickCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  (void)kQVTickCellNamed;
  auto title = defaultTitleLabel();
  UILabelTheme::setThemeUIType(*title, "|Root|CommonView|LightGreyTitleLabel");
  UIViewTools::setLeft(*title, 16);
  UIViewTools::setWidth(*title, 250);
  tickImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  contentView()->addSubview(tickImageView_);
}

QVTickCell::~QVTickCell() = default;

void QVTickCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVTickCellItem>(item);
  if (!it) return;
  tickImageView_->setImage(ui::Image::imageNamed(it->ticked() ? "icon_at_selected" : "icon_at_normal"));
  tickImageView_->sizeToFit();
  UIViewTools::setRight(*tickImageView_, it->cellWidth() - 14);
  UIViewTools::setMiddleY(*tickImageView_, it->cellHeight() * 0.5);
}
