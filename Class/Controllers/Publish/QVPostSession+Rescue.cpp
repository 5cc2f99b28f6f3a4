// QVPostSession's launch rescue: the rows of jobs the last run left (paths
// carried to the current home, broken rows dropped, a job left being sent
// looked up at the service before it is called a draft), the job folders no
// row names, and the words each job keeps in its folder for that rescue.
#include "Class/Controllers/Publish/QVPostSession.h"

#include <algorithm>
#include <cstdlib>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Media/AudioFile.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

// The launch look-ups still out (held until they answer).
std::vector<std::shared_ptr<WSQVProfilePostFeedsRequestModel>>& launchChecks() {
  // One list for the whole process, made on first use. settleJobLeftSending adds a request and its
  // answer takes it out again.
  static std::vector<std::shared_ptr<WSQVProfilePostFeedsRequestModel>> checks;
  return checks;
}

RUXI_RESET_HOOK(QVPostSessionLaunchChecks, 0) {
  // Requests are cancelled before the list lets go of them, so that a look-up begun before the
  // reset does not go on to change rows after it.
  for (const auto& check : launchChecks()) check->clearDelegateAndCancel();
  launchChecks().clear();
}

std::optional<std::string> postSessionRowText(const fnd::Value& v) { return items::stringOf(v); }

bool postSessionBeginsWithFolder(const std::string& path, const std::string& folder) {
  // The slash test stops "/a/DocumentsOld/x" from counting as inside "/a/Documents". The folder
  // itself does not count either.
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// A stored path carried over to the current application home: one already under
// the current Documents or Caches folder stays; one under an earlier home's
// Documents or Library/Caches folder gets the same tail under the current one;
// anything else (outside both, or climbing out with "..") is not accepted.
std::optional<std::string> rerootedPublishPath(const std::string& path) {
  const std::string documents = fnd::AppHome::documentsPath();
  const std::string caches = fnd::AppHome::cachesPath();
  // Checks a tail part by part between slashes. An empty tail, or one with a "." or ".." part, is
  // refused; "p/1/a.caf" passes.
  auto safeTail = [](const std::string& tail) {
    if (tail.empty()) return false;
    size_t start = 0;
    while (start <= tail.size()) {
      size_t end = std::min(tail.find('/', start), tail.size());
      std::string part = tail.substr(start, end - start);
      if (part == ".." || part == ".") return false;
      start = end + 1;
    }
    return true;
  };
  // The current folders are tested first. A path under one of them is settled here, kept as it is
  // or refused, and never goes on to the marker search below.
  for (const auto& [folder, root] : {std::pair<std::string, std::string>{"Documents", documents},
                                     std::pair<std::string, std::string>{"Library/Caches", caches}}) {
    if (postSessionBeginsWithFolder(path, root)) {
      return safeTail(path.substr(root.size() + 1)) ? std::optional<std::string>(path) : std::nullopt;
    }
  }
  for (const auto& [folder, root] : {std::pair<std::string, std::string>{"Documents", documents},
                                     std::pair<std::string, std::string>{"Library/Caches", caches}}) {
    const std::string marker = "/" + folder + "/";
    // The last marker in the path counts, with Documents tried before Library/Caches:
    // "/old/Documents/p/1/a.caf" becomes the current Documents path plus "/p/1/a.caf". A bad tail
    // ends the search with nothing.
    const size_t at = path.rfind(marker);
    if (at == std::string::npos) continue;
    std::string tail = path.substr(at + marker.size());
    if (!safeTail(tail)) return std::nullopt;
    return root + "/" + tail;
  }
  return std::nullopt;
}

bool postSessionFileExists(const fnd::Value& path) {
  // Null, a value that is not text and empty text all count as no file, so callers can pass row
  // fields unchecked.
  return path.isString() && !path.string().empty() && fnd::FileManager::fileExists(path.string());
}

}  // namespace

// ---- Launch ----

void QVPostSession::rescueFailedWaitingPost() {
  // Works in three steps: go through the stored rows and repair or drop them, start the look-ups
  // for jobs left being sent, then deal with folders that have no row. Folders come last because a
  // row, once kept, is what claims its folder.
  fnd::assertMainThread();
  auto db = DatabaseManager::getInstance();
  const auto me = WSQVAccountItem::getInstance()->uid();
  const bool signedIn = me && !me->empty();
  // Gathered here and settled after the loop, so no look-up starts while rows are still being gone
  // through and dropped.
  std::vector<std::shared_ptr<WaitingPost>> leftSending;
  for (const auto& row : db->waitingPosts()) {
    bool changed = false;
    auto carry = [&](const fnd::Value& stored, auto setter) {
      // An empty field is left alone. A path that cannot be carried over is replaced by an empty
      // value, which the checks below then treat as missing.
      if (!stored.isString() || stored.string().empty()) return;
      std::optional<std::string> moved = rerootedPublishPath(stored.string());
      fnd::Value next = moved ? fnd::Value(*moved) : fnd::Value();
      if (next != stored) {
        ((*row).*setter)(next);
        changed = true;
      }
    };
    carry(row->fileDir(), &WaitingPost::setFileDir);
    carry(row->sourceAudioPath(), &WaitingPost::setSourceAudioPath);
    carry(row->imageUrlL(), &WaitingPost::setImageUrlL);
    carry(row->audioUrl(), &WaitingPost::setAudioUrl);
    const fnd::Value storedChoicePath = row->audioFilterItemPath();
    carry(storedChoicePath, &WaitingPost::setAudioFilterItemPath);
    std::shared_ptr<QVAudioFilterItem> choice;
    // Read from the row again, because carry may just have moved or emptied the path.
    if (postSessionFileExists(row->audioFilterItemPath())) {
      const std::string path = row->audioFilterItemPath().string();
      choice = std::dynamic_pointer_cast<QVAudioFilterItem>(QVFilterItem::readFromDataFile(path));
      // The item was archived under a path that may belong to an earlier home, so it is told where
      // it was read from now.
      if (choice) choice->updateCacheFilterPathsWithFilterItemPath(path);
    }
    auto hasText = [](const fnd::Value& v) { return v.isString() && !v.string().empty(); };
    // A draft of a take without its cover (rescued from its folder) waits for one.
    const bool takeWaitsForCover = !hasText(row->imageUrlL()) && !row->committed().boolValue() &&
                                   hasText(row->audioFilterItemPath()) && postSessionFileExists(row->sourceAudioPath());
    // A row without a cover path stays only as an uncommitted draft with a take. A committed one
    // is dropped even if its recording is still there.
    if (!hasText(row->imageUrlL()) && !takeWaitsForCover) {
      db->deleteObject(row);
      continue;
    }
    // The cover's file is required only while the row has no response id for the image.
    if (!takeWaitsForCover && !hasText(row->imageResponseId()) && !postSessionFileExists(row->imageUrlL())) {
      db->deleteObject(row);
      continue;
    }
    // The row needs one source of sound to stay: an audio response id, the no-audio mark, the
    // converted file, the recording, or a choice of the music type. With none of these there is
    // nothing to send.
    if (!hasText(row->audioResponseId()) && !row->noAudio().boolValue() && !postSessionFileExists(row->audioUrl()) &&
        !postSessionFileExists(row->sourceAudioPath()) && !(choice && choice->isMusicFilterType())) {
      db->deleteObject(row);
      continue;
    }
    if (row->committed().boolValue()) {
      // Being sent when the process ended: a draft unless the service holds it.
      if (signedIn) {
        // The row stays committed until the answer comes. If the process ends before that, the
        // next launch finds it in the same state and asks again.
        leftSending.push_back(row);
      } else {
        // Without an account there is no profile to look the post up in.
        row->setCommitted(false);
        changed = true;
      }
    }
    if (changed) db->commitDatabase();
  }
  for (const auto& row : leftSending) settleJobLeftSending(row);
  rescueFoldersWithoutRow();
}

// Asks for the account's profile feed and searches it for this job. A match goes to postLanded; no
// match or a failed request makes the row a draft. The caller must have checked that someone is
// signed in, since the uid is dereferenced below. Row values are copied first, so the blocks do
// not depend on the row object.
void QVPostSession::settleJobLeftSending(const std::shared_ptr<WaitingPost>& row) {
  const std::string sessionId = postSessionRowText(row->qvId()).value_or("");
  const fnd::Value created = row->createTime();
  const double createTime = created.isDate() ? created.dateValue() : 0;
  std::vector<std::string> tags;
  if (auto text = postSessionRowText(row->tags()); text && !text->empty()) tags = fnd::split(*text, ",");
  const bool syncToWechat = row->syncToWechat().boolValue();
  // Looks the row up again by id, as it may be gone or already settled when the answer comes. A
  // row no longer committed is left as it is.
  auto becomeDraft = [sessionId] {
    auto db = DatabaseManager::getInstance();
    for (const auto& stored : db->waitingPosts()) {
      if (stored->qvId() != fnd::Value(sessionId) || !stored->committed().boolValue()) continue;
      stored->setCommitted(false);
      db->commitDatabase();
    }
  };
  // The answer reads the model that asked; it is named once made.
  auto asked = std::make_shared<std::weak_ptr<WSQVProfilePostFeedsRequestModel>>();
  auto finished = [asked] {
    auto model = asked->lock();
    // The local pointer keeps the request alive while its entry is erased, since this runs from
    // inside the request's own block.
    std::erase_if(launchChecks(), [&](const auto& m) { return m == model; });
  };
  // The blocks reach the request through a weak pointer. A strong one would make the request own
  // itself through its blocks and never be freed.
  auto model = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVProfilePostFeedsRequestModel>(
      [=, caption = postSessionRowText(row->caption()), captionEx = postSessionRowText(row->captionEx()),
       title = postSessionRowText(row->title())] {
        auto checked = asked->lock();
        if (!checked) return;
        if (auto found = landedPostAmong(checked->feedItems(), createTime, caption, captionEx, title, tags)) {
          LOG::info("NewPost", "Session %@ left sending had been posted as %@", fnd::Value(sessionId),
                    fnd::Value(found->qvId().value_or("")));
          postLanded(sessionId, syncToWechat, found);
        } else {
          becomeDraft();
        }
        finished();
      },
      // Unknown whether the post exists: a draft, asked about again when it is sent.
      [becomeDraft, finished] {
        becomeDraft();
        finished();
      });
  *asked = model;
  model->setUserId(*WSQVAccountItem::getInstance()->uid());
  model->setDisplayErrorInfo(false);
  launchChecks().push_back(model);
  // Started last: an answer that found the weak pointer still empty would return at once and leave
  // the row committed.
  model->load();
}

// Goes through the publish folder, where a job's folder is named by its session id. A folder with
// a long enough recording becomes a draft row; one without is removed once it is old enough, and
// until then stays for a later launch.
void QVPostSession::rescueFoldersWithoutRow() {
  auto db = DatabaseManager::getInstance();
  const auto me = WSQVAccountItem::getInstance()->uid();
  // Rows still on their way to the store name folders the store does not show yet.
  if (!me || me->empty() || db->hasPendingSave()) return;
  const std::string root = NSStringVyPath::filePathOfDocumentFolderWithName(fnd::format("/%@", kPublishFolderName));
  const auto names = fnd::FileManager::contentsOfDirectory(root);
  if (!names) return;
  for (const auto& name : *names) {
    // The name is joined into a path that may be removed below, so it must be a single plain
    // component.
    if (!fnd::isSafePathComponent(name)) continue;
    const std::string folder = root + "/" + name;
    const auto attributes = fnd::FileManager::attributes(folder);
    if (!attributes || !attributes->isDirectory || db->hasWaitingPostWithId(name)) continue;
    bool live = false;
    // A folder whose session is live in this run is left to that session, even though no row names
    // it.
    for (const auto& job : liveSessions()) live = live || job->sessionId() == name;
    if (live) continue;
    // What the folder holds: the cover, the recording (the longest readable
    // take), the converted sound.
    OptString photo, take, sound;
    // Starting at 0 with a strict comparison, a take of no length is never chosen. Takes of 2 and
    // 5.5 seconds leave the second, in either order.
    double takeSeconds = 0;
    for (const auto& file : fnd::FileManager::contentsOfDirectory(folder).value_or(std::vector<std::string>())) {
      const std::string path = folder + "/" + file;
      if (!hasUploadableFile(path)) continue;
      auto ends = [&](const char* tail) {
        const std::string t(tail);
        return file.size() > t.size() && file.compare(file.size() - t.size(), t.size(), t) == 0;
      };
      // The rfind from position 0 is a prefix test. If several covers or sounds match, the last
      // one listed is used.
      if (file.rfind("image_", 0) == 0 && (ends(".jpg") || ends(".png"))) photo = path;
      if (ends(".aac")) sound = path;
      if (ends(".caf")) {
        std::unique_ptr<media::AudioFile> audio;
        if (media::AudioFile::open(path, &audio) == media::kNoErr && audio &&
            audio->estimatedDuration() > takeSeconds) {
          takeSeconds = audio->estimatedDuration();
          take = path;
        }
      }
    }
    if (take && takeSeconds >= kShortestRescuedTake) {
      // A whole take: a draft, so the person finds it again with what they
      // typed (and its cover when there is one; without one, the draft opens
      // on the cover's camera).
      auto row = db->waitingPostWithId(name);
      // strtod reads the number the name starts with: "1400000000.25" gives that time. A name that
      // yields no positive number falls back to the folder's modification date.
      const double created = std::strtod(name.c_str(), nullptr);
      row->setCreateTime(fnd::Value::date(created > 0 ? created : attributes->modificationDate));
      row->setFileDir(folder);
      if (photo) row->setImageUrlL(*photo);
      row->setSourceAudioPath(*take);
      if (sound) row->setAudioUrl(*sound);
      // Uncommitted, with the recording and the choice path set: that combination lets
      // rescueFailedWaitingPost keep this row at the next launch even without a cover.
      row->setCommitted(false);
      row->setNoAudio(false);
      // The kept words do not include the two sync choices, so both get a fixed value here.
      row->setSyncToSina(true);
      row->setSyncToWechat(true);
      if (const auto words = keptWordsInFolder(folder)) {
        auto text = [](const OptString& v) { return v ? fnd::Value(*v) : fnd::Value(); };
        row->setTitle(text(words->title));
        row->setCaption(text(words->caption));
        row->setCaptionEx(text(words->captionEx));
        row->setCaptionMemtions(text(words->captionMemtions));
        row->setAttachMessage(text(words->attachMessage));
        const fnd::Array* people = words->mentions.arrayPtr();
        // The row holds the mentions as JSON text, while the words file holds the array itself. No
        // mentions gives an empty value, not "[]".
        const auto at = people && !people->empty() ? QVJSONWare::compactJSONString(words->mentions) : std::nullopt;
        row->setAt(at ? fnd::Value(*at) : fnd::Value());
        std::string joined;
        // Joined with commas, the form settleJobLeftSending splits again: "a" and "b" become
        // "a,b".
        for (const auto& tag : words->tags) joined += (joined.empty() ? "" : ",") + tag;
        row->setTags(words->tags.empty() ? fnd::Value() : fnd::Value(joined));
      }
      const std::string choicePath = archivePathFor(folder, name);
      auto choice = fnd::FileManager::fileExists(choicePath)
                        ? std::dynamic_pointer_cast<QVAudioFilterItem>(QVFilterItem::readFromDataFile(choicePath))
                        : nullptr;
      // Reached when the archive is missing, unreadable or of another type. The original sound of
      // the take is chosen instead and written out, so the path stored in the row has a choice
      // behind it.
      if (!choice) {
        choice = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(*take);
        choice->setAudioDuration(takeSeconds);
        choice->writeToDataFileAtomically(choicePath, true);
      }
      row->setAudioFilterItemPath(choicePath);
      // Committed after the last field is set, so the store is not asked to save a half-filled
      // draft.
      db->commitDatabase();
      LOG::info("NewPost", "Folder %@ without a row kept as a draft", fnd::Value(name));
      continue;
    }
    // Here the folder has no recording, or one that is too short.
    if (fnd::now() - attributes->modificationDate > kAbandonedFolderAge) {
      LOG::info("NewPost", "Abandoned folder %@ removed", fnd::Value(name));
      fnd::FileManager::removeItem(folder);
    }
  }
}

// ---- What the person typed ----

QVPostSession::Words QVPostSession::words() const {
  // Filled by position: the order must match the members of Words, or texts of the same type would
  // swap places unnoticed.
  return Words{title_, caption_, captionEx_, captionMemtions_, attachMessage_, mentions_, tags_};
}

// Writes the words as one JSON object into the job's folder, for keptWordsInFolder to read back.
// Returns false when the folder does not exist, as it is not created here, or when encoding or
// writing fails.
bool QVPostSession::keepWords(const Words& words) const {
  if (fileDir_.empty() || !fnd::FileManager::isDirectory(fileDir_)) return false;
  fnd::Dictionary d;
  auto put = [&](const char* key, const OptString& v) {
    // An unset text gets no key, which keeps it apart from one that was set but empty.
    if (v) d.set(key, fnd::Value(*v));
  };
  put("title", words.title);
  put("caption", words.caption);
  put("captionEx", words.captionEx);
  put("captionMemtions", words.captionMemtions);
  put("attachMessage", words.attachMessage);
  if (words.mentions.isArray()) d.set("at", words.mentions);
  if (!words.tags.empty()) d.set("tags", fnd::Value(fnd::Array(words.tags.begin(), words.tags.end())));
  const std::string path = fileDir_ + "/" + kWordsFileName;
  fnd::ErrorRef error;
  const auto json = QVJSONWare::compactJSONString(fnd::Value(std::move(d)));
  if (!json || !fnd::FileManager::writeFile(path, *json, true, &error)) {
    // The error is still null when the encoding failed rather than the write, hence the empty
    // message.
    LOG::error("NewPost", "Session %@ could not keep its words: %@", fnd::Value(sessionId_),
               fnd::Value(error ? error->localizedDescription() : std::string()));
    return false;
  }
  return true;
}

// The keys read here must stay the same as those keepWords writes. A missing file gives nothing
// without a log entry, since a job may never have kept any words; a file that cannot be read is
// logged.
std::optional<QVPostSession::Words> QVPostSession::keptWordsInFolder(const std::string& folder) {
  const std::string path = folder + "/" + kWordsFileName;
  if (!fnd::FileManager::fileExists(path)) return std::nullopt;
  const auto bytes = fnd::FileManager::readFile(path);
  // A failed read and text that is not a JSON object both end in the check below.
  const fnd::Value parsed = bytes ? fnd::parseJson(*bytes) : fnd::Value();
  if (!parsed.isDict()) {
    LOG::error("NewPost", "The words kept in %@ cannot be read", fnd::Value(folder));
    return std::nullopt;
  }
  Words words;
  words.title = items::stringOf(parsed["title"]);
  words.caption = items::stringOf(parsed["caption"]);
  words.captionEx = items::stringOf(parsed["captionEx"]);
  words.captionMemtions = items::stringOf(parsed["captionMemtions"]);
  words.attachMessage = items::stringOf(parsed["attachMessage"]);
  if (parsed["at"].isArray()) words.mentions = parsed["at"];
  // Entries that are not text are skipped: ["a", 3, "b"] gives "a" and "b".
  if (const fnd::Array* tags = parsed["tags"].arrayPtr()) {
    for (const auto& tag : *tags)
      if (tag.isString()) words.tags.push_back(tag.string());
  }
  return words;
}
