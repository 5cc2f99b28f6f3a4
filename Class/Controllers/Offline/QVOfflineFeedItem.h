// QVOfflineFeedItem: one row of the offline cache as a post row shows it. The
// caption and the thumbnail address are taken when the item is made; every
// other value is read from the row at each use, so the item follows the
// downloads and play states without being rebuilt. The author's name is the
// live person's when that person has one (written back into the row, not
// committed), else the name the row kept.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class CachedPost;
class QVPersonItem;

class QVOfflineFeedItem : public QVRawItem {
 public:
  RUXI_CLASS(QVOfflineFeedItem, QVRawItem)

  static std::shared_ptr<QVOfflineFeedItem> offlineFeedItemWithCachedPost(const std::shared_ptr<CachedPost>& row);
  void initWithCachedPost(const std::shared_ptr<CachedPost>& row);

  const std::shared_ptr<CachedPost>& cachedPost() const { return cachedPost_; }
  const std::optional<std::string>& caption() const { return caption_; }
  std::optional<std::string> name() const;
  void setName(std::optional<std::string> name);
  const std::optional<std::string>& postTinyImageUrl() const { return postTinyImageUrl_; }
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }

  unsigned downloadState() const;
  unsigned playState() const;
  int64_t totalFileSize() const;
  int64_t downloadFileSize() const;
  // Seconds.
  int64_t audioLength() const;
  // Bytes per second of the download under way.
  double downloadLeftTime() const;
  // downloadFileSize / totalFileSize; 0 when the total is 0.
  float downloadProgress() const;

 private:
  std::shared_ptr<CachedPost> cachedPost_;
  std::optional<std::string> caption_;
  std::optional<std::string> postTinyImageUrl_;
  std::shared_ptr<QVPersonItem> personItem_;
};
