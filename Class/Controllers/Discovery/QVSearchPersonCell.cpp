#include "Class/Controllers/Discovery/QVSearchPersonCell.h"

#include <algorithm>

#include "Class/Controllers/Discovery/QVSearchPersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr double kSearchPersonPhotoSide = 45;
constexpr double kSearchPersonDetailMaxHeight = 30;
}  // namespace

QVSearchPersonCell::QVSearchPersonCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultLargeCell(style, reuseIdentifier, item) {
  const double textWidth = UIDeviceTools::screenWidth() - 120;
  auto photo = photoImageView();
  UIViewTools::setWidth(*photo, kSearchPersonPhotoSide);
  UIViewTools::setHeight(*photo, kSearchPersonPhotoSide);
  maskImageView_ = std::make_shared<ui::ImageView>(photo->bounds());
  UIImageViewTheme::setThemeUIType(*maskImageView_, "|Root|Avatar|AvatarMaskMidImageView");
  maskImageView_->setFrame(photo->bounds());
  photo->addSubview(maskImageView_);
  if (auto line = separatorLineImageView()) UIViewTools::setLeft(*line, 15);
  auto content = defaultContentView();
  UIViewTools::setTop(*content, UIViewTools::top(*content) - 5);
  UIViewTools::setLeft(*content, UIViewTools::right(*photo) + 10);
  contentTitleLabel()->setFrame({0, 0, textWidth, 25});
  UILabelTheme::setThemeUIType(*contentTitleLabel(), "|Root|Person|Subtitle|TitleLabel");
  contentTitleLabel()->setFrame({0, 0, textWidth, 25});
  UILabelTheme::setThemeUIType(*contentDetailLabel(), "|Root|Person|Subtitle|SubtitleGrayLabel");
  contentDetailLabel()->setFrame({0, 25, textWidth, 30});
  contentDetailLabel()->setNumberOfLines(2);
  auto chips = contentCharactersView();
  chips->setMaxCount(2);
  chips->setFrame({0, 0, content->bounds().width(), 15});
  UIViewTools::setBottom(*chips, content->bounds().height() + 3);
}

QVSearchPersonCell::~QVSearchPersonCell() = default;

void QVSearchPersonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultLargeCell::setItem(item);
  auto person = item ? item->as<QVPersonItem>() : nullptr;
  if (!person) return;
  photoImageView()->loadLocalImageWithImageUrl(person->avatarUrlM());
  contentTitleLabel()->setText(person->name().value_or(""));
  const std::string detail = person->verified() ? person->verifyInfo().value_or("") : person->signature().value_or("");
  contentDetailLabel()->setText(detail);
  const double height = NSStringTheme::heightWithThemeUITypeConstrainedWidth(
      detail, "|Root|Person|Subtitle|SubtitleLabel1", UIDeviceTools::screenWidth() - 120);
  UIViewTools::setHeight(*contentDetailLabel(), std::min(height, kSearchPersonDetailMaxHeight));
  contentCharactersView()->setValuesWithCharacters(QVSearchPersonCellItem::charactersArrayWithPersonItem(person));
}

void QVSearchPersonCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto item = table.itemForIndexPath(indexPath);
  auto person = item ? item->as<QVPersonItem>() : nullptr;
  if (person) photoImageView()->loadImageWithImageUrl(person->avatarUrlM());
}
