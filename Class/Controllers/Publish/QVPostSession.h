// QVPostSession: one publish job, from composing until the server created its
// post or it became a draft. It owns a folder (Documents/RUXI_Publish_v1/<id>)
// with its photo, recording, converted sound and archived sound choice
// (<MD5 of the id>.flt), mirrors itself into a WaitingPost row, uploads the
// photo and the sound side by side, creates the post once both ids (or no
// sound, or a song) and the commit are there, reports its progress
// ("PostUploadProgress": 0.4 when the first upload starts, 1.0 when the first
// ends) and turns itself into a draft on any failure. It never retries.
//
// Ids are the whole seconds since 1970 at creation ("%lld"), raised by one
// until no live job, publish folder or stored row uses the value, so two jobs
// made within a second keep their files and rows apart.
//
// A photo or sound file that is missing or empty when its upload is asked for
// turns the job into a draft on the next turn of the main loop (as a failed
// upload does), so no progress row waits for an upload that never starts.
//
// Notifications posted: "PostUploadProgress" (user info "uploadProgress",
// "sessionID"), "Send Feed Success" (object: a boxed dictionary "sessionId",
// "progressItem"), "Session failed as draft" (object: the boxed job id; user
// info "draftKept": whether the draft's row was stored before the notice).
//
// Class state: the live jobs (held until giveup or cleanUp) and the replacement
// audio upload address.
//
// Threading: main thread only; the request callbacks and the music lookup hold
// the job weakly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Media/Audio/QVAudioConverterJob.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class JXPublishPostRequestModel;
class JXPublishUploadAudioRequestModel;
class JXPublishUploadImageRequestModel;
class QVAudioFilterItem;
class QVFeedItem;
class QVPostItem;
class WSQVProfilePostFeedsRequestModel;
class WaitingPost;

inline constexpr const char* kQVPostUploadProgressNotification = "PostUploadProgress";
inline constexpr const char* kQVSendFeedSuccessNotification = "Send Feed Success";
inline constexpr const char* kQVSessionFailedAsDraftNotification = "Session failed as draft";
inline constexpr const char* kQVSendFakePostNotification = "Send Fake Post";
inline constexpr const char* kQVDraftKeptKey = "draftKept";

class QVPostSession : public fnd::Object, public QVAudioConverterJob {
 public:
  RUXI_CLASS(QVPostSession, fnd::Object)
  using OptString = std::optional<std::string>;
  struct Coordinate {
    double latitude = 0;
    double longitude = 0;
  };
  using UploadProgressBlock = std::function<void(const std::string& sessionId, float progress)>;

  // A bare job: no id, folder or row, not live. Jobs of the publish road come
  // from init() or initWithWaitingPost().
  QVPostSession() = default;
  ~QVPostSession() override;

  // A new job: id, folder (created), archive path, its row in the store (not
  // saved), the progress callback; joins the live jobs.
  static std::shared_ptr<QVPostSession> init();
  // A job restored from a row (nil row: as init()): the stored fields, the
  // archived sound choice written again in the job's folder ("Original" over
  // the source recording when there is none or it is of type 3), the song's
  // stream address asked of the music service; joins the live jobs.
  static std::shared_ptr<QVPostSession> initWithWaitingPost(const std::shared_ptr<WaitingPost>& row);
  // At launch: stored paths under an earlier Documents or Caches folder move
  // to the current one, rows whose photo or sound is gone are deleted (a row
  // without a photo stays while its take is there: it waits for its cover).
  // A committed row (a job that was being sent when the process ended) stays
  // committed, so no drafts box lists it, while the service is asked whether
  // it holds the post (the person's newest posts, as sendPost asks): when it
  // does, the job ends as sent ("Send Feed Success" with that post, the row
  // deleted); when it does not, or cannot say, the row becomes a draft (sent
  // again, it asks first). Without a signed-in user it becomes a draft at
  // once. Then the job folders no row names (a row the store could not take,
  // a take left on the record screen): one with a whole take (readable, at
  // least kShortestRescuedTake seconds) becomes a draft of the signed-in user
  // with the words kept in the folder (its cover when it has one); any other
  // is removed once older than kAbandonedFolderAge. Nothing is done to
  // folders while a save waits to be retried.
  static void rescueFailedWaitingPost();
  static void rescueFoldersWithoutRow();
  static constexpr double kShortestRescuedTake = 1.1;
  static constexpr double kAbandonedFolderAge = 24 * 3600;
  // At logout: every live job becomes a draft, then the live list empties.
  static void cleanUp();
  static void changePostAudioUrl(OptString url);
  static OptString postAudioUrl();
  static std::vector<std::shared_ptr<QVPostSession>> liveSessions();
  // Forgets the live jobs and the replacement address, as a new process
  // starts without them (tests).
  static void resetForTesting();

  // ---- The road to the server ----
  void uploadImage();
  void uploadAudio() override;
  // The post request. A job restored from a stored row first asks the service
  // for the person's newest posts: when one matches the job (caption, title and
  // channels, created after the job began, within kLandedClockSlack seconds of
  // clock difference) the job succeeds with that post and nothing is sent again;
  // when none does the post is sent; when the service cannot tell, the job
  // stays a draft.
  void sendPost();
  static constexpr double kLandedClockSlack = 60;
  // "createTime" (milliseconds), "image", "audio", "latitude" and "longitude"
  // (both non-zero only), "attachMessage", "syncSina", "syncWechat" (1 or 0),
  // "at" (JSON of the mentions), "tag" (the names), "caption" (captionEx),
  // "xiamiSongId", "xiamiSongUrl" (with a song id only), "title"; keys without
  // a value are absent.
  fnd::Dictionary postParameters() const;
  // Stage 1: 0.4; 2 and 3: 1.0; other: 0. Progress only rises.
  void updateProgress(int stage);
  void failedToDraft();

  // ---- Sound ----
  // Stores the choice; a non-empty one is archived at once.
  void setAudioFilterItem(std::shared_ptr<QVAudioFilterItem> item);
  const std::shared_ptr<QVAudioFilterItem>& audioFilterItem() const { return audioFilterItem_; }
  bool saveAudioFilterItemToDisk(const std::shared_ptr<QVAudioFilterItem>& item);
  // Nil is ignored; otherwise the ASCII JSON of the [start, end] pairs.
  void setAudioRegionListWithRegionArray(const fnd::Value& regions);
  fnd::Value audioRegionListAsArray() const override;
  void cleanUpAudio();
  bool checkHasAudio();
  void giveupLastAudioTask() override {}

  // ---- What the person typed ----
  // The words of a job: kept in its folder beside the take (kWordsFileName,
  // a JSON object written whole: a temporary file renamed over the old one),
  // so a folder whose row never reached the store is rescued with them.
  struct Words {
    OptString title, caption, captionEx, captionMemtions, attachMessage;
    fnd::Value mentions;
    std::vector<std::string> tags;
  };
  static constexpr const char* kWordsFileName = "words.json";
  Words words() const;
  // Writes the words into the job's folder (the send screen, as the person
  // types; the store's every write of the job). False when they could not be
  // written: the words kept before stay whole.
  bool keepWords(const Words& words) const;
  // The words kept in a folder; nil when there are none or the file cannot be
  // read as words (a broken file is left for the next write to replace).
  static std::optional<Words> keptWordsInFolder(const std::string& folder);

  // ---- Store and files ----
  // True when the row is stored; false when the current user has no row of
  // the job or the store could not be written (the store tries again later).
  // The words are kept in the folder first (keepWords).
  bool syncToCoreData();
  void removeFromCoreData();
  void removeFromFileSystem();
  void giveup();

  std::string description() const override;

  // ---- Fields ----
  const std::string& sessionId() const { return sessionId_; }
  double createTime() const { return createTime_; }
  void setCreateTime(double v) { createTime_ = v; }
  const std::string& fileDir() const { return fileDir_; }
  const OptString& imageFilePath() const { return imageFilePath_; }
  void setImageFilePath(OptString v) { imageFilePath_ = std::move(v); }
  const OptString& audioFilePath() const { return audioFilePath_; }
  void setAudioFilePath(const std::string& path) override { audioFilePath_ = path; }
  void setAudioFilePath(OptString v) { audioFilePath_ = std::move(v); }
  const OptString& sourceAudioPath() const { return sourceAudioPath_; }
  void setSourceAudioPath(OptString v) { sourceAudioPath_ = std::move(v); }
  const OptString& audioRegionList() const { return audioRegionList_; }
  void setAudioRegionList(OptString v) { audioRegionList_ = std::move(v); }
  const OptString& audioFilterItemPath() const { return audioFilterItemPath_; }
  float bgMusicVolume() const override { return bgMusicVolume_; }
  void setBgMusicVolume(float v) { bgMusicVolume_ = v; }
  bool noAudio() const { return noAudio_; }
  void setNoAudio(bool v);
  bool hqAudio() const { return hqAudio_; }
  void setHqAudio(bool v) { hqAudio_ = v; }
  const OptString& xiamiSongId() const { return xiamiSongId_; }
  void setXiamiSongId(OptString v);
  const OptString& xiamiSongUrl() const { return xiamiSongUrl_; }
  void setXiamiSongUrl(OptString v) { xiamiSongUrl_ = std::move(v); }
  const OptString& imageResponseId() const { return imageResponseId_; }
  void setImageResponseId(OptString v);
  const OptString& audioResponseId() const { return audioResponseId_; }
  void setAudioResponseId(OptString v);
  bool committed() const { return committed_; }
  void setCommitted(bool v);
  bool editingDraft() const { return editingDraft_; }
  void setEditingDraft(bool v) { editingDraft_ = v; }
  bool hasSendRequest() const { return hasSendRequest_; }
  bool canceled() const { return canceled_; }
  void setCanceled(bool v) { canceled_ = v; }
  const OptString& caption() const { return caption_; }
  void setCaption(OptString v) { caption_ = std::move(v); }
  const OptString& captionEx() const { return captionEx_; }
  void setCaptionEx(OptString v) { captionEx_ = std::move(v); }
  const OptString& captionMemtions() const { return captionMemtions_; }
  void setCaptionMemtions(OptString v) { captionMemtions_ = std::move(v); }
  const fnd::Value& mentions() const { return mentions_; }
  void setMentions(fnd::Value v) { mentions_ = std::move(v); }
  const std::vector<std::string>& tags() const { return tags_; }
  void setTags(std::vector<std::string> v) { tags_ = std::move(v); }
  const OptString& attachMessage() const { return attachMessage_; }
  void setAttachMessage(OptString v) { attachMessage_ = std::move(v); }
  const OptString& title() const { return title_; }
  void setTitle(OptString v) { title_ = std::move(v); }
  const Coordinate& locationCoordinate() const { return locationCoordinate_; }
  void setLocationCoordinate(Coordinate v) { locationCoordinate_ = v; }
  bool syncToSina() const { return syncToSina_; }
  void setSyncToSina(bool v) { syncToSina_ = v; }
  bool syncToWechat() const { return syncToWechat_; }
  void setSyncToWechat(bool v) { syncToWechat_ = v; }
  double uploadProgress() const { return uploadProgress_; }
  const UploadProgressBlock& uploadProgressBlock() const { return uploadProgressBlock_; }
  void setUploadProgressBlock(UploadProgressBlock b) { uploadProgressBlock_ = std::move(b); }
  const std::shared_ptr<JXPublishUploadImageRequestModel>& uploadImageRequestModel() const {
    return uploadImageRequestModel_;
  }
  const std::shared_ptr<JXPublishUploadAudioRequestModel>& uploadAudioRequestModel() const {
    return uploadAudioRequestModel_;
  }
  const std::shared_ptr<JXPublishPostRequestModel>& postRequestModel() const { return postRequestModel_; }
  bool checksBeforeSending() const { return checksBeforeSending_; }

 private:
  static constexpr const char* kPublishFolderName = "RUXI_Publish_v1";
  static std::string uniqueSessionId(double now);
  static std::string archivePathFor(const std::string& folder, const std::string& sessionId);
  // Creation steps 1 to 8 of a new job; restoring replaces the stored fields.
  void prepareNew();
  void restoreFrom(const WaitingPost& row);
  void joinLiveSessions();
  // The send condition, examined whenever an id, the song or the commit changes.
  void examineSendCondition(bool committedChanged);
  // A missing or empty file to upload: the job becomes a draft on the next turn.
  void failUploadSoon();
  // A file to upload: present and not empty.
  static bool hasUploadableFile(const OptString& path);
  void sendPostNow();
  void askWhetherPostLanded();
  std::shared_ptr<QVPostItem> landedPostAmong(const std::vector<std::shared_ptr<QVFeedItem>>& entries) const;
  // The post among the person's newest that is a job's: the same caption,
  // title and channels, made no earlier than kLandedClockSlack seconds before
  // the job began.
  static std::shared_ptr<QVPostItem> landedPostAmong(const std::vector<std::shared_ptr<QVFeedItem>>& entries,
                                                     double createTime, const OptString& caption,
                                                     const OptString& captionEx, const OptString& title,
                                                     std::vector<std::string> tags);
  // The launch look-up of a job left being sent (rescueFailedWaitingPost).
  static void settleJobLeftSending(const std::shared_ptr<WaitingPost>& row);
  // "Send Feed Success" for the job's post, the row deleted.
  static void postLanded(const std::string& sessionId, bool syncToWechat, const std::shared_ptr<QVPostItem>& post);
  // The service holds the job's post: "Send Feed Success", the row deleted.
  void didCreatePost(const std::shared_ptr<QVPostItem>& post);

  std::string sessionId_;
  double createTime_ = 0;
  std::string fileDir_;
  OptString imageFilePath_, audioFilePath_, sourceAudioPath_, audioRegionList_;
  std::shared_ptr<QVAudioFilterItem> audioFilterItem_;
  OptString audioFilterItemPath_;
  float bgMusicVolume_ = 0;
  bool noAudio_ = false;
  bool hqAudio_ = false;
  OptString xiamiSongId_, xiamiSongUrl_;
  OptString imageResponseId_, audioResponseId_;
  bool committed_ = false;
  bool editingDraft_ = false;
  bool hasSendRequest_ = false;
  bool canceled_ = false;
  OptString caption_, captionEx_, captionMemtions_;
  fnd::Value mentions_;
  std::vector<std::string> tags_;
  OptString attachMessage_, title_;
  Coordinate locationCoordinate_;
  bool syncToSina_ = false;
  bool syncToWechat_ = false;
  double uploadProgress_ = 0;
  UploadProgressBlock uploadProgressBlock_;
  std::shared_ptr<JXPublishUploadImageRequestModel> uploadImageRequestModel_;
  std::shared_ptr<JXPublishUploadAudioRequestModel> uploadAudioRequestModel_;
  std::shared_ptr<JXPublishPostRequestModel> postRequestModel_;
  std::shared_ptr<WSQVProfilePostFeedsRequestModel> landedCheckRequestModel_;
  bool checksBeforeSending_ = false;
  bool observing_ = false;
  bool live_ = false;
};
