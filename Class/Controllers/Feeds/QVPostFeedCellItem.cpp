/*
 * Prepares one post's row for a feed list: it picks the cell class by style, measures what the
 * card lays out and turns a marked-up caption into plain text with mention ranges. The style
 * belongs before the raw object, because the layout is computed only if the style is 0 when the
 * object arrives. The caption then follows in two steps, building and measuring, and a caption
 * height above zero closes both. Both layout passes end by writing the same row height to the cell
 * and its container. For the player, the row hands out one lazily made playing object that finds
 * the card again on each call.
 */
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"

#include <cfloat>
#include <cmath>

#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVSimplePostFeedCell.h"
#include "Class/Controllers/RUXI-Common/QVSlider.h"
#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVOwnedPlaying.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

namespace {

constexpr const char* kPostFeedAuthorNameType = "|Root|Feeds|AuthorNameLabel";
constexpr const char* kPostFeedCaptionType = "|Root|Feeds|PostFeedCaptionShortLabel";

// The blanks and line breaks a scanner skips where it starts.
bool postFeedIsBlank(char16_t u) {
  switch (u) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    // The range U+2000 to U+200A holds the fixed-width spaces, such as the en space and em space.
    default: return u >= 0x2000 && u <= 0x200A;
  }
}

bool postFeedStartsWith(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// ---- Caption -----------------------------------------------------------------------------

std::u16string QVPostFeedCellItem::spacedCaption(std::u16string_view caption) {
  std::u16string out;
  out.reserve(caption.size() + caption.size() / 4);
  for (size_t i = 0; i < caption.size(); ++i) {
    out.push_back(caption[i]);
    // A run of emoji units gets one blank, after its last unit: two emoji units followed by "a"
    // become the two units, a blank and "a". The bounds check comes first because the next unit is
    // read here.
    if (i + 1 < caption.size() && NSStringTools::isEmojiUnit(caption[i]) && !NSStringTools::isEmojiUnit(caption[i + 1]))
      out.push_back(u' ');
  }
  return out;
}

// Copies plain strings out of the post, so that captionWithInput needs no access to the post
// objects. A person without an id or a name is left out, and a mention of that person then stays
// in its braces.
QVPostFeedCellItem::CaptionInput QVPostFeedCellItem::captionInputOfPost(const QVPostItem& post) {
  CaptionInput input;
  if (post.captionEx()) input.captionEx = *post.captionEx();
  if (const auto& people = post.atPersonItems()) {
    for (const auto& person : *people)
      if (person && person->qvId() && person->name()) input.names[*person->qvId()] = *person->name();
  }
  if (const auto& outside = post.atExternalPersonItems()) {
    for (const auto& person : *outside)
      if (person && person->qvId() && person->personName()) input.names[*person->qvId()] = *person->personName();
  }
  return input;
}

// Copies plain text through and resolves one brace group per round. With the name "Ann" under id
// 42, "Hi {@_h:42}!" becomes "Hi @Ann!" with a link at location 3 and length 4. Emoji spacing runs
// before the parse, so the locations already count the added blanks, while inserted names get no
// spacing of their own.
QVPostFeedCellItem::CaptionResult QVPostFeedCellItem::captionWithInput(const CaptionInput& input) {
  CaptionResult result;
  if (input.captionEx.empty()) return result;
  const std::u16string text = spacedCaption(fnd::toUtf16(input.captionEx));
  std::u16string shown;
  shown.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size() && postFeedIsBlank(text[pos])) ++pos;
  // Leading blanks were skipped before anything was copied to the shown text, so link locations
  // count from the first unit that is kept. Blanks further on stay.
  while (pos < text.size()) {
    size_t open = text.find(u'{', pos);
    if (open == std::u16string::npos) {
      shown.append(text, pos, std::u16string::npos);
      break;
    }
    shown.append(text, pos, open - pos);
    size_t close = text.find(u'}', open);
    // The token starts at the opening brace and leaves out the closing one. Without a closing
    // brace it runs to the end of the text. A second opening brace inside the group does not start
    // a new token.
    std::u16string_view token(text.data() + open, (close == std::u16string::npos ? text.size() : close) - open);
    bool network = postFeedStartsWith(token, u"{@_h");
    bool outside =
        postFeedStartsWith(token, u"{@_s") || postFeedStartsWith(token, u"{@_t") || postFeedStartsWith(token, u"{@_r");
    const std::string* name = nullptr;
    std::string id;
    if (network || outside) {
      // The id is what follows the last colon, so colons earlier in the group do no harm. A group
      // without a colon has no id and is shown as written.
      size_t colon = token.rfind(u':');
      if (colon != std::u16string_view::npos) {
        id = fnd::fromUtf16(token.substr(colon + 1));
        auto found = input.names.find(id);
        if (found != input.names.end()) name = &found->second;
      }
    }
    if (name) {
      std::u16string mention = u"@" + fnd::toUtf16(*name);
      // The link has to be recorded before the mention is appended, since the current length of
      // the shown text is the mention's start. The length includes the "@".
      if (network) result.links.push_back({id, shown.size(), mention.size()});
      shown += mention;
    } else {
      // Shown as written, its closing brace included.
      shown.append(token);
      if (close != std::u16string::npos) shown.push_back(u'}');
    }
    pos = close == std::u16string::npos ? text.size() : close + 1;
  }
  result.text = fnd::fromUtf16(shown);
  return result;
}

// ---- Item --------------------------------------------------------------------------------

QVPostFeedCellItem::QVPostFeedCellItem() {
  setCellClass<QVPostFeedCell>();
  // These sizes stand until a style or the layout pass sets others.
  setCellHeight(100);
  setContainerheight(100);
  setContainerWidth(440);
}

QVPostFeedCellItem::~QVPostFeedCellItem() = default;

void QVPostFeedCellItem::setPostFeedCellStyle(unsigned long style) {
  QVFeedCellItem::setPostFeedCellStyle(style);
  // The compact styles alone write these three flags. Style 2, for instance, shows the cache
  // button, hides the title and supports unread marks. Switching to style 0 or 3 afterwards leaves
  // the flags as they were.
  auto compact = [this](bool cacheHidden, bool titleHidden, bool unread) {
    setCellClass<QVSimplePostFeedCell>();
    cacheButtonHidden_ = cacheHidden;
    titleHidden_ = titleHidden;
    unreadSupport_ = unread;
  };
  switch (style) {
    case 0:
      setCellClass<QVPostFeedCell>();
      setShowSeperatorLine(false);
      break;
    case 1: compact(true, true, false); break;
    case 2:
      compact(false, true, true);
      setContainerWidth(440);
      break;
    case 3: break;
    case 4:
      compact(false, true, false);
      setContainerWidth(440);
      setCloseSwipeAction(true);
      break;
    case 5: compact(true, false, false); break;
    case 6: compact(false, true, false); break;
    default: setCellClass<QVPostFeedCell>(); break;
  }
}

std::shared_ptr<QVPostFeedItem> QVPostFeedCellItem::postFeedItem() const { return as<QVPostFeedItem>(); }

std::shared_ptr<QVPostItem> QVPostFeedCellItem::postItem() const {
  auto entry = postFeedItem();
  return entry ? entry->postItem() : nullptr;
}

// A cell may have moved on to another row by the time it is asked for, so it counts only while its
// own item is still this one. Callers must expect null.
std::shared_ptr<QVPostFeedCell> QVPostFeedCellItem::postFeedCell() const {
  auto cell = std::dynamic_pointer_cast<QVPostFeedCell>(this->cell());
  if (!cell || cell->cellItem().get() != this) return nullptr;
  return cell;
}

void QVPostFeedCellItem::setRawObject(const fnd::Value& object) {
  QVFeedCellItem::setRawObject(object);
  if (postFeedCellStyle() == 0 && postItem()) computeLayoutValues();
}

// The title's gap of 10 is counted even without a title, the caption's only with a caption. On a
// 320-point screen a post with neither takes 320 + 55 + 40 + 10 + 10 = 435, and a caption 60 high
// makes it 505.
double QVPostFeedCellItem::rowHeight() const {
  double height = UIDeviceTools::screenWidth() + authorInfoHeight_ + kOperationBarHeight + (titleLabelHeight_ + 10);
  if (captionHeight_ != 0) height += captionHeight_ + 10;
  return height + 10;
}

// Needs a post; setRawObject checks for one before calling.
void QVPostFeedCellItem::computeLayoutValues() {
  auto post = postItem();
  auto& measurer = ui::TextMeasurer::current();
  std::optional<std::string> tag = post->referTag();
  if (tag) {
    referTag_ = *tag;
    referTagWidth_ = measurer.lineWidth(*tag, *ui::Font::systemFont(12)) + 10;
  } else {
    referTag_.clear();
    referTagWidth_ = 0;
  }
  authorInfoHeight_ = kAuthorInfoHeight;
  std::string name = post->author() && post->author()->name() ? *post->author()->name() : std::string();
  nameLabelWidth_ = measurer.lineWidth(name, *UIFontTheme::fontWithThemeUIType(kPostFeedAuthorNameType));
  // The tag and the name share one line of 258 points. A tag measured at 40 takes 50 with its
  // padding, which leaves the name at most 203; without a tag the limit is 253.
  nameLabelWidth_ = std::min(nameLabelWidth_, kNameWidthLimit - referTagWidth_ - 5);
  const auto& title = post->title();
  // The width is unbounded, so a title adds height only through its own line breaks, never through
  // wrapping.
  titleLabelHeight_ = title && !title->empty()
                          ? measurer.boundingSize(*title, *ui::Font::systemFont(17), {FLT_MAX, FLT_MAX}).height
                          : 0;
  setCellHeight(rowHeight());
  setContainerheight(cellHeight());
}

void QVPostFeedCellItem::calculateCaptionAttributedString() {
  if (captionHeight_ > 0) return;
  auto post = postItem();
  if (!post || !post->captionEx() || post->captionEx()->empty()) return;
  setCaptionResult(captionWithInput(captionInputOfPost(*post)));
}

void QVPostFeedCellItem::setCaptionResult(CaptionResult result) {
  fnd::assertMainThread();
  // Once the caption is measured, a late result is dropped, so the text cannot change under a
  // height computed for another one.
  if (captionHeight_ > 0) return;
  captionLabelText_ = std::move(result.text);
  captionLinks_ = std::move(result.links);
  // Until then a repeated call replaces the earlier result, so the old infos must go first or they
  // would pile up. A link at 3 with length 4 gives the range "{3, 4}".
  linkInfos_.clear();
  for (const auto& link : captionLinks_) {
    linkInfos_.push_back(fnd::Value(fnd::Dictionary{
        {"userId", fnd::Value(link.userId)},
        {"range", fnd::Value("{" + std::to_string(link.location) + ", " + std::to_string(link.length) + "}")}}));
  }
  captionBuilt_ = true;
}

// Runs after the caption is built. With no text yet the caption height stays 0, the row is sized
// without a caption, and a later call can still measure it.
void QVPostFeedCellItem::calculateCellHeight() {
  fnd::assertMainThread();
  if (captionHeight_ > 0) return;
  if (!captionLabelText_.empty()) {
    auto font = UIFontTheme::fontWithThemeUIType(kPostFeedCaptionType);
    double measured =
        ui::TextMeasurer::current().boundingSize(captionLabelText_, *font, {kCaptionMeasureWidth, FLT_MAX}).height;
    // Rounded up so the fourth line is not cut: a line height of 18.3 gives 73.2 and so a cap of
    // 74.
    double fourLines = std::ceil(font->lineHeight() * kCaptionMaxLines);
    captionHeight_ = std::min(measured, fourLines);
  }
  setCellHeight(rowHeight());
  setContainerheight(cellHeight());
}

void QVPostFeedCellItem::loadResources() {
  auto post = postItem();
  if (!post) return;
  QVResourceLoader::loadImageWithUrl(post->imageUrlL());
  if (post->author()) QVResourceLoader::loadImageWithUrl(post->author()->avatarUrlI());
}

// Made on first use and kept, so the player meets the same object for this row each time. The row
// must already be held by a shared_ptr, as shared_from_this throws otherwise. The hooks capture
// nothing and receive the row as an argument.
std::shared_ptr<QVFeedPlaying> QVPostFeedCellItem::playingObject() {
  if (playing_) return playing_;
  using Playing = QVOwnedPostPlaying<QVPostFeedCellItem>;
  playing_ = std::make_shared<Playing>(
      std::static_pointer_cast<QVPostFeedCellItem>(shared_from_this()),
      Playing::Hooks{
          .post = [](QVPostFeedCellItem& item) { return item.postItem(); },
          .stateDidChange =
              [](QVPostFeedCellItem& item, const std::shared_ptr<QVTFeedPlayer>& player, unsigned long state) {
                auto cell = item.postFeedCell();
                if (!cell) return;
                // Another row's post loaded on the feed level shows this row stopped.
                const bool mine = player && player->playerPlayStateWithObject(*item.playingObject()) != 0;
                // The state passed in may belong to another row's post. If that post is in state
                // 2, this row's button gets 0.
                cell->audioPlayButtonUpdateWithPlayerState(mine ? state : 0);
              },
          .slider = [](QVPostFeedCellItem& item) -> std::shared_ptr<ui::Slider> {
            auto cell = item.postFeedCell();
            return cell ? cell->slider() : nullptr;
          },
          .statisticsFromType = [](QVPostFeedCellItem& item) { return item.playerFromType(); }});
  return playing_;
}
