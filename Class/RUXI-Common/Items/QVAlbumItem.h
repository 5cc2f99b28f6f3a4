// QVAlbumItem: a user's named collection of posts: the cover in six sizes, the
// title and summary, the author, counters, the like mark, the posts and the
// people who liked it. Albums are not shared through an identity map; the album
// screen merges a fresh reply into its item with copyValuesFromItem().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Share/QVShareable.h"
#include "Class/RUXI-Common/Items/QVImageUrlSizes.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVImageItem;
class QVPersonItem;
class QVPostItem;
class QVRelationItem;

class QVAlbumItem : public QVRawItem, public QVShareable, public QVImageUrlSizes {
 public:
  RUXI_CLASS(QVAlbumItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;
  void copyValuesFromItem(const QVAlbumItem& other);
  // "id", "imageLarge", "imageMid", "author", "createTime", "favored",
  // "likesCount", "postCount", "playedCount", "posts", "users".
  fnd::Dictionary rawDictionary() const override;

  void appendFavorRelation(const std::shared_ptr<QVPersonItem>& person);
  void removeFavorRelation(const std::shared_ptr<QVPersonItem>& person);

  // "Post" + (code of the first character of the author's id, 0 for none) modulo 5.
  std::string decoratorId() const override;

  using OptString = std::optional<std::string>;
  bool deleted() const { return deleted_; }
  void setDeleted(bool v) { deleted_ = v; }
  const std::shared_ptr<QVImageItem>& coverImageItem() const { return coverImageItem_; }
  void setCoverImageItem(std::shared_ptr<QVImageItem> v) { coverImageItem_ = std::move(v); }
  const OptString& title() const { return title_; }
  void setTitle(OptString v) { title_ = std::move(v); }
  const OptString& summary() const { return summary_; }
  void setSummary(OptString v) { summary_ = std::move(v); }
  const std::shared_ptr<QVPersonItem>& author() const { return author_; }
  void setAuthor(std::shared_ptr<QVPersonItem> v) { author_ = std::move(v); }
  const std::optional<double>& createTime() const { return createTime_; }
  void setCreateTime(std::optional<double> v) { createTime_ = v; }
  bool favored() const { return favored_; }
  void setFavored(bool v) { favored_ = v; }
  int64_t likesCount() const { return likesCount_; }
  void setLikesCount(int64_t v) { likesCount_ = v; }
  int64_t postCount() const { return postCount_; }
  void setPostCount(int64_t v) { postCount_ = v; }
  int64_t playedCount() const { return playedCount_; }
  void setPlayedCount(int64_t v) { playedCount_ = v; }
  const List<QVPostItem>& postItems() const { return postItems_; }
  void setPostItems(List<QVPostItem> v) { postItems_ = std::move(v); }
  const List<QVRelationItem>& favors() const { return favors_; }
  void setFavors(List<QVRelationItem> v) { favors_ = std::move(v); }

  // QVShareable
  bool implementsShareableOperation(std::string_view name) const override { return true; }
  std::optional<std::string> shareableItemId() const override { return qvId(); }
  int64_t shareableMediaType() const override { return 1; }
  std::optional<std::string> shareableTitle() const override { return std::string(); }
  std::optional<std::string> shareableAudioUrlString() const override { return std::nullopt; }
  std::optional<std::string> shareableUrlString() const override;
  std::optional<std::string> shareableImageUrlString() const override;
  std::optional<fnd::Bytes> shareableImageData() const override;
  // The server's album share text for the platform.
  std::optional<std::string> shareableMessageTemplateWithPlatfrom(int64_t platform) const override;
  std::optional<std::string> shareableAuthorId() const override;
  std::optional<std::string> shareableAuthorName() const override;
  std::optional<std::string> shareableSummary() const override { return title_; }
  bool shareableObjectIsMute() const override { return true; }

 private:
  bool deleted_ = false;
  std::shared_ptr<QVImageItem> coverImageItem_;
  OptString title_;
  OptString summary_;
  std::shared_ptr<QVPersonItem> author_;
  std::optional<double> createTime_;
  bool favored_ = false;
  int64_t likesCount_ = 0;
  int64_t postCount_ = 0;
  int64_t playedCount_ = 0;
  List<QVPostItem> postItems_;
  List<QVRelationItem> favors_;
};
