/*
 * Draws the account binding row. The constructor places four icon views once, and setItem picks a
 * lit or grey theme type for each from the user settings. The two share nothing but the tags 10 to
 * 13, so a tag changed in one must change in the other. Bindings are read when setItem runs, so a
 * later change shows at the next setItem.
 */
#include "Class/Controllers/Profile/QVMyProfileAccountCell.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVMyProfileAccountCell::QVMyProfileAccountCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // An item without a positive width falls back to the screen width, and no item at all to a
  // height of 55.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double h = item ? item->cellHeight() : 55;
  double right = w - 20;
  // Runs from right to left, each icon 5 points from the last. With w = 320 and h = 55 the icons
  // sit at x = 285, 265, 245 and 225, with y = 20.
  for (long tag = 10; tag <= 13; ++tag) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{right - 15, std::floor((h - 15) / 2), 15, 15});
    icon->setTag(tag);
    contentView()->addSubview(icon);
    right = UIViewTools::left(*icon) - 5;
  }
}

void QVMyProfileAccountCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto settings = WSQVUserSettings::getInstance();
  struct Source {
    long tag;
    bool lit;
    const char* litType;
    const char* grayType;
  };
  const Source sources[] = {
      {10, settings->connectedToWechat(), "|Root|Settings|WechatImageView", "|Root|Settings|WechatGrayImageView"},
      {11, settings->connectedToTencent(), "|Root|Settings|QQImageView", "|Root|Settings|QQGrayImageView"},
      {12, settings->connectedToSina(), "|Root|Settings|SinaImageView", "|Root|Settings|SinaGrayImageView"},
      {13, settings->connectedToMobile(), "|Root|Settings|ContectImageView", "|Root|Settings|ContectGrayImageView"},
  };
  for (const auto& source : sources) {
    // A tag that finds no image view is skipped.
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(contentView()->viewWithTag(source.tag));
    if (icon) UIImageViewTheme::setThemeUIType(*icon, source.lit ? source.litType : source.grayType);
  }
}
