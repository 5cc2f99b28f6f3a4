/*
 * Lays out a music row once in the constructor and then refills it from a JXOneMusicCellItem
 * whenever one is set. Text, play icon and tick come from the item, and the duration label is
 * moved to follow the measured width of the artist's name. A press on the play button finds the
 * cell from the button, then goes through the table as a cell action, so the cell itself neither
 * plays anything nor changes the item's state.
 */
#include "Class/Controllers/Publish/JXOneMusicCell.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-Common/Lists/UITableViewCell+QVTableView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr double kJXOneMusicRow = 65;
}  // namespace

JXOneMusicCell::JXOneMusicCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : JXBaseCell(style, std::move(reuseIdentifier)) {
  const double w = contentView()->bounds().width();
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 15, w - 80, 20});
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|Search|TagLabel");
  titleLabel_->setTextAlignment(ui::TextAlignment::Left);
  contentView()->addSubview(titleLabel_);
  artistLabel_ = std::make_shared<ui::Label>(ui::Rect{15, titleLabel_->frame().maxY() + 2, w - 80, 17});
  UILabelTheme::setThemeUIType(*artistLabel_, "|Root|EditMusic|SingerTitleLabel");
  contentView()->addSubview(artistLabel_);
  // Starts on the artist's line at the same x; setValuesWithCellItem later moves it to the right
  // of the name.
  durationLabel_ = std::make_shared<ui::Label>(ui::Rect{15, artistLabel_->frame().y(), 75, 20});
  UILabelTheme::setThemeUIType(*durationLabel_, "|Root|EditMusic|SingerTitleLabel");
  durationLabel_->setTextAlignment(ui::TextAlignment::Left);
  contentView()->addSubview(durationLabel_);
  playButton_ = std::make_shared<ui::Button>(ui::Rect{w - 15 - 12, 32 - 8, 12, 16}, ui::ButtonType::Custom);
  // Negative insets extend the touch area by 10 points on each side, so the 12 x 16 button reacts
  // over 32 x 36.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*playButton_, {-10, -10, -10, -10});
  playButton_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
  // The cell is not yet shared while it is made: the action finds it from the sender.
  playButton_->addTarget(
      nullptr, "playButtonPressed:",
      [](const fnd::ObjectRef& sender) {
        auto button = std::dynamic_pointer_cast<ui::View>(sender);
        // If the button is no longer inside a cell of this class, the cast gives null and the
        // press is dropped.
        if (auto cell = std::dynamic_pointer_cast<JXOneMusicCell>(cellOfView(button.get())))
          cell->playButtonPressed(sender);
      },
      ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(playButton_);
  tickView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  UIImageViewTheme::setThemeUIType(*tickView_, "|Root|TableView|TickIconImageView");
  tickView_->sizeToFit();
  const ui::Size tick = tickView_->bounds().size;
  // Floored to keep the tick on a whole point: a height of 16 gives 24 rather than 24.5. The x
  // depends on the play button's frame, so that button must be made first.
  tickView_->setFrame({playButton_->frame().x() - 15 - tick.width, std::floor((kJXOneMusicRow - tick.height) / 2),
                       tick.width, tick.height});
  tickView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
  tickView_->setHidden(true);
  contentView()->addSubview(tickView_);
}

void JXOneMusicCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  JXBaseCell::setValuesWithCellItem(item);
  auto music = std::dynamic_pointer_cast<JXOneMusicCellItem>(item);
  // An item of another type leaves the labels, icon and tick as they were.
  if (!music) return;
  titleLabel_->setText(music->songName());
  playButton_->setImage(ui::Image::imageNamed(music->isPlaying() ? "publish_addmusic_pause" : "publish_addmusic_play"),
                        ui::ControlState::Normal);
  const std::string artist = music->artist();
  const double widest = UIDeviceTools::screenWidth() - 120;
  artistLabel_->setText(artist);
  // Measured with practically unlimited width to get the name's full length; rounding up keeps a
  // fraction of a point from truncating it.
  const double width = std::ceil(artistLabel_->sizeThatFits({1e6, artistLabel_->bounds().height()}).width);
  const bool cut = width > widest;
  ui::Rect frame = artistLabel_->frame();
  frame.size.width = std::min(width, widest);
  artistLabel_->setFrame(frame);
  ui::Rect duration = durationLabel_->frame();
  // On a 320-point screen the name may take 200. A 250-point name is cut to 200, ends at 215 and
  // the duration starts at 220; an 81-point name ends at 96 and the duration starts at 106.
  duration.origin.x = frame.maxX() + (cut ? 5 : 10);
  durationLabel_->setFrame(duration);
  durationLabel_->setText(music->playDurationString());
  tickView_->setHidden(!music->ticked());
}

void JXOneMusicCell::playButtonPressed(const fnd::ObjectRef&) {
  if (auto table = UITableViewCellQVTableView::qvTableView(*this)) {
    table->cellActionWithCell(std::static_pointer_cast<ui::TableViewCell>(shared_from_this()), playButton_,
                              fnd::Value(), kJXOneMusicCellPlaySelector);
  }
}
