/*
 * Carries one photo post from creation through its uploads to the server, or turns it back into a
 * stored draft. A job is either new or restored from a WaitingPost row, and joins a shared list
 * that keeps it alive. The photo and sound uploads run independently; their answers arrive through
 * setters that re-examine the send condition, and whichever change completes it triggers the post.
 * A restored job first looks for its post among those the service already holds. Success ends in
 * postLanded, failure in failedToDraft. Observation has to stay off until a job's fields are
 * filled, and the work belongs on the main thread.
 */
#include "Class/Controllers/Publish/QVPostSession.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/JXPublishRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/MusicService.h"
#include "Platform/Media/AudioFile.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

struct PostSessionClassState {
  // Strong references: a job stays alive here while its uploads run, even when no screen holds it.
  // The request callbacks hold the job weakly and rely on this.
  std::vector<std::shared_ptr<QVPostSession>> live;
  std::optional<std::string> replacementAudioUrl;
};

// The state is built on first use, so it is ready whatever the initialisation order of other
// static objects, such as the reset hook below.
PostSessionClassState& postSessionState() {
  static PostSessionClassState state;
  return state;
}

RUXI_RESET_HOOK(QVPostSessionLiveJobs, 0) { QVPostSession::resetForTesting(); }

std::optional<std::string> postSessionText(const fnd::Value& v) { return items::stringOf(v); }

}  // namespace

QVPostSession::~QVPostSession() { LOG::debug("Post", "Session dealloc"); }

// ---- Creation ----

std::string QVPostSession::archivePathFor(const std::string& folder, const std::string& sessionId) {
  // The name depends on the id alone, but the path depends on the folder, so it is worked out
  // again whenever a job may have moved to another folder.
  return folder + "/" + NSStringRuXiOriginTools::md5Hash(sessionId) + ".flt";
}

// Counts up from the whole second until an id is free. With now = 1000.7 the first try is "1000";
// if a live job, a folder or a row has it, "1001" is tried next. All three places are checked
// because a job can survive in just one of them, for example as a folder whose row was not stored.
std::string QVPostSession::uniqueSessionId(double now) {
  long long seconds = static_cast<long long>(std::floor(now));
  auto used = [](const std::string& id) {
    for (const auto& job : postSessionState().live) {
      if (job->sessionId() == id) return true;
    }
    std::string folder =
        NSStringVyPath::filePathOfDocumentFolderWithName(fnd::format("/%@/%@", kPublishFolderName, id));
    return fnd::FileManager::fileExists(folder) || DatabaseManager::getInstance()->hasWaitingPostWithId(id);
  };
  std::string id = fnd::format("%lld", seconds);
  while (used(id)) id = fnd::format("%lld", ++seconds);
  return id;
}

// Fills the fields directly instead of through the observed setters. The id comes first because
// the folder, the archive path and the row are all derived from it; creating the folder also marks
// the id as taken for the next call of uniqueSessionId.
void QVPostSession::prepareNew() {
  observing_ = false;
  const double now = fnd::now();
  sessionId_ = uniqueSessionId(now);
  // Keeps the fraction that the id drops. The time is sent with the post and is later the lower
  // bound when a restored job looks for its post.
  createTime_ = now;
  LOG::debug("NewPost", "Session created %@", fnd::Value(sessionId_));
  syncToSina_ = true;
  syncToWechat_ = true;
  fileDir_ = NSStringVyPath::filePathOfDocumentFolderWithName(fnd::format("/%@/%@", kPublishFolderName, sessionId_));
  audioFilterItemPath_ = archivePathFor(fileDir_, sessionId_);
  fnd::FileManager::createDirectory(fileDir_, true);
  DatabaseManager::getInstance()->waitingPostWithId(sessionId_);
}

void QVPostSession::joinLiveSessions() {
  // Captures nothing and gets the id as an argument, so the block does not keep the job alive and
  // one observer can tell several jobs apart.
  uploadProgressBlock_ = [](const std::string& sessionId, float progress) {
    fnd::NotificationCenter::defaultCenter().post(
        kQVPostUploadProgressNotification, nullptr,
        fnd::Dictionary{{"uploadProgress", fnd::Value(progress)}, {"sessionID", fnd::Value(sessionId)}});
  };
  postSessionState().live.push_back(std::static_pointer_cast<QVPostSession>(shared_from_this()));
  live_ = true;
  // Switched on last. A row restored as committed with both response ids already meets the send
  // condition, and must not be sent merely by being loaded; the next observed setter call examines
  // it.
  observing_ = true;
}

std::shared_ptr<QVPostSession> QVPostSession::init() {
  fnd::assertMainThread();
  // The job has to be owned by a shared pointer before the next calls, because joinLiveSessions
  // uses shared_from_this. That is why this work is not done in the constructor.
  auto job = std::make_shared<QVPostSession>();
  job->prepareNew();
  job->joinLiveSessions();
  return job;
}

std::shared_ptr<QVPostSession> QVPostSession::initWithWaitingPost(const std::shared_ptr<WaitingPost>& row) {
  if (!row) return init();
  fnd::assertMainThread();
  auto job = std::make_shared<QVPostSession>();
  job->restoreFrom(*row);
  // A stored job may have been posted already, its answer lost (a time-out, or
  // the process ended before reading it): its post request asks first.
  job->checksBeforeSending_ = true;
  job->joinLiveSessions();
  return job;
}

// Copies the row into the fields without going through the setters, then settles the sound choice
// and the song. The order matters from fileDir_ on: the archive is read from its stored path
// before that path is replaced by the one in the job's folder.
void QVPostSession::restoreFrom(const WaitingPost& row) {
  observing_ = false;
  sessionId_ = postSessionText(row.qvId()).value_or("");
  LOG::debug("NewPost", "Session created %@", fnd::Value(sessionId_));
  const fnd::Value created = row.createTime();
  createTime_ = created.isDate() ? created.dateValue() : 0;
  caption_ = postSessionText(row.caption());
  captionEx_ = postSessionText(row.captionEx());
  captionMemtions_ = postSessionText(row.captionMemtions());
  imageFilePath_ = postSessionText(row.imageUrlL());
  audioFilePath_ = postSessionText(row.audioUrl());
  imageResponseId_ = postSessionText(row.imageResponseId());
  audioResponseId_ = postSessionText(row.audioResponseId());
  syncToSina_ = row.syncToSina().boolValue();
  syncToWechat_ = row.syncToWechat().boolValue();
  locationCoordinate_ = {row.latitude().doubleValue(), row.longitude().doubleValue()};
  if (auto at = postSessionText(row.at()); at && !at->empty()) {
    fnd::Value parsed = QVJSONWare::objectFromJSONString(*at);
    // Text that parses to something other than an array leaves the mentions nil, so postParameters
    // can rely on an array or nothing.
    if (parsed.isArray()) mentions_ = parsed;
  }
  attachMessage_ = postSessionText(row.attachMessage());
  tags_.clear();
  // Splits the comma-joined names. For "a,b" the first pass takes "a" and moves start to 2; find
  // then yields npos, which min turns into 3, so "b" is taken and start = 4 ends the loop. Empty
  // pieces are kept: "a," gives "a" and an empty name. An empty text is skipped beforehand, as it
  // would otherwise give one empty tag.
  if (auto text = postSessionText(row.tags()); text && !text->empty()) {
    size_t start = 0;
    while (start <= text->size()) {
      size_t end = std::min(text->find(',', start), text->size());
      tags_.push_back(text->substr(start, end - start));
      start = end + 1;
    }
  }
  fileDir_ = postSessionText(row.fileDir()).value_or("");
  committed_ = row.committed().boolValue();
  noAudio_ = row.noAudio().boolValue();
  audioRegionList_ = postSessionText(row.audioRegionList());
  audioFilterItemPath_ = postSessionText(row.audioFilterItemPath());
  sourceAudioPath_ = postSessionText(row.sourceAudioPath());
  bgMusicVolume_ = static_cast<float>(row.bgMusicVolume().doubleValue());

  // The archived choice, written again in the job's current folder.
  std::shared_ptr<QVAudioFilterItem> choice;
  if (audioFilterItemPath_) {
    // The cast gives null when the archive holds another kind of filter item, which is then
    // handled like a missing archive.
    choice = std::dynamic_pointer_cast<QVAudioFilterItem>(QVFilterItem::readFromDataFile(*audioFilterItemPath_));
  }
  if (choice) {
    audioFilterItemPath_ = archivePathFor(fileDir_, sessionId_);
    choice->writeToDataFileAtomically(*audioFilterItemPath_, true);
  }
  const std::optional<std::string> songId = postSessionText(row.xiamiSongId());
  const bool hasSong = songId && !songId->empty();
  // The row's song id decides this flag, whatever the archive says, so the choice and the job
  // agree on whether a song is used.
  if (choice) choice->setIsXiamiMusic(hasSong);
  if (!choice || choice->filterType() == 3) {
    choice = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(sourceAudioPath_.value_or(""));
  }
  audioFilterItemPath_ = archivePathFor(fileDir_, sessionId_);
  audioFilterItem_ = choice;
  // Writes the final choice, which may be the replacement made just above, so the archive on disk
  // matches what is held in memory.
  saveAudioFilterItemToDisk(choice);

  xiamiSongId_ = hasSong ? songId : std::nullopt;
  if (hasSong) {
    char* end = nullptr;
    long long number = std::strtoll(songId->c_str(), &end, 10);
    // The whole text must be a number: "123" is looked up, while "12a" stops at the letter and is
    // not. In that case the song id itself is kept and just the stream address stays unset.
    if (end && *end == '\0') {
      std::weak_ptr<QVPostSession> weak = std::static_pointer_cast<QVPostSession>(shared_from_this());
      kits::MusicService::shared().findSongById(number, [weak](std::optional<kits::MusicSong> song) {
        auto job = weak.lock();
        // The answer may come after the job is gone, hence the weak pointer. A missing song or an
        // empty address leaves the present address untouched.
        if (job && song && !song->location.empty()) job->setXiamiSongUrl(song->location);
      });
    }
  }
  title_ = postSessionText(row.title());
}

// ---- Class operations ----

std::vector<std::shared_ptr<QVPostSession>> QVPostSession::liveSessions() { return postSessionState().live; }

void QVPostSession::resetForTesting() {
  postSessionState().live.clear();
  postSessionState().replacementAudioUrl.reset();
}

void QVPostSession::changePostAudioUrl(OptString url) { postSessionState().replacementAudioUrl = std::move(url); }

QVPostSession::OptString QVPostSession::postAudioUrl() { return postSessionState().replacementAudioUrl; }

void QVPostSession::cleanUp() {
  fnd::assertMainThread();
  // Drafting may add or drop live jobs; the list as it stood is turned over.
  auto jobs = postSessionState().live;
  for (const auto& job : jobs) job->failedToDraft();
  postSessionState().live.clear();
  for (const auto& job : jobs) job->live_ = false;
}

// ---- Watching its own fields ----

void QVPostSession::setNoAudio(bool v) {
  noAudio_ = v;
  // Storing an empty but present response id makes examineSendCondition run and satisfies its
  // sound test. As a present value, the empty id is also included in postParameters.
  if (observing_ && v) {
    audioFilePath_ = std::string();
    setAudioResponseId(std::string());
  }
}

void QVPostSession::setXiamiSongId(OptString v) {
  xiamiSongId_ = std::move(v);
  if (observing_) examineSendCondition(false);
}

void QVPostSession::setImageResponseId(OptString v) {
  imageResponseId_ = std::move(v);
  if (observing_) examineSendCondition(false);
}

void QVPostSession::setAudioResponseId(OptString v) {
  audioResponseId_ = std::move(v);
  if (observing_) examineSendCondition(false);
}

void QVPostSession::setCommitted(bool v) {
  // There is no test for an unchanged value: setting true again examines the condition again,
  // which is harmless once hasSendRequest_ is set.
  committed_ = v;
  if (observing_) examineSendCondition(true);
}

// The one gate to sendPost. Calls from the id and song setters pass false and go straight to the
// readiness test; a call from setCommitted passes true and first deals with a withdrawn commit or
// a cancelled job.
void QVPostSession::examineSendCondition(bool committedChanged) {
  if (committedChanged) {
    if (!committed_) return;
    if (canceled_) {
      // This calls back into examineSendCondition once; committed_ is then false, so the inner
      // call returns at the first test and the recursion ends there.
      setCommitted(false);
      return;
    }
  }
  const bool hasSong = xiamiSongId_ && !xiamiSongId_->empty();
  // Presence counts here, not content. With a photo id and no sound id the job is ready if
  // noAudio_ is set or a song id is non-empty; without a photo id it is not ready, whatever the
  // sound.
  const bool ready = imageResponseId_.has_value() && (audioResponseId_.has_value() || noAudio_ || hasSong);
  // The commit and the uploads may finish in either order. If both ids are there first, the commit
  // sends the post; if the commit comes first, the last upload answer does. hasSendRequest_ stops
  // later setter calls from sending a second one.
  if (ready && committed_ && !hasSendRequest_) {
    sendPost();
    hasSendRequest_ = true;
  }
}

// ---- Uploads and the post ----

bool QVPostSession::hasUploadableFile(const OptString& path) {
  if (!path || path->empty()) return false;
  auto attributes = fnd::FileManager::attributes(*path);
  // A directory at the path or a file of zero bytes is treated like a missing file.
  return attributes && !attributes->isDirectory && attributes->size > 0;
}

void QVPostSession::failUploadSoon() {
  // As a failed request would, on a later turn: the commit that asked for the
  // upload finishes first (committed, row saved, placeholder shown), then the
  // job becomes a draft.
  std::weak_ptr<QVPostSession> weak = std::static_pointer_cast<QVPostSession>(shared_from_this());
  fnd::dispatchMain([weak] {
    if (auto job = weak.lock()) job->failedToDraft();
  });
}

void QVPostSession::uploadImage() {
  fnd::assertMainThread();
  // Checked before any request is made, so the failure takes the same road as a failed upload and
  // no progress is reported for it.
  if (!hasUploadableFile(imageFilePath_)) {
    LOG::error("NewPost", "Session %@ has no photo to upload", fnd::Value(sessionId_));
    failUploadSoon();
    return;
  }
  // The request is built once and used again for later uploads. The job owns the request and the
  // request owns these blocks, so a strong capture would form a cycle and the job would not be
  // freed.
  if (!uploadImageRequestModel_) {
    uploadImageRequestModel_ = std::make_shared<JXPublishUploadImageRequestModel>();
    std::weak_ptr<QVPostSession> weak = std::static_pointer_cast<QVPostSession>(shared_from_this());
    uploadImageRequestModel_->setSuccessBlock([weak](const fnd::Value&, const fnd::Value&, const auto& model) {
      auto job = weak.lock();
      auto upload = std::dynamic_pointer_cast<JXPublishUploadImageRequestModel>(model);
      if (!job || !upload) return;
      // Storing the id can start the post at once if the sound and the commit are already there.
      // The progress step follows; if the other upload has already brought it to 1.0,
      // updateProgress ignores it.
      job->setImageResponseId(upload->imageResponseId());
      job->updateProgress(2);
    });
    uploadImageRequestModel_->setFailBlock([weak](const fnd::ErrorRef&, const fnd::Value&, const auto&) {
      if (auto job = weak.lock()) job->failedToDraft();
    });
  }
  // Set on each call, because the photo may have been replaced since the request was built.
  uploadImageRequestModel_->setFilePath(imageFilePath_);
  uploadImageRequestModel_->load();
  // Skipped when the sound id is already known. A restored job with a stored sound id therefore
  // reports nothing at the start and goes straight to 1.0 when the photo is done.
  if (!audioResponseId_) updateProgress(1);
}

// Mirrors uploadImage for the sound; neither waits for the other, and the two meet in
// examineSendCondition.
void QVPostSession::uploadAudio() {
  fnd::assertMainThread();
  if (!hasUploadableFile(audioFilePath_)) {
    LOG::error("NewPost", "Session %@ has no sound to upload", fnd::Value(sessionId_));
    failUploadSoon();
    return;
  }
  if (!uploadAudioRequestModel_) {
    uploadAudioRequestModel_ = JXPublishUploadAudioRequestModel::initWithHqAudio(false);
    std::weak_ptr<QVPostSession> weak = std::static_pointer_cast<QVPostSession>(shared_from_this());
    uploadAudioRequestModel_->setSuccessBlock([weak](const fnd::Value&, const fnd::Value&, const auto& model) {
      auto job = weak.lock();
      auto upload = std::dynamic_pointer_cast<JXPublishUploadAudioRequestModel>(model);
      if (!job || !upload) return;
      job->setAudioResponseId(upload->audioResponseId());
      job->updateProgress(2);
    });
    uploadAudioRequestModel_->setFailBlock([weak](const fnd::ErrorRef&, const fnd::Value&, const auto&) {
      if (auto job = weak.lock()) job->failedToDraft();
    });
  }
  // The value given at construction is just a starting one; the job's present setting is applied
  // before each load.
  uploadAudioRequestModel_->setHqAudio(hqAudio_);
  uploadAudioRequestModel_->setFilePath(audioFilePath_);
  uploadAudioRequestModel_->load();
  if (!imageResponseId_) updateProgress(1);
}

void QVPostSession::sendPost() {
  fnd::assertMainThread();
  if (checksBeforeSending_) {
    // Cleared before asking, so the question is put once for this job object and a later call goes
    // directly to sendPostNow.
    checksBeforeSending_ = false;
    askWhetherPostLanded();
    return;
  }
  sendPostNow();
}

void QVPostSession::askWhetherPostLanded() {
  const auto me = WSQVAccountItem::getInstance()->uid();
  // Without a user id there is no list of posts to look through, so the post is sent without
  // asking.
  if (!me || me->empty()) {
    sendPostNow();
    return;
  }
  std::weak_ptr<QVPostSession> weak = std::static_pointer_cast<QVPostSession>(shared_from_this());
  auto model = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVProfilePostFeedsRequestModel>(
      [weak] {
        auto job = weak.lock();
        // failedToDraft clears this pointer when it drops the question. An answer that still
        // arrives afterwards stops here instead of sending a post for a job that has become a
        // draft.
        if (!job || !job->landedCheckRequestModel_) return;
        // The entries are read before the pointer is cleared, since clearing it may release the
        // request that holds them.
        auto found = job->landedPostAmong(job->landedCheckRequestModel_->feedItems());
        job->landedCheckRequestModel_ = nullptr;
        if (found) {
          LOG::info("NewPost", "Session %@ had already been posted as %@", fnd::Value(job->sessionId()),
                    fnd::Value(found->qvId().value_or("")));
          job->didCreatePost(found);
        } else {
          job->sendPostNow();
        }
      },
      [weak] {
        auto job = weak.lock();
        if (!job || !job->landedCheckRequestModel_) return;
        // Cleared first, so that failedToDraft does not cancel the request whose own callback is
        // running.
        job->landedCheckRequestModel_ = nullptr;
        // Unknown whether the post exists: it is not sent again; the draft waits,
        // and is asked about again the next time it is sent.
        job->failedToDraft();
      });
  model->setUserId(*me);
  model->setDisplayErrorInfo(false);
  // Stored before load, because both callbacks treat an empty pointer as a dropped question.
  landedCheckRequestModel_ = model;
  model->load();
}

std::shared_ptr<QVPostItem> QVPostSession::landedPostAmong(
    const std::vector<std::shared_ptr<QVFeedItem>>& entries) const {
  return landedPostAmong(entries, createTime_, caption_, captionEx_, title_, tags_);
}

std::shared_ptr<QVPostItem> QVPostSession::landedPostAmong(const std::vector<std::shared_ptr<QVFeedItem>>& entries,
                                                           double createTime, const OptString& caption,
                                                           const OptString& captionEx, const OptString& title,
                                                           std::vector<std::string> tags) {
  // The tags are taken by value and sorted on both sides, so their order does not matter but
  // repeats do: "b,a" matches "a,b", while "a,a" does not match "a".
  std::sort(tags.begin(), tags.end());
  // The text to look for: the tokenised caption, else the readable one, else empty.
  const std::string sent = captionEx.value_or(caption.value_or(""));
  for (const auto& entry : entries) {
    auto postEntry = std::dynamic_pointer_cast<QVPostFeedItem>(entry);
    const auto post = postEntry ? postEntry->postItem() : nullptr;
    // Entries of another kind, and posts without a creation time, cannot be compared and are
    // passed over.
    if (!post || !post->createTime()) continue;
    // Allows the two clocks to differ. For a job begun at 1000 with a slack of 60, a post made at
    // 939 is too old and one made at 940 is still considered.
    if (*post->createTime() < createTime - kLandedClockSlack) continue;
    // The service keeps the caption as sent (the tokenised one) and answers it
    // as "captionEx" beside the readable "caption".
    const bool sameCaption = post->captionEx().value_or(post->caption().value_or("")) == sent ||
                             post->caption().value_or("") == caption.value_or(sent);
    if (!sameCaption) continue;
    // A missing title and an empty one count as equal on both sides.
    if (post->title().value_or("") != title.value_or("")) continue;
    std::vector<std::string> postTags;
    if (const auto& items = post->tagItems()) {
      for (const auto& tag : *items) {
        if (tag && tag->tag()) postTags.push_back(*tag->tag());
      }
    }
    std::sort(postTags.begin(), postTags.end());
    if (postTags != tags) continue;
    // The first match in the order of the entries wins; later ones are not compared.
    return post;
  }
  return nullptr;
}

void QVPostSession::didCreatePost(const std::shared_ptr<QVPostItem>& post) {
  postLanded(sessionId_, syncToWechat_, post);
}

// Static and working from the id, so it needs no live job. Observers are told first and the row is
// deleted afterwards, so the row still exists while they handle the notice.
void QVPostSession::postLanded(const std::string& sessionId, bool syncToWechat,
                               const std::shared_ptr<QVPostItem>& post) {
  auto progressItem = QVPublishProgressItem::itemWithPostItem(post);
  progressItem->setSyncToWechat(syncToWechat);
  fnd::Dictionary info{{"sessionId", fnd::Value(sessionId)},
                       {"progressItem", fnd::Value(fnd::ObjectRef(progressItem))}};
  fnd::NotificationCenter::defaultCenter().post(kQVSendFeedSuccessNotification,
                                                fnd::BoxedValue::make(fnd::Value(std::move(info))));
  auto db = DatabaseManager::getInstance();
  db->deleteObject(db->waitingPostWithId(sessionId));
  db->commitDatabase();
}

void QVPostSession::sendPostNow() {
  if (!postRequestModel_) {
    postRequestModel_ = std::make_shared<JXPublishPostRequestModel>();
    std::weak_ptr<QVPostSession> weak = std::static_pointer_cast<QVPostSession>(shared_from_this());
    postRequestModel_->setSuccessBlock([weak](const fnd::Value&, const fnd::Value&, const auto& model) {
      auto job = weak.lock();
      auto post = std::dynamic_pointer_cast<JXPublishPostRequestModel>(model);
      if (!job || !post) return;
      post->setPostSession(nullptr);
      job->didCreatePost(post->postItem());
    });
    postRequestModel_->setFailBlock([weak](const fnd::ErrorRef&, const fnd::Value&, const auto& model) {
      // Done even when the job is already gone, so the request does not stay attached to it.
      if (auto post = std::dynamic_pointer_cast<JXPublishPostRequestModel>(model)) post->setPostSession(nullptr);
      if (auto job = weak.lock()) job->failedToDraft();
    });
  }
  // Attached before every load, because both callbacks detach the job; a second load of the same
  // request would otherwise have no job to read from.
  postRequestModel_->setPostSession(std::static_pointer_cast<QVPostSession>(shared_from_this()));
  postRequestModel_->load();
}

fnd::Dictionary QVPostSession::postParameters() const {
  fnd::Dictionary out;
  // Tests for presence, so an empty string is still sent as a value. The helper of the same name
  // in description() leaves empty strings out as well.
  auto text = [&](const char* key, const OptString& v) {
    if (v) out.set(key, fnd::Value(*v));
  };
  // Seconds become whole milliseconds: 1000.5 is sent as 1000500, and any rest below a millisecond
  // is cut off.
  out.set("createTime", fnd::Value(static_cast<long>(createTime_ * 1000.0)));
  text("image", imageResponseId_);
  text("audio", audioResponseId_);
  // Zero stands for an unset coordinate, and one zero is enough to leave out both: (0, 30) sends
  // no location.
  if (locationCoordinate_.latitude != 0 && locationCoordinate_.longitude != 0) {
    out.set("latitude", fnd::Value(locationCoordinate_.latitude));
    out.set("longitude", fnd::Value(locationCoordinate_.longitude));
  }
  text("attachMessage", attachMessage_);
  out.set("syncSina", fnd::Value(syncToSina_ ? 1 : 0));
  out.set("syncWechat", fnd::Value(syncToWechat_ ? 1 : 0));
  if (const fnd::Array* people = mentions_.arrayPtr()) {
    text("at", NSArrayQVJSONWareSerializing::QVJSONString(*people));
  }
  if (!tags_.empty()) {
    fnd::Array names(tags_.begin(), tags_.end());
    out.set("tag", fnd::Value(std::move(names)));
  }
  text("caption", captionEx_);
  text("xiamiSongId", xiamiSongId_);
  // The address can outlive its song id, since setXiamiSongId does not clear it; without an id it
  // is not sent.
  if (xiamiSongId_) text("xiamiSongUrl", xiamiSongUrl_);
  text("title", title_);
  LOG::debug("NewPost", "%@", fnd::Value(description()));
  return out;
}

void QVPostSession::updateProgress(int stage) {
  const double value = stage == 1 ? static_cast<double>(0.4f) : (stage == 2 || stage == 3) ? 1.0 : 0.0;
  // Starting from 0, stage 1 reports 0.4, the first stage 2 reports 1.0, and a second stage 2 or a
  // late stage 1 returns here without a notice. An unknown stage gives 0 and is dropped too.
  if (uploadProgress_ >= value) return;
  uploadProgress_ = value;
  if (uploadProgressBlock_) uploadProgressBlock_(sessionId_, static_cast<float>(value));
}

// The common end of every failure. The uploads are stopped first so that a late answer does not
// act on a draft, and the flags are changed before the row is written so that the store is updated
// from a job that is no longer committed.
void QVPostSession::failedToDraft() {
  fnd::assertMainThread();
  if (uploadAudioRequestModel_) uploadAudioRequestModel_->cancel();
  if (uploadImageRequestModel_) uploadImageRequestModel_->cancel();
  // A question about an earlier post still out is dropped: a draft sends nothing.
  if (landedCheckRequestModel_) landedCheckRequestModel_->clearDelegateAndCancel();
  landedCheckRequestModel_ = nullptr;
  editingDraft_ = true;
  setCommitted(false);
  // The draft is stored before anyone is told the job became one, and the
  // notice says whether it was: a full disk must not be reported as a kept draft.
  const bool kept = syncToCoreData();
  fnd::NotificationCenter::defaultCenter().post(kQVSessionFailedAsDraftNotification,
                                                fnd::BoxedValue::make(fnd::Value(sessionId_)),
                                                fnd::Dictionary{{kQVDraftKeptKey, fnd::Value(kept)}});
}

// ---- Sound ----

void QVPostSession::setAudioFilterItem(std::shared_ptr<QVAudioFilterItem> item) {
  audioFilterItem_ = std::move(item);
  // A null item clears the choice in memory; the archive and its path are left as they are.
  if (audioFilterItem_) saveAudioFilterItemToDisk(audioFilterItem_);
}

bool QVPostSession::saveAudioFilterItemToDisk(const std::shared_ptr<QVAudioFilterItem>& item) {
  if (!item) return false;
  audioFilterItemPath_ = archivePathFor(fileDir_, sessionId_);
  return item->writeToDataFileAtomically(*audioFilterItemPath_, true);
}

void QVPostSession::setAudioRegionListWithRegionArray(const fnd::Value& regions) {
  // Nil means no news about the regions, so the list kept before stays; an empty array is a value
  // and replaces it.
  if (regions.isNil()) return;
  audioRegionList_ = QVJSONWare::compactJSONString(regions);
}

fnd::Value QVPostSession::audioRegionListAsArray() const {
  if (!audioRegionList_ || audioRegionList_->empty()) return fnd::Value();
  fnd::Value parsed = QVJSONWare::objectFromJSONString(*audioRegionList_);
  // Callers get an array or nil: missing text, text that cannot be parsed and JSON of another type
  // all come back as nil.
  return parsed.isArray() ? parsed : fnd::Value();
}

// Deletes the source recording and forgets what was derived from it, the filter choice and the
// regions. The path of the sound to upload is not touched here.
void QVPostSession::cleanUpAudio() {
  if (sourceAudioPath_ && fnd::FileManager::fileExists(*sourceAudioPath_)) {
    fnd::FileManager::removeItem(*sourceAudioPath_);
  }
  audioFilterItem_ = nullptr;
  audioRegionList_.reset();
  sourceAudioPath_.reset();
}

bool QVPostSession::checkHasAudio() {
  // An unset or empty path passes, as does a usable file. False means that a path was named but
  // its file is missing or empty, and that the source recording has been cleaned up as a side
  // effect.
  if (!audioFilePath_ || audioFilePath_->empty() || hasUploadableFile(audioFilePath_)) return true;
  cleanUpAudio();
  return false;
}

// ---- Store and files ----

bool QVPostSession::syncToCoreData() {
  fnd::assertMainThread();
  // Done before the row is looked for, so the words reach the folder even when there is no row or
  // the commit fails. Its result does not stop the row from being written.
  keepWords(words());
  auto db = DatabaseManager::getInstance();
  for (const auto& row : db->waitingPosts()) {
    // Searches the existing rows by id; when none matches, false is returned and nothing is
    // committed.
    if (row->qvId() != fnd::Value(sessionId_)) continue;
    row->updateFromPublishSession(*this);
    return db->commitDatabase();
  }
  return false;
}

void QVPostSession::removeFromCoreData() {
  auto db = DatabaseManager::getInstance();
  db->deleteObject(db->waitingPostWithId(sessionId_));
  db->commitDatabase();
}

void QVPostSession::removeFromFileSystem() {
  // A job that was not prepared or restored has no folder, and an empty path must not be handed to
  // removeItem.
  if (!fileDir_.empty()) fnd::FileManager::removeItem(fileDir_);
}

void QVPostSession::giveup() {
  fnd::assertMainThread();
  // From here on a commit does not hold: examineSendCondition sees the flag and sets committed_
  // back to false.
  canceled_ = true;
  removeFromCoreData();
  removeFromFileSystem();
  auto& live = postSessionState().live;
  for (auto it = live.begin(); it != live.end(); ++it) {
    if (it->get() == this) {
      live.erase(it);
      break;
    }
  }
  live_ = false;
  LOG::debug("NewPost", "Session %@ Suicided", fnd::Value(sessionId_));
}

// A readable dump for the log, used by postParameters. It differs from what is sent: switches read
// "Yes" or "No", empty texts and empty mentions are left out, and local facts such as the source
// path and the filter's button text are added.
std::string QVPostSession::description() const {
  fnd::Dictionary d;
  auto text = [&](const char* key, const OptString& v) {
    if (v && !v->empty()) d.set(key, fnd::Value(*v));
  };
  d.set("createTime", fnd::Value(static_cast<long>(createTime_ * 1000.0)));
  d.set("noAudio", fnd::Value(noAudio_ ? "Yes" : "No"));
  text("image", imageResponseId_);
  text("audio", audioResponseId_);
  text("attachMessage", attachMessage_);
  text("caption", caption_);
  text("captionEx", captionEx_);
  if (locationCoordinate_.latitude != 0 && locationCoordinate_.longitude != 0) {
    d.set("latitude", fnd::Value(locationCoordinate_.latitude));
    d.set("longitude", fnd::Value(locationCoordinate_.longitude));
  }
  d.set("syncSina", fnd::Value(syncToSina_ ? "Yes" : "No"));
  d.set("syncWechat", fnd::Value(syncToWechat_ ? "Yes" : "No"));
  if (const fnd::Array* people = mentions_.arrayPtr(); people && !people->empty()) d.set("at", mentions_);
  if (!tags_.empty()) d.set("tag", fnd::Value(fnd::Array(tags_.begin(), tags_.end())));
  text("sourceAudioPath", sourceAudioPath_);
  if (audioFilterItem_) text("audioFilter", audioFilterItem_->btnText());
  text("xiamiSongId", xiamiSongId_);
  text("xiamiSongUrl", xiamiSongUrl_);
  text("title", title_);
  return fnd::Value(std::move(d)).description();
}
