/*
 * Runs publish jobs the way the publish home does and keeps a record of what they announce. The
 * fixture signs a user in, gives a job real files on disk, then commits it: uploads are started,
 * the row is saved, and a progress item built from that row is posted. The log turns each
 * notification it hears into one text line, so it has to exist before the job is committed. Tests
 * then wait on the main run loop and read the stored rows through the sqlite3 program.
 */
#include "tests/Class/Publish/PublishTestSupport.h"

#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"

namespace publishtest {

PublishLog::PublishLog() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  for (const char* name :
       {kQVPostUploadProgressNotification, kQVSendFeedSuccessNotification, kQVSessionFailedAsDraftNotification,
        kQVSendFakePostNotification, "RUXIPublishSucceed", "RUXIPublishFailed"}) {
    // The observer writes through a raw this, so the log must stay at the address where it was
    // built while its tokens are held.
    tokens_.push_back(center.observe(name, [this, name](const fnd::Notification& n) {
      std::string line = name;
      fnd::Value boxed = fnd::BoxedValue::unbox(n.object);
      if (boxed.isString()) line += ":" + boxed.string();
      if (boxed.isDict()) line += ":" + boxed["sessionId"].description();
      // This compares the whole line, so the progress is added when the steps above appended no
      // object text to the name.
      if (line == kQVPostUploadProgressNotification) {
        line += ":" + n.userInfo.get("uploadProgress").description();
      }
      lines.push_back(line);
      notifications.push_back(n);
    }));
  }
}

// Matches whole lines, suffix included: a plain name does not count lines of the form name:id.
size_t PublishLog::count(const std::string& line) const {
  size_t n = 0;
  for (const auto& l : lines) n += l == line;
  return n;
}

PublishFixture::PublishFixture() { home.signIn("u1"); }

void PublishFixture::routePost(const std::string& postId, const std::string& extra) {
  api.route("POST", "/api/v1/post",
            "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"id\":\"" + postId +
                "\",\"caption\":\"c\",\"image\":{\"url\":\"http://127.0.0.1:9/p.jpg\"}" + extra + "}}");
}

std::shared_ptr<QVPostSession> PublishFixture::jobWithFiles(size_t photoBytes, size_t soundBytes) {
  auto job = QVPostSession::init();
  const std::string photo = job->fileDir() + "/image_640_640.jpg";
  const std::string sound = job->fileDir() + "/1700000000.aac";
  fnd::FileManager::writeFile(photo, std::string(photoBytes, 'p'), true);
  fnd::FileManager::writeFile(sound, std::string(soundBytes, 's'), true);
  job->setImageFilePath(photo);
  job->setAudioFilePath(sound);
  return job;
}

// The order matters: both uploads are started before the row is saved, and the posted item is
// built from the saved row. A job without a photo path goes to the drafts and never reaches the
// commit.
void PublishFixture::commit(const std::shared_ptr<QVPostSession>& job) {
  job->setImageResponseId(std::nullopt);
  if (!job->imageFilePath() || job->imageFilePath()->empty()) {
    job->failedToDraft();
    return;
  }
  job->uploadImage();
  const bool hasSong = job->xiamiSongId() && !job->xiamiSongId()->empty();
  if ((!job->audioResponseId() || job->audioResponseId()->empty()) && !hasSong && !job->noAudio()) {
    job->uploadAudio();
  }
  job->setCommitted(true);
  job->syncToCoreData();
  // The flag was set just above, so false here means the save took it back. There may then be no
  // row to dereference, and no progress item is announced.
  if (!job->committed()) return;
  auto row = DatabaseManager::getInstance()->waitingPostWithId(job->sessionId());
  auto post = QVPostItem::itemWithWaitingPost(*row);
  auto item = QVPublishProgressItem::itemWithPostItem(post);
  item->setUploadProgress(job->uploadProgress());
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, item);
}

// The result is taken before the drain, so work finished by the drain cannot turn a timeout into a
// success.
bool PublishFixture::waitFor(const std::function<bool()>& done, double seconds) {
  bool ok = fnd::RunLoop::main().runUntil(done, seconds);
  fnd::RunLoop::main().drain();
  return ok;
}

// The query is placed between double quotes in a shell command, so text values inside it need
// single quotes. Messages from sqlite3 come back as part of the result.
std::string PublishFixture::sql(const std::string& query) {
  std::string out;
  testsupport::runCommand("sqlite3 '" + home.storePath() + "' \"" + query + "\" 2>&1", &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace publishtest
