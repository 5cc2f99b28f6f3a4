// QVPlaylist: the posts the feed level plays one after another. It keeps no
// current index: the current post is the one whose audio URL equals the
// playing object's audio identity (playerAudioUrl), compared as strings.
//
// next: from the last occurrence of the current post on, the first later post
// that is neither mute nor of length 0. previous: the one entry just before
// the first occurrence, unless it is mute (no skipping back). A nil playing
// object gives the first (next) or last (previous) post for a user command and
// nothing for an automatic move.
//
// Single repeat: a non-empty singlePlayUrl sets repeat mode 1, nil or "" 0.
// Sleep modes 0..6 pause the feed level after 0, 5, 10, 15, 30, 45 or 60
// minutes (a one-shot main-loop timer), then read 0 again. The continuous-play
// mode is the signed-in user's setting. Nothing of the playlist is stored.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVAlbumItem;
class QVFeedPlaying;
class QVPostItem;
namespace fnd {
class Timer;
}

inline constexpr const char* kQVPlayListRefresh = "kQVPlayListRefresh";

class QVPlaylist : public fnd::Object {
 public:
  QVPlaylist() = default;
  ~QVPlaylist() override;
  RUXI_CLASS(QVPlaylist, fnd::Object)

  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  // Replaces the list (and the album, kept only with a non-empty list) and
  // posts "kQVPlayListRefresh", also for an empty list.
  void appendPlayingObjectsAlbumItem(const std::vector<std::shared_ptr<QVPostItem>>& posts,
                                     std::shared_ptr<QVAlbumItem> album);
  std::shared_ptr<QVPostItem> nextPlaylistPostItemWithPlayingObject(const QVFeedPlaying* object, bool autoHandle) const;
  std::shared_ptr<QVPostItem> previousPlaylistPostItemWithPlayingObject(const QVFeedPlaying* object,
                                                                        bool autoHandle) const;
  void postItemDidDelete(const std::shared_ptr<QVPostItem>& post);
  size_t indexOfPostItem(const std::shared_ptr<QVPostItem>& post) const;
  void insertNextWithPlayingObject(const QVFeedPlaying* object);
  bool isEmplty() const { return posts_.empty(); }
  bool isSinglePostItem() const { return posts_.size() == 1; }

  const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems() const { return posts_; }
  void setPlaylistPostItems(std::vector<std::shared_ptr<QVPostItem>> posts) { posts_ = std::move(posts); }
  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }
  void setAlbumItem(std::shared_ptr<QVAlbumItem> album) { albumItem_ = std::move(album); }

  const std::optional<std::string>& singlePlayUrl() const { return singlePlayUrl_; }
  void setSinglePlayUrl(const std::optional<std::string>& url);
  unsigned long playlistRepeatMode() const { return repeatMode_; }
  void setPlaylistRepeatMode(unsigned long mode) { repeatMode_ = mode; }

  unsigned long playlistSleepMode() const { return sleepMode_; }
  void setPlaylistSleepMode(unsigned long mode);
  const std::shared_ptr<fnd::Timer>& sleepTimer() const { return sleepTimer_; }
  void sleepTimerDone();

  unsigned long playlistAutoPlayMode() const;
  void setPlaylistAutoPlayMode(unsigned long mode);

  // Labels of the modes (nil past the table), the sleep delays in seconds and
  // the theme types of the sleep and repeat buttons.
  static std::optional<std::string> stringDescriptionWithSleepMode(unsigned long mode);
  static std::optional<std::string> stringDescriptionWithAutoPlayMode(unsigned long mode);
  static double sleepDelayWithSleepMode(unsigned long mode);
  static std::optional<std::string> themeTypeWithSleepMode(unsigned long mode);
  static std::optional<std::string> themeTypeWithRepeatMode(unsigned long mode);

  // The audio URL of a post (its audio item's), nil without one.
  static std::optional<std::string> audioUrlOfPost(const QVPostItem& post);

 private:
  std::vector<std::shared_ptr<QVPostItem>> posts_;
  std::shared_ptr<QVAlbumItem> albumItem_;
  std::optional<std::string> singlePlayUrl_;
  unsigned long repeatMode_ = 0;
  unsigned long sleepMode_ = 0;
  std::shared_ptr<fnd::Timer> sleepTimer_;
};
