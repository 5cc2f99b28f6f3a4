/*
 * Lays out a swipeable row with a photo, a title, two subtitle lines and a detail label. The
 * constructor places the texts relative to the inherited image view and saves the title and
 * subtitle frames. itemDidSet then picks one of three vertical layouts by which subtitles have
 * text, and sets the label widths. Subtitle and detail texts must be in place by then to count in
 * the layout.
 */
#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"

#include <cmath>

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCellItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// A label without a font counts as zero high.
double qvSubtitleLineHeight(const ui::Label& label) { return label.font() ? label.font()->lineHeight() : 0; }
bool qvSubtitleHasText(const ui::Label& label) { return !label.text().empty(); }
}  // namespace

QVSubtitleCell::QVSubtitleCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVRXSwipeCell(style, reuseIdentifier, item) {
  auto def = std::dynamic_pointer_cast<QVDefaultCellItem>(item);
  double h = item ? item->cellHeight() : 80;
  double size = def ? def->imageSize() : 0;
  auto image = defaultImageView();
  // Centred vertically and rounded down to a whole point: height 80 and size 45 give 17.5, so y is
  // 17.
  image->setFrame(ui::Rect{55, std::floor((h - size) * 0.5), size, size});
  image->setContentMode(ui::ContentMode::Left);
  auto sub = std::dynamic_pointer_cast<QVSubtitleCellItem>(item);
  if (sub && sub->hidePhoto()) {
    // Only the width goes to 0; the height stays, since the texts are aligned to the image's top
    // and bottom. With left at 45 the title starts at 45 + 10 = 55, where the photo would have
    // begun.
    UIViewTools::setWidth(*image, 0);
    UIViewTools::setLeft(*image, 45);
  }
  photoImageView_ = std::make_shared<QVTImageView>(image->frame(), true, true);

  auto title = defaultTitleLabel();
  UILabelTheme::setThemeUIType(*title, "|Root|TableView|Subtitle|TitleLabel");
  double x = UIViewTools::right(*image) + 10;
  double width = (item ? item->cellWidth() : UIDeviceTools::screenWidth()) - x - 10;
  title->setFrame(ui::Rect{x, UIViewTools::top(*image), width, qvSubtitleLineHeight(*title)});

  defaultSubtitleLabel1_ = std::make_shared<ui::Label>(title->frame());
  UILabelTheme::setThemeUIType(*defaultSubtitleLabel1_, "|Root|TableView|Subtitle|SubtitleLabel1");
  UIViewTools::setHeight(*defaultSubtitleLabel1_, qvSubtitleLineHeight(*defaultSubtitleLabel1_));
  defaultSubtitleLabel2_ = std::make_shared<ui::Label>(title->frame());
  UILabelTheme::setThemeUIType(*defaultSubtitleLabel2_, "|Root|TableView|Subtitle|SubtitleLabel2");
  UIViewTools::setHeight(*defaultSubtitleLabel2_, qvSubtitleLineHeight(*defaultSubtitleLabel2_));
  // The subtitles stack upwards from the image's bottom edge, so the second must be placed before
  // the first can sit on top of it.
  UIViewTools::setBottom(*defaultSubtitleLabel2_, UIViewTools::bottom(*image));
  UIViewTools::setBottom(*defaultSubtitleLabel1_, UIViewTools::top(*defaultSubtitleLabel2_));

  defaultDetailLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 84, h});
  UILabelTheme::setThemeUIType(*defaultDetailLabel_, "|Root|TableView|Subtitle|DetailLabel");

  auto& container = containerView();
  container->addSubview(title);
  container->addSubview(defaultSubtitleLabel1_);
  container->addSubview(defaultSubtitleLabel2_);
  container->addSubview(defaultDetailLabel_);
  container->addSubview(photoImageView_);
  // Saved because itemDidSet moves these labels; the layout with two subtitles is restored from
  // here.
  defaultTitleLabelRect_ = title->frame();
  defaulSubtitleLabel1Rect_ = defaultSubtitleLabel1_->frame();
  defaulSubtitleLabel2Rect_ = defaultSubtitleLabel2_->frame();
}

QVSubtitleCell::~QVSubtitleCell() = default;

// Whether a text is present matters as well as its content: an empty string still makes itemDidSet
// use the narrower labels, and nullopt does not.
void QVSubtitleCell::setDetailText(std::optional<std::string> text) {
  detailText_ = std::move(text);
  defaultDetailLabel_->setText(detailText_.value_or(""));
}

void QVSubtitleCell::itemDidSet(const std::shared_ptr<FWTableCellItem>& item) {
  QVRXSwipeCell::itemDidSet(item);
  auto image = defaultImageView();
  auto title = defaultTitleLabel();
  bool one = qvSubtitleHasText(*defaultSubtitleLabel1_);
  bool two = qvSubtitleHasText(*defaultSubtitleLabel2_);
  if (!one && !two) {
    double imageHeight = UIViewTools::height(*image);
    // With no subtitles the title is centred on the image: a 21-point title beside a 60-point
    // image starts 19 points below the image's top.
    UIViewTools::setTop(*title,
                        UIViewTools::top(*image) + std::floor((imageHeight - UIViewTools::height(*title)) * 0.5));
  } else if (one != two) {
    // With exactly one subtitle both labels get the same bottom edge, so it does not matter which
    // of them holds the text.
    UIViewTools::setTop(*title, UIViewTools::top(*image) + 3);
    UIViewTools::setBottom(*defaultSubtitleLabel1_, UIViewTools::bottom(*image) - 3);
    UIViewTools::setBottom(*defaultSubtitleLabel2_, UIViewTools::bottom(*image) - 3);
  } else {
    // A reused cell may still have one of the other layouts, so all three frames are put back.
    title->setFrame(defaultTitleLabelRect_);
    defaultSubtitleLabel1_->setFrame(defaulSubtitleLabel1Rect_);
    defaultSubtitleLabel2_->setFrame(defaulSubtitleLabel2Rect_);
  }
  // Replaces the constructor's width in all three layouts: 200 on a 320-point screen, or 180 when
  // there is a detail text.
  double width = UIDeviceTools::screenWidth() - 120;
  if (detailText_) {
    width = 180;
    double cellWidth = item ? item->cellWidth() : UIDeviceTools::screenWidth();
    UIViewTools::setRight(*defaultDetailLabel_, cellWidth + 40 - 10);
  }
  // Runs last because restoring the saved frames above also brings back their old widths.
  for (const auto& label : {title, defaultSubtitleLabel1_, defaultSubtitleLabel2_})
    UIViewTools::setWidth(*label, width);
}
