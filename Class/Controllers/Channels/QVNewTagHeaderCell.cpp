/*
 * Builds the header row's views once in the constructor and refits them to a channel on each
 * setItem. A fill starts from the bottom edge of the cover, measures the bar, counts, editors and
 * description from it, and then shows or hides the parts that belong to a hot channel. Taps take
 * the opposite way: the bar reaches operationPressedWithType through the listener, the four
 * buttons use closures connected by wire, and both end in reportSelectorAction with a selector
 * name. The cell changes no channel state itself. Because cells are refilled, a fill has to set
 * both outcomes of a condition, or the previous channel's look would stay.
 */
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Channels/QVNewTagHeaderCellItem.h"
#include "Class/Controllers/Channels/QVTrackManager.h"
#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// Both widths go into the centring sum in setItem, so the label, the avatar slots and that sum
// have to change together.
constexpr double kTagHeaderEditorLabelWidth = 40;
constexpr double kTagHeaderAvatarSlot = 40;
constexpr long kTagHeaderMaxAvatars = 4;

// The description's top: more room on wider screens.
double tagHeaderDescriptionTop(double screenWidth) {
  // The comparisons are strict, so a 375-point screen gets 10 and a 320-point screen gets 5.
  if (screenWidth > 375) return 26;
  if (screenWidth > 320) return 10;
  return 5;
}

}  // namespace

// The bar's operations.
class QVNewTagHeaderCell::Listener final : public QVOperationCollectionViewDelegate {
 public:
  // The cell owns this listener through listener_, so the way back is a plain pointer; a
  // shared_ptr here would make an ownership cycle.
  explicit Listener(QVNewTagHeaderCell* cell) : cell_(cell) {}
  void qvOperationCollectionViewPressWithType(uint64_t type) override { cell_->operationPressedWithType(type); }

 private:
  QVNewTagHeaderCell* cell_;
};

// Works without an item too, falling back to the screen width and the cover ratio for its size.
// The three selector names go to the base class, while the bar and the four buttons are reported
// from this class.
QVNewTagHeaderCell::QVNewTagHeaderCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVTagHeaderCell(style, reuseIdentifier, item,
                      {kTopTagImageViewPressed, kAtUserLinkPressed, kPersonItemViewPressed}) {
  const double screenW = UIDeviceTools::screenWidth();
  const double W = item && item->cellWidth() > 0 ? item->cellWidth() : screenW;
  const double H = item ? item->cellHeight() : screenW * QVNewTagHeaderCellItem::kCoverRatio;
  listener_ = std::make_shared<Listener>(this);
  auto& content = *contentView();
  content.setBackgroundColor(ui::Color::whiteColor());

  makeCoverImageView(ui::Rect{0, 0, W, H});
  coverImageView()->setBackgroundColor(ui::Color::clearColor());

  auto description = std::make_shared<QVAttributedLabel>(ui::Rect{15, 0, W - 30, 0});
  description->setTextAlignment(ui::TextAlignment::Center);
  description->setTextColor(ui::Color::whiteColor());
  description->setFont(ui::Font::systemFont(13));
  description->setNumberOfLines(6);
  description->setBackgroundColor(ui::Color::clearColor());
  setDescriptionLabel(description);
  content.addSubview(description);

  // Holds the label and the avatars together, so hiding this one view hides both, whatever the
  // label's own hidden flag says.
  avatarsContentView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, 30});
  avatarsContentView_->setBackgroundColor(ui::Color::clearColor());
  avatarsContentView_->setHidden(true);
  editorLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 0, kTagHeaderEditorLabelWidth, 30});
  editorLabel_->setFont(ui::Font::systemFont(13));
  editorLabel_->setTextColor(ui::Color::gray(1, 0.803));
  editorLabel_->setBackgroundColor(ui::Color::clearColor());
  editorLabel_->setText("小编:");
  editorLabel_->setHidden(true);
  auto avatars = std::make_shared<QVPostAvatarsView>(
      ui::Rect{UIViewTools::right(*editorLabel_), 0, kTagHeaderAvatarSlot * kTagHeaderMaxAvatars, 30},
      kTagHeaderMaxAvatars, true);
  setAvatarsView(avatars);
  avatarsContentView_->addSubview(editorLabel_);
  avatarsContentView_->addSubview(avatars);
  content.addSubview(avatarsContentView_);

  ruxiCountLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 0, 0});
  attentionCountLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 0, 0});
  for (const auto& label : {ruxiCountLabel_, attentionCountLabel_}) {
    UILabelTheme::setThemeUIType(*label, "|Root|Tag|TagHeaderCellCountLabel");
    // Sized to fit on every fill: one line, or a longer count would wrap in the last one's width.
    label->setNumberOfLines(1);
    label->setBackgroundColor(ui::Color::clearColor());
    content.addSubview(label);
  }

  // Starts at the row's bottom edge and hidden; the first fill that has a tag shows it and moves
  // it to the bottom of the cover.
  bottomOperationCollectionView_ =
      std::make_shared<QVOperationCollectionView>(ui::Rect{0, H - kBarHeight, W, kBarHeight}, 3);
  bottomOperationCollectionView_->setHidden(true);
  bottomOperationCollectionView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  bottomOperationCollectionView_->setDelegate(listener_);
  content.addSubview(bottomOperationCollectionView_);

  // Spans from 105 to 25 points above the row's bottom, which leaves 5 points below the cover of a
  // hot channel, whose lower part is 110 high.
  buttonView_ = std::make_shared<ui::View>(ui::Rect{0, H - 25 - 80, screenW, 80});
  buttonView_->setBackgroundColor(ui::Color::whiteColor());
  buttonView_->setHidden(true);
  double gap = 0;
  double x = 0;
  // Four 70-point buttons take 280. Wide screens keep 20-point margins and share the rest among
  // three gaps: at 375, 55 / 3 is about 18.3. Narrow screens use five equal spaces, margins
  // included: at 320, 40 / 5 = 8.
  if (screenW > 320) {
    gap = (screenW - 280 - 40) / 3;
    x = 20;
  } else {
    gap = (screenW - 280) / 5;
    x = gap;
  }
  struct ButtonLook {
    const char* title;
    const char* theme;
    // Address of the member that receives the button, so one loop can fill four different fields.
    std::shared_ptr<QVFlatButton>* slot;
  };
  const ButtonLook looks[] = {{kOnlineTitle, "|Root|Tag|TagMiddleCellOnlineButton", &onlineButton_},
                              {"签到排行", "|Root|Tag|TagMiddleCellRanklistButton", &ranklistButton_},
                              {"热播榜", "|Root|Tag|TagMiddleCellHotButton", &hotestButton_},
                              {"最新", "|Root|Tag|TagMiddleCellNewButton", &newestButton_}};
  for (const auto& look : looks) {
    auto button = std::make_shared<QVFlatButton>(ui::Rect{x, (80 - 60) / 2.0, 70, 60});
    button->setBorderless(true);
    button->setTitle(look.title, ui::ControlState::Normal);
    button->setThemeUIType(look.theme);
    button->setImageEdgeInsets(ui::EdgeInsets{0, 15, 20, 15});
    button->setTitleEdgeInsets(ui::EdgeInsets{45, -40, 0, 0});
    buttonView_->addSubview(button);
    *look.slot = button;
    x += 70 + gap;
  }
  content.addSubview(buttonView_);

  // Overlaps the last 5 points of the button view and is added after it, so it lies on top. The
  // buttons end 35 points above the row's bottom, so none of them is covered.
  groupHeaderLabel_ = std::make_shared<ui::Label>(ui::Rect{0, H - 30, W, 30});
  groupHeaderLabel_->setBackgroundColor(ui::Color::gray(0.933));
  groupHeaderLabel_->setTextColor(ui::Color::gray(0.4));
  groupHeaderLabel_->setFont(ui::Font::systemFont(13));
  groupHeaderLabel_->setText(kGroupTitle);
  groupHeaderLabel_->setHidden(true);
  content.addSubview(groupHeaderLabel_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

QVNewTagHeaderCell::~QVNewTagHeaderCell() = default;

// Connected at the first fill, once the cell is owned.
void QVNewTagHeaderCell::wire() {
  // setItem runs again whenever the cell is refilled; the flag keeps the targets from being added
  // a second time.
  if (wired_) return;
  wired_ = true;
  const std::pair<std::shared_ptr<QVFlatButton>, const char*> buttons[] = {{onlineButton_, kOnlineButtonPressed},
                                                                           {ranklistButton_, kRanklistButtonPressed},
                                                                           {hotestButton_, kHotButtonPressed},
                                                                           {newestButton_, kNewButtonPressed}};
  for (const auto& [button, selector] : buttons) {
    // Copied into a string that the closure captures by value, since the closure outlives this
    // loop pass.
    std::string name(selector);
    button->addTarget(nullptr, name,
                      fnd::guard(this,
                                 [name](QVNewTagHeaderCell& cell, const fnd::ObjectRef& sender) {
                                   cell.reportSelectorAction(sender, ui::ControlEvent::TouchUpInside, fnd::Value(),
                                                             name);
                                 }),
                      ui::ControlEvent::TouchUpInside);
  }
}

// Turns a bar operation into a selector. The two states of an operation share one name, so follow
// and settings both report the settings selector, and the receiver has to tell them apart by the
// channel's state. An unmatched type leaves the selector null and reports nothing.
void QVNewTagHeaderCell::operationPressedWithType(uint64_t type) {
  using Op = QVOperationCollectionCellItem;
  const char* selector = nullptr;
  if (type == Op::kShuffle || type == Op::kStop) selector = kRandomPlayButtonPressed;
  if (type == Op::kFollow || type == Op::kSettings) selector = kSettingsButtonPressed;
  if (type == Op::kCheckIn || type == Op::kCheckedIn) selector = kTrackButtonPressed;
  if (!selector) return;
  reportSelectorAction(std::static_pointer_cast<fnd::Object>(shared_from_this()), ui::ControlEvent::TouchUpInside,
                       fnd::Value(), selector);
}

// Refits the whole cell to the item's channel. An item of another class, or one without a tag,
// ends the fill after the base class and wire have run, and the views below stay as they were.
void QVNewTagHeaderCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVTagHeaderCell::setItem(item);
  wire();
  auto header = std::dynamic_pointer_cast<QVNewTagHeaderCellItem>(item);
  auto tag = header ? header->tagItem() : nullptr;
  if (!tag) return;
  const double W = header->cellWidth() > 0 ? header->cellWidth() : UIDeviceTools::screenWidth();
  const double screenW = UIDeviceTools::screenWidth();
  const bool hot = tag->hot();
  const double D = hot ? kHotBottomHeight : 0;
  // The line the upper views hang from. For a hot row 485 high it is 375: the bar takes 325 to
  // 375, the counts end at 315 and the description at 250. Without the hot part it equals the
  // row's height.
  const double coverBottom = header->cellHeight() - D;

  // Cover and bar.
  UIViewTools::setHeight(*coverImageView(), coverBottom);
  bottomOperationCollectionView_->setHidden(false);
  UIViewTools::setBottom(*bottomOperationCollectionView_, coverBottom);
  if (tag->coverV51ImageItem()) {
    coverImageView()->loadLocalImageWithImageUrl(
        tag->coverV51ImageItem()->imageUrlWithSide(static_cast<uint64_t>(coverImageView()->bounds().width())));
  } else {
    coverImageView()->setImage(ui::Image::imageNamed("profile_background"));
  }

  // Counts: centred on the row, 10 points above the bar.
  ruxiCountLabel_->setText(fnd::format("Ruxi:%ld", static_cast<long>(tag->count())));
  attentionCountLabel_->setText(fnd::format("关注:%ld", static_cast<long>(tag->subscribeCount())));
  // Fitted before placing, because the right and bottom edges set below depend on the new size. At
  // a width of 375 the labels meet the middle at 182.5 and 192.5, 10 points apart.
  ruxiCountLabel_->sizeToFit();
  attentionCountLabel_->sizeToFit();
  UIViewTools::setRight(*ruxiCountLabel_, W / 2 - 5);
  UIViewTools::setLeft(*attentionCountLabel_, W / 2 + 5);
  UIViewTools::setBottom(*ruxiCountLabel_, coverBottom - 60);
  UIViewTools::setBottom(*attentionCountLabel_, coverBottom - 60);

  // Editors, centred with their label as if there were at most four.
  const auto& editors = tag->editorPersonItems();
  const size_t editorCount = editors ? editors->size() : 0;
  if (editorCount > 0) {
    avatarsContentView_->setHidden(false);
    editorLabel_->setHidden(false);
    // Reads the count label's frame, so the counts have to be placed first.
    UIViewTools::setBottom(*avatarsContentView_, ruxiCountLabel_->frame().y() - 10);
    const double shown = static_cast<double>(std::min<size_t>(editorCount, kTagHeaderMaxAvatars));
    // With two editors at a width of 375: (375 - (2 * 40 + 40)) / 2 = 127.5 for the label, and the
    // avatars start at 167.5. Six editors are centred as four, giving 87.5, though the full list
    // and count still go to the avatars view.
    UIViewTools::setLeft(*editorLabel_, (W - (shown * kTagHeaderAvatarSlot + editorLabel_->bounds().width())) / 2);
    UIViewTools::setLeft(*avatarsView(), UIViewTools::right(*editorLabel_));
    avatarsView()->setPersonItems(*editors, static_cast<int64_t>(editorCount), true);
  } else {
    avatarsContentView_->setHidden(true);
  }

  // Description.
  const double top = tagHeaderDescriptionTop(screenW);
  const std::string& text = header->descriptionString();
  UIViewTools::setTop(*descriptionLabel(), top);
  if (!text.empty()) UIViewTools::setHeight(*descriptionLabel(), coverBottom - 125 - top);
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(13);
  attributes.foregroundColor = ui::Color::whiteColor();
  ui::ParagraphStyle paragraph;
  paragraph.alignment = ui::TextAlignment::Center;
  paragraph.lineSpacing = screenW <= 320 ? 0 : 5;
  attributes.paragraphStyle = paragraph;
  attributes.shadow = ui::TextShadow{ui::Color::rgb(0.053, 0.088, 0.205), ui::Size{0, 0.5}, 2};
  descriptionLabel()->setAttributedText(ui::AttributedString(text, attributes));
  // Link ranges index into the text, so they are added after it has been set.
  for (const auto& link : header->linkRanges()) descriptionLabel()->addLinkToURLWithRange(link.url, link.range);

  // What only a hot channel shows.
  descriptionLabel()->setHidden(!hot);
  // Has to follow the editors step, which shows this view whenever there are editors, hot channel
  // or not.
  if (!hot) avatarsContentView_->setHidden(true);
  buttonView_->setHidden(!hot);
  groupHeaderLabel_->setHidden(!hot);

  // Overwrites the value from the previous fill, including one set from outside, and selects the
  // follow or settings operation below.
  type_ = tag->subscribed() ? 1 : 0;

  // The bar's operations.
  using Op = QVOperationCollectionCellItem;
  std::vector<std::shared_ptr<Op>> operations;
  operations.push_back(header->playerState() == 2 ? Op::itemWithImageName("tagtop_pause_white", Op::kStop)
                                                  : Op::itemWithImageName("tagtop_play_white", Op::kShuffle));
  operations.push_back(type_ != 0 ? Op::itemWithImageName("tagtop_followed_white", Op::kSettings)
                                  : Op::itemWithImageName("tagtop_unfollow_white", Op::kFollow));
  if (hot) {
    // Both check-in states use the same picture; only the operation type differs.
    const bool tracked = QVTrackManager::getInstance()->isTrackForTag(tag->tag().value_or(""));
    operations.push_back(Op::itemWithImageName("tag_headerCell_track", tracked ? Op::kCheckedIn : Op::kCheckIn));
  }
  bottomOperationCollectionView_->reloadWithItems(std::move(operations));

  // The online button: the count's digits in the brand red.
  if (tag->onlineCount() != 0) {
    // For 128 online the title is "128人在线": the base style covers 6 UTF-16 units and the red the
    // first 3. Byte lengths would be wrong here, as each of the Chinese characters takes three
    // bytes in UTF-8.
    const std::string digits = fnd::format("%ld", static_cast<long>(tag->onlineCount()));
    const std::string title = digits + "人在线";
    ui::AttributedString attributed(title);
    ui::TextAttributes base;
    base.font = onlineButton_->titleLabel()->font();
    base.foregroundColor = onlineButton_->titleColorForState(ui::ControlState::Normal);
    attributed.setAttributes(base, ui::TextRange{0, fnd::utf16Length(title)});
    ui::TextAttributes red;
    red.foregroundColor = UIColorRUXI::ruxiRedColor();
    // Added on top of the base attributes rather than set, so the digits keep the button's font
    // and change only their colour.
    attributed.addAttributes(red, ui::TextRange{0, fnd::utf16Length(digits)});
    onlineButton_->setAttributedTitle(attributed, ui::ControlState::Normal);
  } else {
    // Clears the styled count of an earlier fill so that the plain title can show.
    onlineButton_->setAttributedTitle(std::nullopt, ui::ControlState::Normal);
    onlineButton_->setTitle(kOnlineTitle, ui::ControlState::Normal);
  }
}
