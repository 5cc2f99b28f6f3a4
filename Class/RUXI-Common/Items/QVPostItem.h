// QVPostItem: one post: a photo with sound (a voice recording or a
// music-service song), its author, caption with mentions, channels, place,
// likes and counts.
//
// Posts parsed from replies are shared through QVPostItemFactory: one live
// object per post id, into which later parses are merged (copyValuesFromItem).
// A post made on the phone for an upload in progress is fake and not shared.
// Posts compare and hash by id.
//
// Main thread only; song lookups answer on the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Share/QVShareable.h"
#include "Class/RUXI-Common/Items/QVImageUrlSizes.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;
class QVImageItem;
class QVAudioItem;
class QVTagItem;
class QVPOIItem;
class QVRelationItem;
class QVExternalPersonItem;
class WaitingPost;
class CachedPost;

class QVPostItem : public QVRawItem, public QVShareable, public QVImageUrlSizes {
 public:
  QVPostItem();
  ~QVPostItem() override;
  RUXI_CLASS(QVPostItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;
  // A fake post of an upload in progress, from its publish-job row: the row's id,
  // caption, time, photo and title, the signed-in user as author, a fake audio
  // item of the row's audio (uploaded URL, else the local sound file), the place
  // and the song.
  void initWithWaitingPost(const WaitingPost& row);
  static std::shared_ptr<QVPostItem> itemWithWaitingPost(const WaitingPost& row);
  // Fills the post from its offline-cache row.
  void copyValuesFromCachedItem(const CachedPost& row);
  // Merge of a newer parse of the same id into this live post.
  void copyValuesFromItem(const QVPostItem& other);
  // "id", "caption", "author", "image" (or "imageLarge"), "audio", "createTime",
  // "xiamiSongURL", "xiamiSongId", "title"; counts, flags, mentions, tags,
  // place and likers are not written.
  fnd::Dictionary rawDictionary() const override;
  // rawDictionary() as JSON text.
  std::optional<std::string> infoString() const;
  // The offline row's form: infoString's dictionary with the counts
  // ("likesCount", "commentsCount", "playedCount", "viewedCount"), so a post
  // opened from its row while the service cannot answer shows them.
  std::optional<std::string> infoStringWithCounts() const;
  // A new post (not in the identity map) from JSON text; nil for text that is no
  // JSON object.
  static std::shared_ptr<QVPostItem> itemWithInfoString(const std::string& text);

  // Posts are equal when both ids are present and equal.
  bool isEqual(const fnd::Object& other) const override;
  size_t hash() const override;

  // Puts the person first among the likers (moving an existing entry).
  void appendFavorRelation(const std::shared_ptr<QVPersonItem>& person);
  // Removes the person's relation from the likers.
  void removeFavorRelation(const std::shared_ptr<QVPersonItem>& person);

  // The caption with its mention tokens replaced by "@name"; nil for nil or "".
  static std::optional<std::string> captionWithCaptionExStringAtPersonItemsAtExternalPersonItems(
      const std::optional<std::string>& captionEx, const List<QVPersonItem>& atPersonItems,
      const List<QVExternalPersonItem>& atExternalPersonItems);

  // The URL to play, answered through the callback: the audio URL, or the song's
  // stream URL once the music service has answered (nil after a failed lookup).
  // Answers at once when no lookup is needed, else on the main queue later.
  void playAudioURL(std::function<void(std::optional<std::string>)> done);

  // The first of the 320, 130, 85, 70, 50 and 45-point photo URLs that the
  // response cache holds; the 320-point URL when none is cached.
  std::optional<std::string> topQualityImageUrl() const;

  // No song (no id, or an id of value 0) and an audio length of 0.
  bool mute() const;
  // The name of the first tag; nil without tags.
  std::optional<std::string> referTag() const;
  // The post's offline state (QVOfflineFileManager): 0 waiting, 1 paused,
  // 2 downloading, 3 cached, 4 cannot cache, 5 not in the offline cache.
  int64_t downloadState() const;
  bool downloaded() const { return downloadState() == 3; }
  bool downloadable() const { return downloadState() == 5; }
  // "Post" + (code of the first character of the author's id, 0 for none) modulo 10.
  std::string decoratorId() const override;

  using OptString = std::optional<std::string>;
  const std::shared_ptr<QVPersonItem>& author() const { return author_; }
  void setAuthor(std::shared_ptr<QVPersonItem> v) { author_ = std::move(v); }
  const std::optional<double>& createTime() const { return createTime_; }
  void setCreateTime(std::optional<double> v) { createTime_ = v; }
  const std::shared_ptr<QVImageItem>& imageItem() const { return imageItem_; }
  void setImageItem(std::shared_ptr<QVImageItem> v) { imageItem_ = std::move(v); }
  const OptString& imageUrlK() const { return imageUrlK_; }
  void setImageUrlK(OptString v) { imageUrlK_ = std::move(v); }
  const std::shared_ptr<QVAudioItem>& audioItem() const { return audioItem_; }
  void setAudioItem(std::shared_ptr<QVAudioItem> v) { audioItem_ = std::move(v); }
  const OptString& caption() const { return caption_; }
  void setCaption(OptString v) { caption_ = std::move(v); }
  const OptString& captionEx() const { return captionEx_; }
  void setCaptionEx(OptString v) { captionEx_ = std::move(v); }
  bool favored() const { return favored_; }
  void setFavored(bool v) { favored_ = v; }
  int64_t likesCount() const { return likesCount_; }
  void setLikesCount(int64_t v) { likesCount_ = v; }
  int64_t commentsCount() const { return commentsCount_; }
  void setCommentsCount(int64_t v) { commentsCount_ = v; }
  int64_t playedCount() const { return playedCount_; }
  void setPlayedCount(int64_t v) { playedCount_ = v; }
  int64_t viewedCount() const { return viewedCount_; }
  void setViewedCount(int64_t v) { viewedCount_ = v; }
  int64_t distance() const { return distance_; }
  void setDistance(int64_t v) { distance_ = v; }
  uint64_t giftCount() const { return giftCount_; }
  void setGiftCount(uint64_t v) { giftCount_ = v; }
  const List<QVPersonItem>& atPersonItems() const { return atPersonItems_; }
  void setAtPersonItems(List<QVPersonItem> v) { atPersonItems_ = std::move(v); }
  const List<QVExternalPersonItem>& atExternalPersonItems() const { return atExternalPersonItems_; }
  void setAtExternalPersonItems(List<QVExternalPersonItem> v) { atExternalPersonItems_ = std::move(v); }
  const List<QVTagItem>& tagItems() const { return tagItems_; }
  void setTagItems(List<QVTagItem> v) { tagItems_ = std::move(v); }
  const std::shared_ptr<QVPOIItem>& poiItem() const { return poiItem_; }
  void setPoiItem(std::shared_ptr<QVPOIItem> v) { poiItem_ = std::move(v); }
  bool hasFavors() const { return hasFavors_; }
  void setHasFavors(bool v) { hasFavors_ = v; }
  const List<QVRelationItem>& favors() const { return favors_; }
  void setFavors(List<QVRelationItem> v) { favors_ = std::move(v); }
  const OptString& xiamiSongId() const { return xiamiSongId_; }
  // Stores the id; when it is not nil, no song URL is known and this id was not
  // looked up yet, looks the song up (unless a DeferredSongLookUp is alive on
  // this thread).
  void setXiamiSongId(OptString v);
  // Starts the look-up setXiamiSongId would have started.
  void lookUpSongIfNeeded();
  // While one lives on the thread, setXiamiSongId starts no look-up: the
  // identity map parses a temporary post before it knows which post stays.
  class DeferredSongLookUp {
   public:
    DeferredSongLookUp();
    ~DeferredSongLookUp();
    DeferredSongLookUp(const DeferredSongLookUp&) = delete;
    DeferredSongLookUp& operator=(const DeferredSongLookUp&) = delete;

   private:
    bool previous_;
  };
  const OptString& xiamiSongURL() const { return xiamiSongURL_; }
  void setXiamiSongURL(OptString v) { xiamiSongURL_ = std::move(v); }
  bool xiamiCannotUse() const { return xiamiCannotUse_; }
  void setXiamiCannotUse(bool v) { xiamiCannotUse_ = v; }
  const OptString& title() const { return title_; }
  void setTitle(OptString v) { title_ = std::move(v); }
  bool tagToped() const { return tagToped_; }
  void setTagToped(bool v) { tagToped_ = v; }
  std::vector<std::string>& tagTopedArray() { return tagTopedArray_; }
  const std::vector<std::string>& tagTopedArray() const { return tagTopedArray_; }
  const OptString& myReferTag() const { return myReferTag_; }
  void setMyReferTag(OptString v) { myReferTag_ = std::move(v); }
  int64_t myReferTagSubscribeCount() const { return myReferTagSubscribeCount_; }
  void setMyReferTagSubscribeCount(int64_t v) { myReferTagSubscribeCount_ = v; }

  // QVShareable
  bool implementsShareableOperation(std::string_view name) const override;
  std::optional<std::string> shareableItemId() const override { return qvId(); }
  int64_t shareableMediaType() const override { return 0; }
  std::optional<std::string> shareableUrlString() const override;
  std::optional<std::string> shareableAudioUrlString() const override;
  std::optional<std::string> shareableImageUrlString() const override;
  std::optional<fnd::Bytes> shareableImageData() const override;
  std::optional<std::string> shareableAuthorId() const override;
  std::optional<std::string> shareableAuthorName() const override;
  std::optional<std::string> shareableTitle() const override { return title_; }
  std::optional<std::string> shareableSummary() const override;
  bool shareableObjectIsMute() const override { return mute(); }
  // Weibo (2): the fixed text with two "%@" slots; other platforms: the
  // server's post share text for the platform, sound and summary.
  std::optional<std::string> shareableMessageTemplateWithPlatfrom(int64_t platform) const override;

 private:
  // Asks the music service for the song; the answer fills the song fields.
  void lookUpSong(std::function<void()> then);
  int64_t songIdValue() const;

  std::shared_ptr<QVPersonItem> author_;
  std::optional<double> createTime_;
  std::shared_ptr<QVImageItem> imageItem_;
  OptString imageUrlK_;
  std::shared_ptr<QVAudioItem> audioItem_;
  OptString caption_;
  OptString captionEx_;
  int64_t likesCount_ = 0;
  int64_t commentsCount_ = 0;
  int64_t playedCount_ = 0;
  int64_t viewedCount_ = 0;
  int64_t distance_ = 0;
  uint64_t giftCount_ = 0;
  List<QVPersonItem> atPersonItems_;
  List<QVExternalPersonItem> atExternalPersonItems_;
  List<QVTagItem> tagItems_;
  std::shared_ptr<QVPOIItem> poiItem_;
  List<QVRelationItem> favors_;
  OptString xiamiSongId_;
  OptString xiamiSongURL_;
  OptString songLookedUpId_;  // the song id a look-up was started for
  OptString title_;
  std::vector<std::string> tagTopedArray_;
  OptString myReferTag_;
  int64_t myReferTagSubscribeCount_ = 0;
  // The flags sit together: a post stays under 1 KB, where the allocator
  // serves it from its small bins.
  bool favored_ = false;
  bool hasFavors_ = false;
  bool xiamiCannotUse_ = false;
  bool tagToped_ = false;
};
