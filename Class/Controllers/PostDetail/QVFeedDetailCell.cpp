/*
 * Shows a post's details as one tall table cell of stacked blocks: author, channel, title with
 * caption and channel buttons, likers, and a bar with the comment count. The constructor creates
 * every view once; setItem then fills them and stacks the blocks from top to bottom, taking text
 * heights and button frames from the QVFeedDetailCellItem. showAvatarOnTableIndexPath makes the
 * second round of image calls for a given row. Taps change nothing in the cell: they are reported
 * with a code and sometimes a value, either by the cell's own handlers or by the nested Listener.
 */
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailTagButton.h"
#include "Class/Controllers/PostDetail/RXCharactersView.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Profile/QVRXProfileRelationButton.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/RXCharacterItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// The same type strings serve for styling and for measuring; if the two differed, heights and the
// verified marker's place would no longer fit the text.
constexpr const char* kNameType = "|Root|Feeds|AuthorNameLabel";
constexpr const char* kDateType = "|Root|Feeds|DateLabel";
constexpr const char* kPlayCountType = "|Root|Feeds|PlayCountLabel";

// Rounds up so that a fractional line height can't clip the text: 14.3 becomes 15.
double ceilLineHeight(const char* type) { return std::ceil(UIFontTheme::fontWithThemeUIType(type)->lineHeight()); }

ui::ColorRef rgb255(double r, double g, double b) { return ui::Color::rgb(r / 255.0, g / 255.0, b / 255.0); }

// The bars span the full width, so the indent of their text comes from the leading spaces in the
// strings set by setItem.
std::shared_ptr<ui::Label> barLabel(const ui::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(rgb255(238, 238, 238));
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(rgb255(102, 102, 102));
  return label;
}

// The line starts 15 points in and runs to the right edge. At y = 0 it marks the top of the block
// it is added to.
std::shared_ptr<ui::View> rowSeparator(double width) {
  auto line = std::make_shared<ui::ImageView>(ui::Rect{15, 0, width - 15, 1});
  UIImageViewTheme::setThemeUIType(*line, "|Root|TableView|SeperatorLightImageView");
  return line;
}

// Parses "{location, length}".
ui::TextRange rangeOf(const std::string& text) {
  // "{5, 3}" gives location 5 and length 3. Text of another shape leaves the default range.
  ui::TextRange r;
  unsigned long location = 0, length = 0;
  if (std::sscanf(text.c_str(), "{%lu, %lu}", &location, &length) == 2) r = {location, length};
  return r;
}

}  // namespace

// The caption's and the likers row's listener: the cell's own, living as long as it.
class QVFeedDetailCell::Listener final : public ui::AttributedLabelDelegate, public QVPostAvatarsViewDelegate {
 public:
  // A separate object can be handed out as a shared_ptr while the cell is still being constructed,
  // when the cell itself has no shared owner yet.
  explicit Listener(QVFeedDetailCell* cell) : cell_(cell) {}
  void attributedLabelDidSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) override {
    // setItem writes the links as "user:" plus the id, so the part after the last colon is the id:
    // "user:42" reports "42". A link without a colon is reported whole.
    const size_t colon = url.rfind(':');
    const std::string id = colon == std::string::npos ? url : url.substr(colon + 1);
    cell_->reportAction(cell_->captionLabel_, ui::ControlEvent::TouchUpInside, fnd::Value(id), kLinkPressed);
  }
  void postAvatarsViewPersonItemDidPressed(QVPostAvatarsView&, const std::shared_ptr<QVPersonItem>& person) override {
    cell_->reportSelectorAction(cell_->postAvatarsView_, ui::ControlEvent::TouchUpInside, fnd::Value(person),
                                kLikerPressed);
  }
  void postAvatarsViewMoreButtonDidPressed(QVPostAvatarsView&, const std::shared_ptr<ui::Button>& button) override {
    // The value is empty here; the code alone tells this press from one on a liker.
    cell_->reportSelectorAction(button, ui::ControlEvent::TouchUpInside, fnd::Value(), kLikersMorePressed);
  }

 private:
  QVFeedDetailCell* cell_;
};

// The 87 is the likers row's left edge (10 + 67 + 10, set in the constructor). The cast drops the
// fraction: a width of 320 gives 190 / 38 = 5 slots, and 375 gives 245 / 38 = 6.
long QVFeedDetailCell::likerSlotsForWidth(double width) { return static_cast<long>((width - 87 - 43) / 38); }

QVFeedDetailCell::QVFeedDetailCell(long style, const std::string& reuseIdentifier,
                                   const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // This constructor takes only the width from the item, with 320 as the fallback for null. The
  // post's data arrives through setItem.
  const double c = item ? item->cellWidth() : 320;
  // Must exist before the caption and the likers row are given it as their delegate below.
  listener_ = std::make_shared<Listener>(this);
  auto& content = *contentView();
  content.setBackgroundColor(ui::Color::whiteColor());

  // Author row.
  userInfoContentView_ = std::make_shared<ui::View>(ui::Rect{0, 0, c, 65});
  userInfoContentView_->setBackgroundColor(ui::Color::whiteColor());
  avatarView_ = std::make_shared<QVAvatarView>(
      ui::Rect{15, 0, 35, 35}, std::optional<std::string>("|Root|Avatar|AvatarMaskMiniImageView"), ui::Point{0, 0}, 35);
  // Half of the row's 65 points, which puts the avatar at 15 to 50. The name label takes its top
  // and the words below take its bottom.
  UIViewTools::setMiddleY(*avatarView_, 32.5);
  UIViewVyTouch::addTapActionTarget(
      *avatarView_, [this](const fnd::ObjectRef& sender) { avatarViewPressed(sender); }, nullptr, "avatarViewPressed:");
  const double avatarRight = UIViewTools::right(*avatarView_);
  // Keeps room for the 80-point follow button and the 20-point verified marker. With c = 320 this
  // is 147, so the name ends at 205 at most, the marker at 227, and the button starts at 230.
  nameWidth_ = c - avatarRight - 8 - 80 - 20 - 15;
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{avatarRight + 8, UIViewTools::top(*avatarView_), nameWidth_, 0});
  UILabelTheme::setThemeUIType(*nameLabel_, kNameType);
  UIViewTools::setHeight(*nameLabel_, ceilLineHeight(kNameType));
  // Centred on the name label's height, which must be set by now. Its left edge depends on the
  // name's drawn width and is set in setItem.
  verifiedImageView_ = std::make_shared<ui::ImageView>(
      ui::Rect{0, UIViewTools::top(*nameLabel_) + std::floor((UIViewTools::height(*nameLabel_) - 20) / 2), 20, 20});
  UIImageViewTheme::setThemeUIType(*verifiedImageView_, "|Root|Avatar|AvatarVerifiedMarkerImageViewSmall");
  verifiedImageView_->setHidden(true);
  // Ends level with the avatar's bottom edge: 50 - 12 = 38 to 50.
  charactersView_ = std::make_shared<RXCharactersView>(
      ui::Rect{UIViewTools::left(*nameLabel_), UIViewTools::bottom(*avatarView_) - 12, 0, 12}, 2, 0);
  profileRelationButton_ = std::make_shared<QVRXProfileRelationButton>(ui::Rect{c - 80 - 10, (65 - 30) / 2.0, 80, 30});
  profileRelationButton_->addTarget(
      nullptr, "followButtonPressed:", [this](const fnd::ObjectRef& sender) { followButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{avatarView_, nameLabel_, verifiedImageView_,
                                                              charactersView_, profileRelationButton_})
    userInfoContentView_->addSubview(v);

  // Channel row.
  tagInfoContentView_ = std::make_shared<ui::View>(ui::Rect{0, 65, c, 30});
  tagInfoContentView_->setBackgroundColor(ui::Color::whiteColor());
  tagInfoContentView_->addSubview(rowSeparator(c));
  tagStaticLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 0, 50, 30});
  tagStaticLabel_->setBackgroundColor(ui::Color::clearColor());
  tagStaticLabel_->setFont(ui::Font::systemFont(12));
  tagStaticLabel_->setTextColor(ui::Color::gray(0.5));
  tagStaticLabel_->setText("来自频道：");
  tagStaticLabel_->setNumberOfLines(1);
  // Fits the width to the text so that the channel name can start right after it. This shrinks the
  // height too, so the next line restores the full 30 points to keep the text in line with its
  // neighbours.
  tagStaticLabel_->sizeToFit();
  UIViewTools::setHeight(*tagStaticLabel_, 30);
  tagTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{UIViewTools::right(*tagStaticLabel_), 0, 180, 30});
  tagTitleLabel_->setBackgroundColor(ui::Color::clearColor());
  tagTitleLabel_->setFont(ui::Font::systemFont(12));
  tagTitleLabel_->setTextColor(UIColorRUXI::ruxiRedColor());
  tagTitleLabel_->setNumberOfLines(1);
  UIViewVyTouch::addTapActionTarget(
      *tagTitleLabel_, [this](const fnd::ObjectRef& sender) { refertagLabelTap(sender); }, nullptr,
      "refertagLabelTap:");
  followCountLabel_ = std::make_shared<ui::Label>(ui::Rect{c - 80 - 15, 0, 80, 30});
  followCountLabel_->setTextAlignment(ui::TextAlignment::Right);
  followCountLabel_->setBackgroundColor(ui::Color::clearColor());
  followCountLabel_->setFont(ui::Font::systemFont(12));
  followCountLabel_->setTextColor(ui::Color::gray(0.5));
  followCountLabel_->setText("关注");
  followCountLabel_->setNumberOfLines(1);
  tagInfoContentView_->addSubview(tagStaticLabel_);
  tagInfoContentView_->addSubview(tagTitleLabel_);
  tagInfoContentView_->addSubview(followCountLabel_);

  // Post block.
  postInfoContentView_ = std::make_shared<ui::View>(ui::Rect{0, 95, c, 0});
  postInfoContentView_->setBackgroundColor(ui::Color::whiteColor());
  postInfoContentView_->addSubview(rowSeparator(c));
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 15, c - 30, 16});
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setFont(ui::Font::boldSystemFont(16));
  captionLabel_ = std::make_shared<QVAttributedLabel>(ui::Rect{
      UIViewTools::left(*titleLabel_), UIViewTools::bottom(*titleLabel_) + 15, UIViewTools::width(*titleLabel_), 0});
  captionLabel_->setBackgroundColor(ui::Color::clearColor());
  captionLabel_->setTextColor(rgb255(51, 51, 51));
  captionLabel_->setDelegate(listener_);
  postInfoContentView_->addSubview(titleLabel_);
  postInfoContentView_->addSubview(captionLabel_);
  // A fixed set of buttons is made once and reused for each post. setItem shows as many as it
  // needs and leaves the rest hidden.
  for (size_t i = 0; i < kTagButtonCount; ++i) {
    auto button = std::make_shared<QVFeedDetailTagButton>("");
    button->setTag(10 + static_cast<long>(i));
    button->setHidden(true);
    button->addTarget(
        nullptr, "tagButtonPressed:", [this](const fnd::ObjectRef& sender) { tagButtonPressed(sender); },
        ui::ControlEvent::TouchUpInside);
    postInfoContentView_->addSubview(button);
    tagButtons_[i] = std::move(button);
  }

  // Likes bar, like button, likers row, comments bar.
  likeLabel_ = barLabel({0, UIViewTools::bottom(*postInfoContentView_), c, 25});
  likeButton_ = std::make_shared<ui::Button>(ui::Rect{10, 0, 67, 29}, ui::ButtonType::Custom);
  likeButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontMiddle());
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*likeButton_, {-10, -10, -10, -10});
  likeButton_->setTitleColor(UIColorRUXI::ruxiBlackColor(), ui::ControlState::Normal);
  likeButton_->setTitleEdgeInsets({0, 5, 0, 0});
  likeButton_->setBackgroundImage(ui::Image::imageNamed("feeddetail_like_btn"), ui::ControlState::Normal);
  likeButton_->addTarget(
      nullptr, "likeButtonPressed:", [this](const fnd::ObjectRef& sender) { likeButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);
  // The likers row is sized from the screen and not from the cell width. It starts at 77 + 10 =
  // 87, which is why 87 is taken off its width.
  const double width = UIDeviceTools::screenWidth();
  postAvatarsView_ = std::make_shared<QVPostAvatarsView>(
      ui::Rect{UIViewTools::right(*likeButton_) + 10, UIViewTools::bottom(*likeLabel_), width - 87, 70},
      likerSlotsForWidth(width));
  postAvatarsView_->setAvatarTotalCount(likerSlotsForWidth(width));
  postAvatarsView_->setDelegate(listener_);
  postAvatarsView_->setHidden(true);
  // Lies exactly over the likers row. setItem shows one or the other, depending on the like count.
  placeHolderLabel_ = std::make_shared<ui::Label>(postAvatarsView_->frame());
  placeHolderLabel_->setFont(ui::Font::systemFont(14));
  placeHolderLabel_->setTextAlignment(ui::TextAlignment::Center);
  placeHolderLabel_->setTextColor(UIColorRUXI::ruxiMTDarkGrayColor());
  placeHolderLabel_->setText("还没有喜欢哦~快支持一下");
  placeHolderLabel_->setHidden(true);
  commentLabel_ = barLabel({0, UIViewTools::bottom(*postAvatarsView_), c, 25});

  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{userInfoContentView_, tagInfoContentView_,
                                                              postInfoContentView_, likeLabel_, likeButton_,
                                                              placeHolderLabel_, postAvatarsView_, commentLabel_})
    content.addSubview(v);
}

QVFeedDetailCell::~QVFeedDetailCell() = default;

// May run many times on one cell, so most views are set in both branches of each choice, or a
// value from the post before would remain. An item of another type stops after the base class has
// handled it.
void QVFeedDetailCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto detail = std::dynamic_pointer_cast<QVFeedDetailCellItem>(item);
  if (!detail) return;
  auto post = detail->postItem();
  const double c = detail->cellWidth();
  const auto& author = post ? post->author() : nullptr;
  // Goes through the local image call; the other one, loadImageWithImageUrl, is made in
  // showAvatarOnTableIndexPath.
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(author ? author->avatarUrlI() : std::nullopt);

  // Follow button and name width.
  const double avatarRight = UIViewTools::right(*avatarView_);
  // Needs a login and a known author, so a logged-out user sees the follow button on every post.
  const bool own =
      QVLoginManager::getInstance()->isLoggedIn() && author && WSQVAccountItem::isMyselfPersonId(author->qvId());
  profileRelationButton_->setHidden(own);
  // Without the follow button the name may run further: with c = 320 it gets 320 - 50 - 20 = 250
  // points instead of 147.
  UIViewTools::setWidth(*nameLabel_, own ? c - avatarRight - 20 : nameWidth_);
  if (author) profileRelationButton_->setUIWithPersonItem(author);

  // Channel row.
  tagInfoContentView_->setHidden(!detail->showTagInfo());
  const std::string referTag = post ? post->myReferTag().value_or("") : "";
  // A tag made only of blanks counts as none. The row is then hidden even if showTagInfo() was
  // true.
  if (!NSStringTools::trim(referTag).empty()) {
    tagTitleLabel_->setText(referTag);
    followCountLabel_->setHidden(false);
    followCountLabel_->setText(fnd::format("%ld关注", static_cast<long>(post->myReferTagSubscribeCount())));
  } else {
    followCountLabel_->setHidden(true);
    tagInfoContentView_->setHidden(true);
  }
  // Closes the gap of a hidden channel row: the block starts at 65 instead of 95.
  UIViewTools::setTop(*postInfoContentView_, tagInfoContentView_->isHidden()
                                                 ? UIViewTools::bottom(*userInfoContentView_)
                                                 : UIViewTools::bottom(*tagInfoContentView_));

  // Like button.
  const bool favored = post && post->favored();
  likeButton_->setImage(ui::Image::imageNamed(favored ? "feeddetail_liked_small" : "feeddetail_like_small"),
                        ui::ControlState::Normal);
  // The title names what a press would do, so a post that is already liked offers to cancel.
  likeButton_->setTitle(favored ? "取消" : "喜欢", ui::ControlState::Normal);

  // Name, verified marker, words.
  const std::string name = author ? author->name().value_or("") : "";
  nameLabel_->setText(name);
  // The marker follows the drawn name but stops at the label's edge, so the label's width must be
  // settled first. With the label at 58 and 147 wide, a 60-point name puts the marker at 58 + 60 +
  // 2 = 120, and a 200-point name at 58 + 147 + 2 = 207.
  UIViewTools::setLeft(
      *verifiedImageView_,
      UIViewTools::left(*nameLabel_) +
          std::min(UIViewTools::width(*nameLabel_), NSStringTheme::widthWithThemeUIType(name, kNameType)) + 2);
  verifiedImageView_->setHidden(!(author && author->verified()));
  if (post) {
    std::vector<std::shared_ptr<RXCharacterItem>> words;
    // Either word can be missing, so the list holds none, one or both, with the age first.
    if (post->createTime()) {
      auto age = std::make_shared<RXCharacterItem>(NSStringRUXI::stringWithRXDate(*post->createTime()), kDateType);
      age->height = ceilLineHeight(kDateType);
      age->lineMargin = 5;
      words.push_back(age);
    }
    if (auto plays = NSStringRUXI::stringWithRXPlayCount(post->playedCount())) {
      auto count = std::make_shared<RXCharacterItem>(*plays, kPlayCountType);
      count->height = ceilLineHeight(kPlayCountType);
      count->lineMargin = 3;
      words.push_back(count);
    }
    charactersView_->setValuesWithCharacters(words);
  }

  // Post block.
  const bool hasTitle = post && post->title() && !post->title()->empty();
  postInfoContentView_->setHidden(
      !(hasTitle || !detail->captionLabelText().empty() || !detail->tagButtonRects().empty()));
  // Set even when the block is hidden, because the likes bar hangs from its bottom edge. The
  // height comes from the item, so a change to the 15-point gaps below has to be matched there.
  UIViewTools::setHeight(*postInfoContentView_, detail->postInfoHeight());
  // A positive title height implies a post with a title, as post is used here without a test.
  if (detail->titleHeight() > 0) {
    titleLabel_->setHidden(false);
    UIViewTools::setHeight(*titleLabel_, detail->titleHeight());
    UIViewTools::setTop(*titleLabel_, 15);
    titleLabel_->setText(post->title().value_or(""));
    UIViewTools::setTop(*captionLabel_, UIViewTools::bottom(*titleLabel_) + 15);
  } else {
    titleLabel_->setHidden(true);
    // A zero height matters as well as hiding: the label's bottom then equals its top at 15, and
    // the channel buttons may start from there.
    UIViewTools::setHeight(*titleLabel_, 0);
    UIViewTools::setTop(*captionLabel_, 15);
  }
  captionLabel_->setText(detail->captionLabelText());
  // The ranges refer to the text just set, so links are added after setText. The "user:" prefix is
  // what the listener cuts off again.
  for (const auto& link : detail->linkInfos())
    captionLabel_->addLinkToURLWithRange("user:" + link.userId, rangeOf(link.range));
  UIViewTools::setHeight(*captionLabel_, detail->captionHeight());

  // Channel buttons.
  double base = UIViewTools::bottom(*titleLabel_);
  if (detail->captionHeight() > 0) {
    base = UIViewTools::bottom(*captionLabel_) + 15;
  } else if (post && !NSStringTools::trim(post->title().value_or("")).empty()) {
    base = UIViewTools::bottom(*titleLabel_) + 15;
  }
  const auto& tags = post ? post->tagItems() : std::nullopt;
  const auto& rects = detail->tagButtonRects();
  for (size_t i = 0; i < kTagButtonCount; ++i) {
    auto& button = tagButtons_[i];
    // A button needs both a tag and a frame: two tags with one rect show one button. Tags beyond
    // the fixed set of buttons are left out.
    const bool has = tags && i < tags->size() && i < rects.size();
    button->setHidden(!has);
    if (!has) continue;
    const auto& tag = (*tags)[i];
    button->setTitle(tag ? tag->tag().value_or("") : "", ui::ControlState::Normal);
    // The item's frames start from zero, so they are moved down by base to sit below the text.
    button->setFrame(rects[i].offsetBy(0, base));
  }

  // Likes bar, likers row, comments bar.
  UIViewTools::setTop(*likeLabel_, UIViewTools::bottom(*postInfoContentView_));
  likeLabel_->setText(fnd::format("     喜欢(%ld)", static_cast<long>(post ? post->likesCount() : 0)));
  UIViewTools::setTop(*postAvatarsView_, UIViewTools::bottom(*likeLabel_));
  UIViewTools::setTop(*placeHolderLabel_, UIViewTools::bottom(*likeLabel_));
  if (post) {
    // The count decides, not the list of likers. A post with likes but no list shows the row with
    // an empty list.
    const bool nobody = post->likesCount() < 1;
    placeHolderLabel_->setHidden(!nobody);
    postAvatarsView_->setHidden(nobody);
    if (!nobody)
      postAvatarsView_->setRelationItems(post->favors().value_or(std::vector<std::shared_ptr<QVRelationItem>>{}),
                                         post->likesCount(), true);
  }
  // Centres the button on the likers row, which must be in its final place first. This holds while
  // the row is hidden too, since its frame is still kept up to date.
  UIViewTools::setMiddleY(*likeButton_, UIViewTools::middleY(*postAvatarsView_));
  UIViewTools::setTop(*commentLabel_, UIViewTools::bottom(*postAvatarsView_));
  commentLabel_->setText(fnd::format("     评论(%ld)", static_cast<long>(post ? post->commentsCount() : 0)));
}

// Reads the post from the table's items by row instead of from the item given to setItem. A
// missing list, a row out of range, another type of item or a null post ends the call without
// touching the views.
void QVFeedDetailCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto items = table.items();
  if (!items || indexPath.row < 0 || indexPath.row >= static_cast<long>(items->size())) return;
  auto detail =
      std::dynamic_pointer_cast<QVFeedDetailCellItem>(FWCellItemOf((*items)[static_cast<size_t>(indexPath.row)]));
  auto post = detail ? detail->postItem() : nullptr;
  if (!post) return;
  avatarView_->avatarImageView()->loadImageWithImageUrl(post->author() ? post->author()->avatarUrlI() : std::nullopt);
  // With no likes the row is hidden by setItem, so there is nothing to load. The last argument is
  // false here and true in setItem.
  if (post->likesCount() > 0)
    postAvatarsView_->setRelationItems(post->favors().value_or(std::vector<std::shared_ptr<QVRelationItem>>{}),
                                       post->likesCount(), false);
}

void QVFeedDetailCell::avatarViewPressed(const fnd::ObjectRef&) {
  reportAction(avatarView_, ui::ControlEvent::TouchUpInside, fnd::Value(), kAvatarPressed);
}

void QVFeedDetailCell::refertagLabelTap(const fnd::ObjectRef&) {
  // Sends the channel name under the same code as the channel buttons, so one handler can serve
  // both.
  reportAction(tagTitleLabel_, ui::ControlEvent::TouchUpInside, fnd::Value(tagTitleLabel_->text()), kTagButtonPressed);
}

void QVFeedDetailCell::tagButtonPressed(const fnd::ObjectRef& sender) {
  auto button = std::dynamic_pointer_cast<ui::Button>(sender);
  if (!button) return;
  // The title doubles as the channel name, so a change to the text shown on the button would also
  // change what is reported.
  reportAction(button, ui::ControlEvent::TouchUpInside, fnd::Value(button->titleForState(ui::ControlState::Normal)),
               kTagButtonPressed);
}

void QVFeedDetailCell::followButtonPressed(const fnd::ObjectRef&) {
  reportAction(profileRelationButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kFollowButtonPressed);
}

void QVFeedDetailCell::likeButtonPressed(const fnd::ObjectRef&) {
  // The icon and title stay as they are here; they follow post->favored() the next time setItem
  // runs.
  reportAction(likeButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kLikeButtonPressed);
}
