/*
 * Lays out the square channel header once in the constructor and fills it from its item on each
 * setItem call. Positions derive from the item's size, with texts and buttons in the darkened
 * lower half of the cover. Taps on the two buttons are reported as selector actions under the
 * names declared in the class, while the names handed to the base constructor serve the cover, the
 * links and the avatars. The description's text, height and link ranges come ready-made from the
 * item, so cell and item must agree on font and width.
 */
#include "Class/Controllers/Channels/QVSpecialTagTopCell.h"

#include <algorithm>

#include "Class/Controllers/Channels/QVSpecialTagTopCellItem.h"
#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/AttributedLabel.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {
constexpr double kButtonSide = 44;
// Must equal the width QVSpecialTagTopCellItem measures the description with; a narrower label
// would wrap into more lines than the measured height holds.
constexpr double kDescriptionWidth = 290;
}  // namespace

QVSpecialTagTopCell::QVSpecialTagTopCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVTagHeaderCell(style, reuseIdentifier, item,
                      {kTopTagImageViewPressed, kAtUserLinkPressed, kPersonItemViewPressed}) {
  // Without a usable item size the cell is as wide as the screen, and a missing height falls back
  // to the width, which keeps it square.
  const double W = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double H = item && item->cellHeight() > 0 ? item->cellHeight() : W;
  setCoverFallsBackToImageUrl(true);
  auto& content = *contentView();
  content.setBackgroundColor(ui::Color::gray(0.2));

  makeCoverImageView(ui::Rect{0, 0, W, H});
  // The lower half darkened so the white texts read on any cover.
  shadeView_ = std::make_shared<ui::View>(ui::Rect{0, H / 2, W, H / 2});
  shadeView_->setBackgroundColor(ui::Color::gray(0, 0.45));
  shadeView_->setUserInteractionEnabled(false);
  content.addSubview(shadeView_);

  // For a 320-point square the shade starts at 160, the title at 170, the counts at 198 and the
  // description at 220.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, H / 2 + 10, W - 30, 26});
  titleLabel_->setFont(ui::Font::boldSystemFont(20));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  content.addSubview(titleLabel_);
  countLabel_ = std::make_shared<ui::Label>(ui::Rect{15, H / 2 + 38, W - 30, 16});
  countLabel_->setFont(ui::Font::systemFont(12));
  countLabel_->setTextColor(ui::Color::gray(1, 0.8));
  countLabel_->setBackgroundColor(ui::Color::clearColor());
  countLabel_->setTextAlignment(ui::TextAlignment::Center);
  content.addSubview(countLabel_);

  // The height stays 0 until setItem applies the one measured by the item; 0 lines means the text
  // may wrap freely.
  auto description =
      std::make_shared<QVAttributedLabel>(ui::Rect{(W - kDescriptionWidth) / 2, H / 2 + 60, kDescriptionWidth, 0});
  description->setTextAlignment(ui::TextAlignment::Center);
  description->setTextColor(ui::Color::whiteColor());
  description->setFont(ui::Font::systemFont(12));
  description->setNumberOfLines(0);
  description->setBackgroundColor(ui::Color::clearColor());
  setDescriptionLabel(description);
  content.addSubview(description);

  // The width leaves room for both buttons: at 320 points it is 320 - 30 - 2 * 54 = 182, so the
  // avatars end at 197, 10 points before the settings button at 207.
  auto avatars =
      std::make_shared<QVPostAvatarsView>(ui::Rect{15, H - 15 - 30, W - 30 - 2 * (kButtonSide + 10), 30}, 4, true);
  setAvatarsView(avatars);
  content.addSubview(avatars);

  randomPlayButton_ =
      std::make_shared<ui::Button>(ui::Rect{W - 15 - kButtonSide, H - 10 - kButtonSide, kButtonSide, kButtonSide});
  settingsButton_ = std::make_shared<ui::Button>(ui::Rect{UIViewTools::left(*randomPlayButton_) - 10 - kButtonSide,
                                                          H - 10 - kButtonSide, kButtonSide, kButtonSide});
  for (const auto& button : {randomPlayButton_, settingsButton_}) {
    button->setBackgroundColor(ui::Color::gray(0, 0.35));
    // Half the side, 22 points, turns the square button into a circle.
    button->layer().setCornerRadius(kButtonSide / 2);
    content.addSubview(button);
  }
}

QVSpecialTagTopCell::~QVSpecialTagTopCell() = default;

// Connected at the first fill, once the cell is owned.
void QVSpecialTagTopCell::wire() {
  // setItem runs again whenever the cell is reused; without this flag each fill would add another
  // target to both buttons.
  if (wired_) return;
  wired_ = true;
  const std::pair<std::shared_ptr<ui::Button>, const char*> buttons[] = {{randomPlayButton_, kRandomPlayButtonPressed},
                                                                         {settingsButton_, kSettingsButtonPressed}};
  for (const auto& [button, selector] : buttons) {
    // The handler captures its own copy of the name, so each button reports its own selector after
    // the loop has ended.
    std::string name(selector);
    button->addTarget(nullptr, name,
                      fnd::guard(this,
                                 [name](QVSpecialTagTopCell& cell, const fnd::ObjectRef&) {
                                   cell.reportSelectorAction(
                                       std::static_pointer_cast<fnd::Object>(cell.shared_from_this()),
                                       ui::ControlEvent::TouchUpInside, fnd::Value(), name);
                                 }),
                      ui::ControlEvent::TouchUpInside);
  }
}

void QVSpecialTagTopCell::setType(unsigned long t) {
  type_ = t;
  // Type 0 shows the follow face; any other value shows the followed one.
  settingsButton_->setImage(ui::Image::imageNamed(t == 0 ? "tagtop_unfollow_white" : "tagtop_followed_white"),
                            ui::ControlState::Normal);
}

void QVSpecialTagTopCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVTagHeaderCell::setItem(item);
  // Comes before the early return below, so the buttons are connected even if the first item
  // carries no tag.
  wire();
  auto header = std::dynamic_pointer_cast<QVSpecialTagTopCellItem>(item);
  auto tag = header ? header->tagItem() : nullptr;
  if (!tag) return;
  titleLabel_->setText(tag->tag().value_or(""));
  countLabel_->setText(
      fnd::format("Ruxi:%ld  关注:%ld", static_cast<long>(tag->count()), static_cast<long>(tag->subscribeCount())));
  const auto& description = descriptionLabel();
  // The text goes in before the links are added, because their ranges refer to positions in it.
  description->setText(header->descriptionString());
  UIViewTools::setHeight(*description, header->descriptionHeight());
  // An empty description has height 0, and its label is hidden.
  description->setHidden(header->descriptionHeight() <= 0);
  for (const auto& link : header->linkRanges()) description->addLinkToURLWithRange(link.url, link.range);
  const auto& editors = tag->editorPersonItems();
  const bool hasEditors = editors && !editors->empty();
  avatarsView()->setHidden(!hasEditors);
  // The list is an optional value, so it is dereferenced only after the check that it is present
  // and not empty.
  if (hasEditors) avatarsView()->setPersonItems(*editors, static_cast<int64_t>(editors->size()), true);
  // Only state 2 shows the pause face; idle and any other state show play.
  randomPlayButton_->setImage(
      ui::Image::imageNamed(header->playerState() == 2 ? "tagtop_pause_white" : "tagtop_play_white"),
      ui::ControlState::Normal);
  setType(tag->subscribed() ? 1 : 0);
}
