/*
 * Builds a post from a reply dictionary, a WaitingPost row or a CachedPost row, merges one post
 * into another, and turns posts into text. Authors read from a dictionary or a CachedPost row come
 * from the person map, so posts of one author share one live person. Song ids pass through
 * setXiamiSongId, which may start an asynchronous search for the song's URL, so a known URL has to
 * be stored before the id. playAudioURL later chooses between that URL and the post's own audio.
 */
#include "Class/RUXI-Common/Items/QVPostItem.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Discovery/QVPOIItem.h"
#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/ItemAccount.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/MusicService.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

QVPostItem::QVPostItem() = default;

QVPostItem::~QVPostItem() {
  // A page let go is mostly cold: what the fields hold is asked for at once.
  using items::prefetchHeld;
  for (const OptString* text : {&imageUrlL_, &imageUrlM_, &imageUrlA_, &imageUrlS_, &imageUrlI_, &imageUrlK_,
                                &imageUrlT_, &caption_, &captionEx_, &title_, &xiamiSongURL_}) {
    prefetchHeld(*text);
  }
  prefetchHeld(author_);
  prefetchHeld(imageItem_);
  prefetchHeld(audioItem_);
  prefetchHeld(poiItem_);
  prefetchHeld(atPersonItems_);
  prefetchHeld(atExternalPersonItems_);
  prefetchHeld(tagItems_);
  prefetchHeld(favors_);
  // The body runs before members and base are destroyed, so the id can still be read here. A post
  // without an id has nothing to report.
  if (qvId()) QVPostItemFactory::getInstance()->postItemDidFree(*qvId());
}

void QVPostItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  using namespace items;
  prefetchReply(*d);
  caption_ = stringForKey(*d, "caption");
  captionEx_ = stringForKey(*d, "captionEx");
  prefetchReplyMembers(*d);
  // Going through the person map also updates the live person from this reply, so other posts by
  // the same author see the new values.
  author_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("author"));
  createTime_ = dateForMillisKey(*d, "createTime");

  imageItem_ = QVImageItem::imageItemWithDict(d->get("image"));
  if (imageItem_) {
    double scale = QVImageItem::screenScale();
    imageUrlL_ = imageItem_->imageUrlWithWidthHeightScale(320, 320, scale);
    imageUrlM_ = imageItem_->imageUrlWithWidthHeightScale(130, 130, scale);
    imageUrlA_ = imageItem_->imageUrlWithWidthHeightScale(105, 105, scale);
    imageUrlS_ = imageItem_->imageUrlWithWidthHeightScale(70, 70, scale);
    imageUrlI_ = imageItem_->imageUrlWithWidthHeightScale(85, 85, scale);
    imageUrlK_ = imageItem_->imageUrlWithWidthHeightScale(50, 50, scale);
    imageUrlT_ = imageItem_->imageUrlWithWidthHeightScale(45, 45, scale);
  }
  // The flat keys serve only where the image item gave no URL. The A, I, K and T sizes have no
  // such key and stay as they are without an image.
  if (!imageUrlL_) imageUrlL_ = stringForKey(*d, "imageLarge");
  if (!imageUrlM_) imageUrlM_ = stringForKey(*d, "imageMid");
  if (!imageUrlS_) imageUrlS_ = stringForKey(*d, "imageSmall");

  audioItem_ = createWithDict<QVAudioItem>(d->get("audio"));
  favored_ = boolForKey(*d, "favored");
  likesCount_ = int32ForKey(*d, "likesCount");
  commentsCount_ = int32ForKey(*d, "commentsCount");
  playedCount_ = int32ForKey(*d, "playedCount");
  viewedCount_ = int32ForKey(*d, "viewedCount");
  distance_ = int32ForKey(*d, "distance");

  atPersonItems_ = tempArrayFromInfo<QVPersonItem>(dict, "at");
  atExternalPersonItems_ = tempArrayFromInfo<QVExternalPersonItem>(dict, "externalAt");
  if (const fnd::Array* tags = arrayForKey(*d, "tags")) {
    std::vector<std::shared_ptr<QVTagItem>> kept;
    kept.reserve(std::min<size_t>(tags->size(), 5));
    // Only the first five entries are read: a reply with 8 tags keeps 5. An empty array leaves
    // tagItems_ untouched instead of storing an empty list.
    for (size_t i = 0; i < tags->size() && i < 5; ++i) {
      auto tag = createWithDict<QVTagItem>((*tags)[i]);
      // The post owns its tags, so a strong pointer from a tag back to the post would form a cycle
      // that keeps both alive.
      if (tag) tag->holdPostItemWeakly();
      kept.push_back(std::move(tag));
    }
    if (!kept.empty()) tagItems_ = std::move(kept);
  }

  poiItem_ = createWithDict<QVPOIItem>(d->get("poi"));
  // Records that the key was present, whatever its value. copyValuesFromItem needs this to tell a
  // reply that says nothing about favors from one whose favors are now empty.
  hasFavors_ = d->contains("favors");
  favors_ = tempArrayFromInfo<QVRelationItem>(dict, "favors");

  fnd::Value song = NSDictionaryTools::objectForSafeKey(*d, "xiamiSongId");
  if (song.isNumber() || song.isString()) {
    // Numbers and texts are brought to one decimal form, so the number 123 is stored as "123". Any
    // other type, null included, leaves the song id unchanged and starts no search.
    setXiamiSongId(fnd::format("%lld", static_cast<long long>(int64ForKey(*d, "xiamiSongId"))));
  }
  title_ = stringForKey(*d, "title");
  tagTopedArray_.clear();
}

namespace {

// An audio length for the audio item: 0 when it has no 64-bit whole-number form.
int64_t audioLengthValue(double length) {
  // Casting a double outside the int64_t range is undefined, and NaN or infinity has no integer
  // value, so both are caught first. The limit 9.2e18 lies just below 2^63, about 9.223e18. The
  // cast drops the fraction: 12.7 gives 12.
  return std::isfinite(length) && std::fabs(length) < 9.2e18 ? static_cast<int64_t>(length) : 0;
}

}  // namespace

std::shared_ptr<QVPostItem> QVPostItem::itemWithWaitingPost(const WaitingPost& row) {
  // The post must be owned by a shared_ptr before it is filled: setting the song id may start a
  // search, and its answer finds the post again through weak_from_this.
  auto post = std::make_shared<QVPostItem>();
  post->initWithWaitingPost(row);
  return post;
}

void QVPostItem::initWithWaitingPost(const WaitingPost& row) {
  setFake(true);
  setQvId(items::textOrWholeNumberOf(row.qvId()));
  caption_ = items::textOrWholeNumberOf(row.caption());
  fnd::Value created = row.createTime();
  // A value of any other type leaves createTime_ as it was.
  if (created.isDate()) createTime_ = created.dateValue();
  imageUrlL_ = items::textOrWholeNumberOf(row.imageUrlL());
  title_ = items::textOrWholeNumberOf(row.title());
  author_ = items::myselfPersonItem();

  audioItem_ = std::make_shared<QVAudioItem>();
  audioItem_->setFake(true);
  OptString audioUrl = items::textOrWholeNumberOf(row.audioUrl());
  // The source path steps in only when the URL is null; an empty URL text would still be taken.
  audioItem_->setUrl(audioUrl ? audioUrl : items::textOrWholeNumberOf(row.sourceAudioPath()));
  // Adds 0.3 and rounds up, so a length with a fraction is not cut short: 12.5 becomes 12.8 and
  // then 13. A whole 12 becomes 13 as well, and 0 becomes 1.
  double length = std::ceil(static_cast<double>(static_cast<float>(items::doubleOf(row.audioLength())) + 0.3f));
  audioItem_->setLength(audioLengthValue(length));

  poiItem_ = std::make_shared<QVPOIItem>();
  poiItem_->setName(items::textOrWholeNumberOf(row.poiName()));
  poiItem_->setLatitude(items::doubleOf(row.poiLatitude()));
  poiItem_->setLongitude(items::doubleOf(row.poiLongitude()));

  // The URL goes in before the id: setXiamiSongId starts a search when it finds an id without a
  // URL.
  xiamiSongURL_ = items::textOrWholeNumberOf(row.xiamiSongUrl());
  setXiamiSongId(items::textOrWholeNumberOf(row.xiamiSongId()));
}

void QVPostItem::copyValuesFromCachedItem(const CachedPost& row) {
  setQvId(items::textOrWholeNumberOf(row.qvId()));
  author_ = QVPersonItemFactory::getInstance()->personItemWithPersonId(items::textOrWholeNumberOf(row.authorId()));
  // The map may return a person whose name came from a newer reply, so the stored name only fills
  // a gap.
  if (author_ && !author_->name()) author_->setName(items::textOrWholeNumberOf(row.authorName()));
  imageUrlL_ = items::textOrWholeNumberOf(row.imageUrlL());
  imageUrlS_ = items::textOrWholeNumberOf(row.imageUrlS());
  OptString caption = items::textOrWholeNumberOf(row.caption());
  // An empty stored caption keeps the present one, while the image URLs and the title are replaced
  // even by null.
  if (!items::isEmpty(caption)) caption_ = caption;
  audioItem_ = createFakeItem<QVAudioItem>();
  audioItem_->setUrl(items::textOrWholeNumberOf(row.audioUrl()));
  double length = items::doubleOf(row.audioLength());
  // Unlike a WaitingPost length, this one is not rounded up: 12.7 is stored as 12.
  audioItem_->setLength(audioLengthValue(length));
  setXiamiSongId(items::textOrWholeNumberOf(row.xiamiSongId()));
  title_ = items::textOrWholeNumberOf(row.title());
}

// Works in two groups. The fields up to giftCount_ are taken as they are, so null and 0 replace
// what was here and a count can go down. The later ones are taken only when the other post really
// carries a value, so a sparse reply does not wipe details already loaded. The id is not copied,
// and the author, image, audio and place objects are shared with the other post, not cloned.
void QVPostItem::copyValuesFromItem(const QVPostItem& other) {
  if (&other == this) return;
  author_ = other.author_;
  createTime_ = other.createTime_;
  imageUrlL_ = other.imageUrlL_;
  imageUrlM_ = other.imageUrlM_;
  imageUrlA_ = other.imageUrlA_;
  imageUrlS_ = other.imageUrlS_;
  imageUrlI_ = other.imageUrlI_;
  imageUrlK_ = other.imageUrlK_;
  imageUrlT_ = other.imageUrlT_;
  favored_ = other.favored_;
  likesCount_ = other.likesCount_;
  playedCount_ = other.playedCount_;
  viewedCount_ = other.viewedCount_;
  commentsCount_ = other.commentsCount_;
  giftCount_ = other.giftCount_;

  if (!items::isEmpty(other.caption_)) caption_ = other.caption_;
  if (!items::isEmpty(other.captionEx_)) captionEx_ = other.captionEx_;
  if (other.distance_ > 0) distance_ = other.distance_;
  if (other.atPersonItems_ && !other.atPersonItems_->empty()) atPersonItems_ = other.atPersonItems_;
  if (other.atExternalPersonItems_ && !other.atExternalPersonItems_->empty()) {
    atExternalPersonItems_ = other.atExternalPersonItems_;
  }
  if (other.tagItems_ && !other.tagItems_->empty()) tagItems_ = other.tagItems_;
  if (other.audioItem_) audioItem_ = other.audioItem_;
  if (other.poiItem_) poiItem_ = other.poiItem_;
  if (other.imageItem_) imageItem_ = other.imageItem_;
  // Taken even when the other list is missing, since the key was present in that post's reply;
  // this is how the last favor disappears.
  if (other.hasFavors_) favors_ = other.favors_;
  if (other.title_) title_ = other.title_;

  if (other.xiamiSongId_) {
    // Stored ahead of the id so that the setter below finds the URL and starts no search.
    if (other.xiamiSongURL_) xiamiSongURL_ = other.xiamiSongURL_;
    setXiamiSongId(other.xiamiSongId_);
  }
}

// Writes under the keys that initWithDict reads for these fields, including "imageLarge" as the
// substitute for a missing image item. The extended caption, mentions, tags and favors are left
// out, so a post read back from this dictionary lacks them.
fnd::Dictionary QVPostItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId());
  items::setString(d, "caption", caption_);
  if (author_) d.set("author", fnd::Value(author_->rawDictionary()));
  if (imageItem_) {
    d.set("image", fnd::Value(imageItem_->rawDictionary()));
  } else {
    items::setString(d, "imageLarge", imageUrlL_);
  }
  if (audioItem_) d.set("audio", fnd::Value(audioItem_->rawDictionary()));
  d.set("createTime", fnd::Value(items::millisFromDate(createTime_)));
  if (xiamiSongId_) items::setString(d, "xiamiSongURL", xiamiSongURL_);
  items::setString(d, "xiamiSongId", xiamiSongId_);
  items::setString(d, "title", title_);
  return d;
}

std::optional<std::string> QVPostItem::infoString() const {
  return NSDictionaryQVJSONWareSerializing::QVJSONString(rawDictionary());
}

std::optional<std::string> QVPostItem::infoStringWithCounts() const {
  fnd::Dictionary d = rawDictionary();
  d.set("likesCount", fnd::Value(likesCount_));
  d.set("commentsCount", fnd::Value(commentsCount_));
  d.set("playedCount", fnd::Value(playedCount_));
  d.set("viewedCount", fnd::Value(viewedCount_));
  return NSDictionaryQVJSONWareSerializing::QVJSONString(d);
}

std::shared_ptr<QVPostItem> QVPostItem::itemWithInfoString(const std::string& text) {
  fnd::Value parsed = fnd::parseJson(text);
  // Text that does not parse to a dictionary, such as a JSON array, gives null instead of an empty
  // post.
  if (!parsed.isDict()) return nullptr;
  return createWithDict<QVPostItem>(parsed);
}

// Two objects are equal when both have the same id, whatever their other fields hold. A post
// without an id equals only itself.
bool QVPostItem::isEqual(const fnd::Object& other) const {
  if (this == &other) return true;
  const auto* post = dynamic_cast<const QVPostItem*>(&other);
  return post && qvId() && post->qvId() && *qvId() == *post->qvId();
}

// Follows isEqual: equal ids give equal hashes. Changing the id of a post that sits in a hashed
// container would therefore make it impossible to find there.
size_t QVPostItem::hash() const { return qvId() ? std::hash<std::string>()(*qvId()) : fnd::Object::hash(); }

void QVPostItem::appendFavorRelation(const std::shared_ptr<QVPersonItem>& person) {
  if (person) favors_ = QVRelationItemList::withFakeRelationFirst(favors_, person);
}

void QVPostItem::removeFavorRelation(const std::shared_ptr<QVPersonItem>& person) {
  favors_ = QVRelationItemList::withoutPerson(favors_, person);
}

namespace {

// The bytes of the white space and line breaks that open the text. A sequence
// that is not well-formed UTF-8 is no white space and ends the run.
size_t leadingWhitespaceLength(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t next = i;
    // The decoder moves `next` past one sequence, and `i` follows only once that sequence proves
    // to be white space. Two spaces before "Hi" thus give 2.
    if (!fnd::isWhitespaceOrNewline(fnd::decodeUtf8(text, next))) break;
    i = next;
  }
  return i;
}

}  // namespace

// Replaces mention tokens by names. For "Hi {@_h:42}!" the text before the brace is copied, the
// token "{@_h:42" yields id 42, and if that person is named Ann the result is "Hi @Ann!". A null
// or empty input gives null, but a text of nothing but white space gives an empty string.
std::optional<std::string> QVPostItem::captionWithCaptionExStringAtPersonItemsAtExternalPersonItems(
    const std::optional<std::string>& captionEx, const List<QVPersonItem>& atPersonItems,
    const List<QVExternalPersonItem>& atExternalPersonItems) {
  if (items::isEmpty(captionEx)) return std::nullopt;
  // The names by id, a later entry winning over an earlier one (a caption
  // names a handful of persons: searched from the back, in place).
  auto nameOf = [&](std::string_view id) -> std::optional<std::string_view> {
    // External persons are searched first, so they win when both lists hold the same id. Entries
    // without an id or a name are passed over. The returned view points into the person's own
    // text, which the lists keep alive during the call.
    if (atExternalPersonItems) {
      for (auto it = atExternalPersonItems->rbegin(); it != atExternalPersonItems->rend(); ++it) {
        const auto& p = *it;
        if (p && p->qvId() && p->personName() && *p->qvId() == id) return std::string_view(*p->personName());
      }
    }
    if (atPersonItems) {
      for (auto it = atPersonItems->rbegin(); it != atPersonItems->rend(); ++it) {
        const auto& p = *it;
        if (p && p->qvId() && p->name() && *p->qvId() == id) return std::string_view(*p->name());
      }
    }
    return std::nullopt;
  };
  // White space and line breaks at the very start of the text are dropped.
  const std::string& full = *captionEx;
  const size_t start = leadingWhitespaceLength(full);
  std::string_view text(full);
  std::string out;
  out.reserve(text.size() - start);
  size_t pos = start;
  while (pos < text.size()) {
    size_t open = text.find('{', pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    size_t close = text.find('}', open);
    // The token runs from the open brace up to, but not including, the closing one. Without a
    // closing brace it takes the rest of the text, which is why the loop ends below.
    std::string_view token = text.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    bool mention = token.starts_with("{@_h") || token.starts_with("{@_s") || token.starts_with("{@_t") ||
                   token.starts_with("{@_r");
    bool replaced = false;
    if (mention) {
      // The id is what follows the last colon, so further colons earlier in the token do no harm.
      size_t colon = token.rfind(':');
      if (colon != std::string_view::npos) {
        if (const std::optional<std::string_view> name = nameOf(token.substr(colon + 1))) {
          out += '@';
          out.append(*name);
          replaced = true;
        }
      }
    }
    if (!replaced) out.append(token);
    if (close == std::string_view::npos) break;
    pos = close + 1;
  }
  return out;
}

int64_t QVPostItem::songIdValue() const { return xiamiSongId_ ? fnd::stringLongLongValue(*xiamiSongId_) : 0; }

namespace {
// One flag per thread: a deferring scope on one thread does not hold back searches on another.
thread_local bool songLookUpDeferred = false;
}  // namespace

// Saves the former flag and puts it back at the end, so scopes can nest: when an inner one ends,
// the outer one still defers. Ending a scope starts no search by itself; lookUpSongIfNeeded has to
// be called for the posts that were filled meanwhile.
QVPostItem::DeferredSongLookUp::DeferredSongLookUp() : previous_(songLookUpDeferred) { songLookUpDeferred = true; }
QVPostItem::DeferredSongLookUp::~DeferredSongLookUp() { songLookUpDeferred = previous_; }

void QVPostItem::setXiamiSongId(OptString v) {
  xiamiSongId_ = std::move(v);
  if (!songLookUpDeferred) lookUpSongIfNeeded();
}

void QVPostItem::lookUpSongIfNeeded() {
  // Searches once per id: nothing happens without an id, with a URL already known, or when this
  // same id was searched before, even if that search failed or is still running.
  if (!xiamiSongId_ || xiamiSongURL_ || songLookedUpId_ == xiamiSongId_) return;
  lookUpSong(nullptr);
}

void QVPostItem::lookUpSong(std::function<void()> then) {
  // Held weakly, so a pending search does not keep the post alive. If the post is gone when the
  // answer comes, the answer is dropped, but `then` still runs.
  std::weak_ptr<fnd::Object> weak = weak_from_this();
  int64_t songId = songIdValue();
  // Marked before the request goes out, so setting the same id again while the answer is pending
  // does not send a second one.
  songLookedUpId_ = xiamiSongId_;
  kits::MusicService::shared().findSongById(songId,
                                            [weak, then = std::move(then)](std::optional<kits::MusicSong> song) {
                                              if (auto self = std::dynamic_pointer_cast<QVPostItem>(weak.lock())) {
                                                if (song) {
                                                  self->xiamiSongURL_ = song->location;
                                                } else {
                                                  // Remembered so that playAudioURL turns to the
                                                  // post's own audio without searching again.
                                                  self->xiamiCannotUse_ = true;
                                                }
                                              }
                                              if (then) then();
                                            });
}

// Tries the answers that need no waiting first: the post's own audio when there is no song or the
// audio is already cached, then a known song URL, then the own audio after a failed search. In
// these cases `done` runs before this method returns; otherwise it runs when the search answers,
// so callers must cope with both.
void QVPostItem::playAudioURL(std::function<void(std::optional<std::string>)> done) {
  if (!done) return;
  OptString audioUrl = audioItem_ ? audioItem_->url() : std::nullopt;
  if (!xiamiSongId_ || QVOfflineFileManager::getInstance()->audioAlreadyCachedWithPostId(qvId())) {
    done(audioUrl);
    return;
  }
  if (xiamiSongURL_) {
    done(xiamiSongURL_);
    return;
  }
  if (xiamiCannotUse_) {
    done(audioUrl);
    return;
  }
  // The caller keeps waiting for the answer, so the post stays alive until it comes.
  auto self = std::dynamic_pointer_cast<QVPostItem>(weak_from_this().lock());
  if (!self) {  // a post nobody shares cannot wait: it plays its own audio
    done(audioUrl);
    return;
  }
  // The lambda holds `self`, and lookUpSong stores the URL before it calls the lambda, so the
  // value read here is the fresh one.
  lookUpSong([self, done = std::move(done)] { done(self->xiamiSongURL_); });
}

bool QVPostItem::mute() const {
  // A song id whose number is 0 counts as no song, so such a post is mute unless its audio item
  // has a length.
  bool noSong = !xiamiSongId_ || songIdValue() == 0;
  return noSong && (!audioItem_ || audioItem_->length() == 0);
}

std::optional<std::string> QVPostItem::referTag() const {
  if (!tagItems_ || tagItems_->empty()) return std::nullopt;
  return tagItems_->front()->tag();
}

int64_t QVPostItem::downloadState() const {
  return QVOfflineFileManager::getInstance()->cachePostStateWithPostItem(this);
}

std::string QVPostItem::decoratorId() const {
  // All posts of one author share an id, picked by the last decimal digit of a character code of
  // the author's id: code 65 gives 65 % 10 = 5 and so "Post5". A post without an author gets
  // "Post0".
  int64_t code = author_ ? items::firstCharCode(author_->qvId()) : 0;
  return fnd::format("%@%ld", "Post", static_cast<long>(code % 10));
}

bool QVPostItem::implementsShareableOperation(std::string_view name) const { return true; }

std::optional<std::string> QVPostItem::shareableAuthorId() const { return author_ ? author_->qvId() : std::nullopt; }

std::optional<std::string> QVPostItem::shareableAuthorName() const { return author_ ? author_->name() : std::nullopt; }

// Built from the extended caption only: when that is missing the result is null, even if the plain
// caption has text.
std::optional<std::string> QVPostItem::shareableSummary() const {
  return captionWithCaptionExStringAtPersonItemsAtExternalPersonItems(captionEx_, atPersonItems_,
                                                                      atExternalPersonItems_);
}
