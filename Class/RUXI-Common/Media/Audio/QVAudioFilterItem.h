// QVAudioFilterItem: a post's sound choice: the plain recording, the recording
// with a voice effect or a background loop, the recording mixed with library
// music, library music alone, or a remote song; with the files and ids the
// publish job needs. Archived as the root object of the job's ".flt" file.
//
// Threading: a plain model object, used by one thread at a time; made from a
// server dictionary on the main thread (its people come from the identity map).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/QVFilterItem.h"

class QVPersonItem;
class QVPersonTickItem;

// Sound-choice types (filterType).
inline constexpr uint64_t kQVAudioFilterTypePreset = std::numeric_limits<int64_t>::max();
inline constexpr uint64_t kQVAudioFilterTypeLoop = kQVAudioFilterTypePreset - 1;
inline constexpr uint64_t kQVAudioFilterTypeCustomMix = kQVAudioFilterTypePreset - 2;
inline constexpr uint64_t kQVAudioFilterTypeLocalMusic = kQVAudioFilterTypePreset - 3;
inline constexpr uint64_t kQVAudioFilterTypeRemoteMusic = kQVAudioFilterTypePreset - 4;
// The server's type of a background loop.
inline constexpr uint64_t kQVAudioFilterTypeServerLoop = 2;

class QVAudioFilterItem : public QVFilterItem {
 public:
  RUXI_CLASS(QVAudioFilterItem, QVFilterItem)

  QVAudioFilterItem() = default;
  QVAudioFilterItem(OptString filterName, OptString imageName, uint64_t selectionStyle, OptString selector,
                    uint64_t filterType);
  // From the server's dictionary (null values read as nil); the loop file is
  // looked for in the download folder under the choice's name.
  static std::shared_ptr<QVAudioFilterItem> initWithDict(const fnd::Value& dict);

  void encodeWithCoder(fnd::Dictionary& coder) const override;
  // After decoding the choice is touched; only remote music keeps its remote
  // result, and only custom mixes and local music keep their library id.
  void initWithCoder(const fnd::Dictionary& coder) override;
  // The base's fields and this class's, but not artist and isXiamiMusic.
  void copyValueFrom(const QVFilterItem& other) override;

  bool localFilterAvaliable() const;
  bool localFilteredAudioAvaliable() const;
  bool remoteFiltereAudioAvaliable() const;
  bool isMusicFilterType() const;

  static std::vector<std::shared_ptr<QVPersonItem>> personItemsArrayFromAtUserArray(const fnd::Value& array);
  static fnd::Array rawPersonArrayFromPersonItemArray(const std::vector<std::shared_ptr<QVPersonItem>>& items);
  // The mentioned people as mention items of the own network.
  std::vector<std::shared_ptr<QVPersonTickItem>> mentionedPersonTickItems() const;

  // After the application's home has moved: stored paths under an earlier
  // Documents or Caches folder are re-rooted onto the current ones by the part
  // after that folder; when any changed the item is archived again to the
  // given path. Answers whether it was rewritten.
  bool updateCacheFilterPathsWithFilterItemPath(const std::string& filterItemPath);

  uint64_t audioType() const { return audioType_; }
  void setAudioType(uint64_t v) { audioType_ = v; }
  const OptString& audioTitle() const { return audioTitle_; }
  void setAudioTitle(OptString v) { audioTitle_ = std::move(v); }
  double audioDuration() const { return audioDuration_; }
  void setAudioDuration(double v) { audioDuration_ = v; }
  const OptString& audioUrl() const { return audioUrl_; }
  void setAudioUrl(OptString v) { audioUrl_ = std::move(v); }
  const fnd::Value& tags() const { return tags_; }
  void setTags(fnd::Value v) { tags_ = std::move(v); }
  const std::vector<std::shared_ptr<QVPersonItem>>& atPersonItems() const { return atPersonItems_; }
  void setAtPersonItems(std::vector<std::shared_ptr<QVPersonItem>> v) { atPersonItems_ = std::move(v); }
  uint64_t maxLength() const { return maxLength_; }
  void setMaxLength(uint64_t v) { maxLength_ = v; }
  uint64_t filterType() const { return filterType_; }
  void setFilterType(uint64_t v) { filterType_ = v; }
  const OptString& loadingTip() const { return loadingTip_; }
  void setLoadingTip(OptString v) { loadingTip_ = std::move(v); }
  const OptString& maxLengthTip() const { return maxLengthTip_; }
  void setMaxLengthTip(OptString v) { maxLengthTip_ = std::move(v); }
  // The server's text, or the default text when it is nil or blank.
  std::string failedMessage() const;
  void setFailedMessage(OptString v) { failedMessage_ = std::move(v); }
  const OptString& extraParam() const { return extraParam_; }
  void setExtraParam(OptString v) { extraParam_ = std::move(v); }
  bool audioTouched() const { return audioTouched_; }
  void setAudioTouched(bool v) { audioTouched_ = v; }
  const OptString& customFilteredAudioId() const { return customFilteredAudioId_; }
  void setCustomFilteredAudioId(OptString v) { customFilteredAudioId_ = std::move(v); }
  const OptString& localFilterPath() const { return localFilterPath_; }
  void setLocalFilterPath(OptString v) { localFilterPath_ = std::move(v); }
  const OptString& localOriginalAudioPath() const { return localOriginalAudioPath_; }
  void setLocalOriginalAudioPath(OptString v) { localOriginalAudioPath_ = std::move(v); }
  const OptString& localFilteredAudioPath() const { return localFilteredAudioPath_; }
  void setLocalFilteredAudioPath(OptString v) { localFilteredAudioPath_ = std::move(v); }
  bool remoteFilteredResultSucceed() const { return remoteFilteredResultSucceed_; }
  void setRemoteFilteredResultSucceed(bool v) { remoteFilteredResultSucceed_ = v; }
  const OptString& remoteFilteredAudioId() const { return remoteFilteredAudioId_; }
  void setRemoteFilteredAudioId(OptString v) { remoteFilteredAudioId_ = std::move(v); }
  const OptString& remoteFilteredAudioUrl() const { return remoteFilteredAudioUrl_; }
  void setRemoteFilteredAudioUrl(OptString v) { remoteFilteredAudioUrl_ = std::move(v); }
  int64_t remoteFilteredAudioLength() const { return remoteFilteredAudioLength_; }
  void setRemoteFilteredAudioLength(int64_t v) { remoteFilteredAudioLength_ = v; }
  bool isXiamiMusic() const { return isXiamiMusic_; }
  void setIsXiamiMusic(bool v) { isXiamiMusic_ = v; }
  const OptString& artist() const { return artist_; }
  void setArtist(OptString v) { artist_ = std::move(v); }

 private:
  uint64_t audioType_ = 0;
  OptString audioTitle_;
  double audioDuration_ = 0;
  OptString audioUrl_;
  fnd::Value tags_;
  std::vector<std::shared_ptr<QVPersonItem>> atPersonItems_;
  uint64_t maxLength_ = 0;
  uint64_t filterType_ = 0;
  OptString loadingTip_, maxLengthTip_, failedMessage_, extraParam_;
  bool audioTouched_ = false;
  OptString customFilteredAudioId_;
  OptString localFilterPath_, localOriginalAudioPath_, localFilteredAudioPath_;
  bool remoteFilteredResultSucceed_ = false;
  OptString remoteFilteredAudioId_;
  OptString remoteFilteredAudioUrl_;
  int64_t remoteFilteredAudioLength_ = 0;
  bool isXiamiMusic_ = false;
  OptString artist_;
};
