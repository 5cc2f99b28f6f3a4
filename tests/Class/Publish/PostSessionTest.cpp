#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ViewController.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using publishtest::PublishFixture;
using publishtest::PublishLog;
using publishtest::uploadReply;

std::string queryValue(const std::string& target, const std::string& key) {
  fnd::Dictionary query;
  size_t q = target.find('?');
  std::string out;
  if (q == std::string::npos) return out;
  std::string rest = target.substr(q + 1);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = std::min(rest.find('&', start), rest.size());
    std::string pair = rest.substr(start, end - start);
    size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.substr(0, eq) == key) {
      std::string value = pair.substr(eq + 1), decoded;
      for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
          decoded += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          decoded += value[i] == '+' ? ' ' : value[i];
        }
      }
      return decoded;
    }
    start = end + 1;
  }
  return out;
}

using PostSession = PublishFixture;

TEST_F(PostSession, ANewJobHasItsFolderAndArchivePathAndARowOnlyInMemory) {
  auto job = QVPostSession::init();
  const std::string id = fnd::format("%lld", static_cast<long long>(time.now()));
  EXPECT_EQ(job->sessionId(), id);
  EXPECT_EQ(job->fileDir(), fnd::AppHome::documentsPath() + "/RUXI_Publish_v1/" + id);
  EXPECT_TRUE(fnd::FileManager::isDirectory(job->fileDir()));
  EXPECT_EQ(job->audioFilterItemPath(), job->fileDir() + "/" + NSStringRuXiOriginTools::md5Hash(id) + ".flt");
  std::string md5;
  testsupport::runCommand("printf %s " + id + " | md5sum | cut -c1-32", &md5);
  EXPECT_EQ(job->audioFilterItemPath(), job->fileDir() + "/" + md5.substr(0, 32) + ".flt");
  EXPECT_TRUE(job->syncToSina());
  EXPECT_TRUE(job->syncToWechat());
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "0");
  EXPECT_TRUE(DatabaseManager::getInstance()->hasWaitingPostWithId(id));
  ASSERT_EQ(QVPostSession::liveSessions().size(), 1u);
}

TEST_F(PostSession, JobsMadeInOneSecondGetIdsOfTheirOwn) {
  const long long now = static_cast<long long>(time.now());
  // A folder left by an earlier run takes the next second too.
  fnd::FileManager::createDirectory(fnd::AppHome::documentsPath() + "/RUXI_Publish_v1/" + std::to_string(now + 1),
                                    true);
  auto a = QVPostSession::init();
  auto b = QVPostSession::init();
  EXPECT_EQ(a->sessionId(), std::to_string(now));
  EXPECT_EQ(b->sessionId(), std::to_string(now + 2));
  EXPECT_NE(a->fileDir(), b->fileDir());
  a->syncToCoreData();
  // A stored row of the id also counts once the live jobs are gone.
  DatabaseManager::getInstance()->commitDatabase();
  QVPostSession::cleanUp();
  auto c = QVPostSession::init();
  EXPECT_EQ(c->sessionId(), std::to_string(now + 3));
}

TEST_F(PostSession, TheRowMirrorsTheJobBothWays) {
  struct Case {
    std::vector<std::string> tags;
    std::string stored;  // tags text in the row
  };
  const std::vector<Case> cases = {{{}, ""}, {{"夜"}, "夜"}, {{"夜", "day"}, "夜,day"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto job = jobWithFiles();
    job->setCaption(std::string("cap 你好"));
    job->setCaptionEx(std::string("cap {u2}"));
    job->setCaptionMemtions(std::string("[]"));
    job->setTags(c.tags);
    job->setMentions(fnd::Value::array({fnd::Value::dict({{"id", "u2"}, {"name", "二"}})}));
    job->setTitle(std::string("T"));
    job->setBgMusicVolume(0.25f);
    job->setAudioRegionListWithRegionArray(fnd::Value::array({fnd::Value::array({0, 16000})}));
    job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(job->fileDir() + "/r.caf"));
    job->setSourceAudioPath(job->fileDir() + "/r.caf");
    job->syncToCoreData();
    const std::string id = job->sessionId();
    EXPECT_EQ(sql("SELECT ifnull(tags,'<nil>'), latitude, longitude, at, committed, noAudio, bgMusicVolume, "
                  "audioRegionList, personId, captionEx FROM WaitingPost WHERE qvId='" +
                  id + "'"),
              (c.stored.empty() ? std::string("<nil>") : c.stored) +
                  "|0.0|0.0|[{\"id\":\"u2\",\"name\":\"二\"}]|0|0|0.25|[[0,16000]]|u1|cap {u2}");
    auto row = DatabaseManager::getInstance()->waitingPostWithId(id);
    auto back = QVPostSession::initWithWaitingPost(row);
    EXPECT_EQ(back->sessionId(), id);
    EXPECT_EQ(back->tags(), c.tags);
    EXPECT_EQ(back->caption(), "cap 你好");
    EXPECT_EQ(back->captionEx(), "cap {u2}");
    EXPECT_EQ(back->mentions(), job->mentions());
    EXPECT_EQ(back->title(), "T");
    EXPECT_FLOAT_EQ(back->bgMusicVolume(), 0.25f);
    EXPECT_EQ(back->audioRegionListAsArray(), fnd::Value::array({fnd::Value::array({0, 16000})}));
    EXPECT_EQ(back->imageFilePath(), job->imageFilePath());
    EXPECT_DOUBLE_EQ(back->createTime(), job->createTime());
    ASSERT_NE(back->audioFilterItem(), nullptr);
    EXPECT_EQ(back->audioFilterItem()->btnText(), "Original");
    time.clock().advanceBy(1.0 + n++);
  }
  // "at" that is not JSON leaves no mentions.
  auto row = DatabaseManager::getInstance()->waitingPostWithId(std::string("broken"));
  row->setAt(std::string("[{"));
  row->setFileDir(fnd::AppHome::documentsPath() + "/RUXI_Publish_v1/broken");
  EXPECT_TRUE(QVPostSession::initWithWaitingPost(row)->mentions().isNil());
}

TEST_F(PostSession, ARestoredChoiceIsArchivedInTheJobsCurrentFolderAndReadBackInPython) {
  auto job = jobWithFiles();
  auto mix = QVAudioFilterProvider::makeCustomAudioFilterWithNameImageFilterPath("Mix", nullptr, "/m/x.caf");
  mix->setAtPersonItems({});
  mix->setTags(fnd::Value::array({fnd::Value("t1"), fnd::Value::null()}));
  job->setAudioFilterItem(mix);
  job->syncToCoreData();
  // The row points at an archive elsewhere; the restored job writes it in its own folder.
  auto row = DatabaseManager::getInstance()->waitingPostWithId(job->sessionId());
  const std::string elsewhere = home.path() + "/old.flt";
  fnd::FileManager::copyItem(*job->audioFilterItemPath(), elsewhere);
  fnd::FileManager::removeItem(*job->audioFilterItemPath());
  row->setAudioFilterItemPath(elsewhere);
  auto back = QVPostSession::initWithWaitingPost(row);
  EXPECT_EQ(back->audioFilterItemPath(), job->audioFilterItemPath());
  ASSERT_TRUE(fnd::FileManager::fileExists(*back->audioFilterItemPath()));
  EXPECT_EQ(back->audioFilterItem()->btnText(), "Mix");
  EXPECT_FALSE(back->audioFilterItem()->isXiamiMusic());
  std::string out;
  testsupport::runCommand("python3 -c \"import plistlib\nd = plistlib.load(open('" + *back->audioFilterItemPath() +
                              "','rb'))\nobjs = d['\\$objects']\nroot = objs[d['\\$top']['root'].data]\n"
                              "print(d['\\$archiver'], objs[root['\\$class'].data]['\\$classname'])\n"
                              "t = objs[root['Tags'].data]\nprint([objs[u.data] for u in t['NS.objects']])\n"
                              "print(objs[objs[t['NS.objects'][1].data]['\\$class'].data]['\\$classname'])\"",
                          &out);
  EXPECT_EQ(out, "NSKeyedArchiver QVAudioFilterItem\n['t1', {'$class': UID(5)}]\nNSNull\n") << out;
}

// A committed job uploads photo and sound at once, posts once, reports 0.4 then 1.0 and succeeds.
TEST_F(PostSession, ACommittedJobUploadsBothFilesAtOnceAndCreatesThePostOnce) {
  PublishLog log;
  api.routes.add("POST", "/api/v1/upload/image", {200, uploadReply("image_1"), {}, true});
  api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
  routePost("9001");
  auto job = jobWithFiles();
  job->setCaption(std::string("plain"));
  job->setCaptionEx(std::string("tokens {u2}"));
  job->setLocationCoordinate({31.5, 0});
  job->setTags({"夜"});
  job->setSyncToWechat(false);
  commit(job);
  // The photo's reply is held until the sound's request has arrived: both were in flight together.
  ASSERT_TRUE(api.server().runMainLoopUntilRequests(2));
  EXPECT_EQ(api.requestsTo("/api/v1/upload/image"), 1u);
  EXPECT_EQ(api.requestsTo("/api/v1/upload/audio"), 1u);
  EXPECT_EQ(api.requestsTo("/api/v1/post"), 0u);
  EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"), "1");
  api.server().release();
  ASSERT_TRUE(waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + job->sessionId())) == 1; }));
  EXPECT_EQ(api.requestsTo("/api/v1/post"), 1u);
  std::vector<std::string> progress;
  for (const auto& l : log.lines) {
    if (l.rfind(kQVPostUploadProgressNotification, 0) == 0) progress.push_back(l);
  }
  EXPECT_EQ(progress, (std::vector<std::string>{"PostUploadProgress:0.4000000059604645", "PostUploadProgress:1"}));
  std::string target;
  for (const auto& r : api.requests()) {
    if (r.target.rfind("/api/v1/post", 0) == 0) target = r.target;
  }
  EXPECT_EQ(queryValue(target, "caption"), "tokens {u2}");
  EXPECT_EQ(queryValue(target, "image"), "image_1");
  EXPECT_EQ(queryValue(target, "audio"), "audio_1");
  EXPECT_EQ(queryValue(target, "tag"), "夜");
  EXPECT_EQ(queryValue(target, "latitude"), "");  // one coordinate is 0: none sent
  EXPECT_EQ(queryValue(target, "syncWechat"), "0");
  EXPECT_EQ(queryValue(target, "createTime"), std::to_string(static_cast<long long>(job->createTime() * 1000)));
  // The success names the job and carries the created post.
  const fnd::Notification* success = nullptr;
  for (const auto& n : log.notifications) {
    if (n.name == kQVSendFeedSuccessNotification) success = &n;
  }
  ASSERT_NE(success, nullptr);
  fnd::Value info = fnd::BoxedValue::unbox(success->object);
  EXPECT_EQ(info["sessionId"], fnd::Value(job->sessionId()));
  auto item = fnd::objectCast<QVPublishProgressItem>(info["progressItem"].object());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->qvId(), "9001");
  EXPECT_FALSE(item->syncToWechat());
  // The row is gone, the folder stays, the job stays live.
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "0");
  EXPECT_TRUE(fnd::FileManager::fileExists(*job->imageFilePath()));
  EXPECT_EQ(QVPostSession::liveSessions().size(), 1u);
  EXPECT_EQ(log.count(kQVSessionFailedAsDraftNotification + std::string(":") + job->sessionId()), 0u);
}

// Whatever order the photo id, the sound id and the commit come in, the post starts once, after the last.
TEST_F(PostSession, ThePostStartsOnceWhenTheLastOfPhotoSoundAndCommitArrives) {
  PublishLog log;
  routePost("1");
  const std::vector<std::vector<std::string>> orders = {{"image", "audio", "commit"},
                                                        {"commit", "audio", "image"},
                                                        {"audio", "commit", "image"},
                                                        {"song", "commit", "image"},
                                                        {"noAudio", "image", "commit"}};
  size_t posts = 0;
  for (const auto& order : orders) {
    auto job = QVPostSession::init();
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_FALSE(job->hasSendRequest()) << order[i];
      const std::string& step = order[i];
      if (step == "image") job->setImageResponseId(std::string(""));
      if (step == "audio") job->setAudioResponseId(std::string("a"));
      if (step == "song") job->setXiamiSongId(std::string("77"));
      if (step == "noAudio") job->setNoAudio(true);
      if (step == "commit") job->setCommitted(true);
    }
    EXPECT_TRUE(job->hasSendRequest());
    job->setCommitted(true);
    job->setImageResponseId(std::string("again"));
    ++posts;
    ASSERT_TRUE(waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + job->sessionId())) == 1; }));
    EXPECT_EQ(api.requestsTo("/api/v1/post"), posts);
    time.clock().advanceBy(1);
  }
  // A deleted job never commits.
  auto gone = QVPostSession::init();
  gone->setCanceled(true);
  gone->setCommitted(true);
  EXPECT_FALSE(gone->committed());
  // Switching noAudio on clears the sound.
  auto quiet = jobWithFiles();
  quiet->setAudioResponseId(std::string("x"));
  quiet->setNoAudio(true);
  EXPECT_EQ(quiet->audioFilePath(), "");
  EXPECT_EQ(quiet->audioResponseId(), "");
}

// Every failure on the way leaves a draft the user can find again and says so.
TEST_F(PostSession, EveryFailureTurnsTheJobIntoADraft) {
  struct Case {
    const char* name;
    int imageStatus, audioStatus, postStatus;
    size_t photoBytes, soundBytes;
    bool cutAudio;
    size_t requestsSent;
  };
  const std::vector<Case> cases = {
      {"photo upload refused", 500, 200, 200, 3000, 5000, false, 2},
      {"sound upload refused", 200, 503, 200, 3000, 5000, false, 2},
      {"sound reply cut in the middle", 200, 200, 200, 3000, 5000, true, 2},
      {"post refused", 200, 200, 500, 3000, 5000, false, 3},
      {"photo file empty", 200, 200, 200, 0, 5000, false, 1},
      {"sound file empty", 200, 200, 200, 3000, 0, false, 1},
  };
  testsupport::ToastWindow screen;  // where the errors are drawn
  bool toastDrawn = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PublishLog log;
    api.route("POST", "/api/v1/upload/image", uploadReply("image_1"), c.imageStatus);
    if (c.cutAudio) {
      api.routes.add(
          "POST", "/api/v1/upload/audio",
          {200, "{\"meta\":{\"status\":200},\"resp", {{"Content-Length", "400"}, {"Connection", "close"}}, false});
    } else {
      api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"), c.audioStatus);
    }
    api.route("POST", "/api/v1/post", "{\"meta\":{\"status\":500,\"msg\":\"服务器出错了\"}}", c.postStatus);
    if (c.postStatus == 200) routePost("5");
    const size_t before = api.requests().size();
    auto job = jobWithFiles(c.photoBytes, c.soundBytes);
    job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
    commit(job);
    const std::string failed = kQVSessionFailedAsDraftNotification + std::string(":") + job->sessionId();
    ASSERT_TRUE(waitFor(
        [&] {
          toastDrawn = toastDrawn || testsupport::toastDrawn();
          return log.count(failed) >= 1;
        },
        120));
    waitFor(
        [&] {
          toastDrawn = toastDrawn || testsupport::toastDrawn();
          return false;
        },
        2);
    EXPECT_EQ(log.count(kQVSendFeedSuccessNotification + std::string(":") + job->sessionId()), 0u);
    EXPECT_FALSE(job->committed());
    EXPECT_TRUE(job->editingDraft());
    EXPECT_GE(api.requests().size() - before, c.requestsSent - (c.requestsSent == 1 ? 1 : 0));
    // The draft is in the store, listed in the drafts box, and its files stay.
    EXPECT_EQ(
        sql("SELECT committed, audioFilterItemPath IS NOT NULL FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"),
        "0|1");
    bool listed = false;
    for (const auto& row : DatabaseManager::getInstance()->waitingPostDrafts()) {
      listed = listed || row->qvId() == fnd::Value(job->sessionId());
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(fnd::FileManager::isDirectory(job->fileDir()));
    time.clock().advanceBy(1);
  }
  // A failed upload shows the request family's error text.
  EXPECT_TRUE(toastDrawn);
}

// At launch: committed rows come back as drafts, paths of an earlier home move
// to the current one, rows whose photo or sound is gone are deleted.
TEST_F(PostSession, TheLaunchRescueTurnsUnfinishedJobsIntoDraftsAndDropsBrokenOnes) {
  auto db = DatabaseManager::getInstance();
  const std::string docs = fnd::AppHome::documentsPath();
  const std::string oldDocs = "/var/mobile/Containers/Data/Application/OLD-HOME/Documents";
  auto folder = [&](const std::string& id) {
    fnd::FileManager::createDirectory(docs + "/RUXI_Publish_v1/" + id, true);
    fnd::FileManager::writeFile(docs + "/RUXI_Publish_v1/" + id + "/image_1_1.jpg", std::string("jpg"), true);
    fnd::FileManager::writeFile(docs + "/RUXI_Publish_v1/" + id + "/1.caf", std::string("caf"), true);
  };
  auto row = [&](const std::string& id, double created) {
    auto r = db->waitingPostWithId(id);
    r->setCreateTime(fnd::Value::date(created));
    r->setCommitted(true);
    r->setFileDir(oldDocs + "/RUXI_Publish_v1/" + id);
    r->setImageUrlL(oldDocs + "/RUXI_Publish_v1/" + id + "/image_1_1.jpg");
    r->setSourceAudioPath(oldDocs + "/RUXI_Publish_v1/" + id + "/1.caf");
    r->setAudioFilterItemPath(oldDocs + "/RUXI_Publish_v1/" + id + "/x.flt");
    return r;
  };
  folder("moved");
  row("moved", 10);
  auto noPhotoPath = row("nophotopath", 11);
  noPhotoPath->setImageUrlL(fnd::Value());
  row("photogone", 12);  // its folder was never made
  folder("soundgone");
  row("soundgone", 13);
  fnd::FileManager::removeItem(docs + "/RUXI_Publish_v1/soundgone/1.caf");
  folder("music");
  auto music = row("music", 14);
  fnd::FileManager::removeItem(docs + "/RUXI_Publish_v1/music/1.caf");
  auto song = QVAudioFilterProvider::localMusicFilterWithNameArtistAudioPath("s", std::nullopt, oldDocs + "/m.caf");
  ASSERT_TRUE(song->writeToDataFileAtomically(docs + "/RUXI_Publish_v1/music/x.flt", true));
  folder("outside");
  auto outside = row("outside", 15);
  outside->setImageUrlL(std::string("/etc/passwd"));
  folder("climb");
  auto climb = row("climb", 16);
  climb->setImageUrlL(oldDocs + "/../../../../etc/passwd");
  auto other = row("other-user", 17);
  other->setPersonId(std::string("u2"));
  db->commitDatabase();

  QVPostSession::rescueFailedWaitingPost();
  db->commitDatabase();
  // The rows left being sent are drafts once the service says it does not hold them.
  ASSERT_TRUE(
      waitFor([&] { return sql("SELECT count(*) FROM WaitingPost WHERE personId='u1' AND committed=1") == "0"; }));
  EXPECT_EQ(sql("SELECT qvId, committed, fileDir, imageUrlL, sourceAudioPath FROM WaitingPost WHERE personId='u1' "
                "ORDER BY createTime"),
            "moved|0|" + docs + "/RUXI_Publish_v1/moved|" + docs + "/RUXI_Publish_v1/moved/image_1_1.jpg|" + docs +
                "/RUXI_Publish_v1/moved/1.caf\n" + "music|0|" + docs + "/RUXI_Publish_v1/music|" + docs +
                "/RUXI_Publish_v1/music/image_1_1.jpg|" + docs + "/RUXI_Publish_v1/music/1.caf");
  EXPECT_EQ(sql("SELECT committed, fileDir FROM WaitingPost WHERE personId='u2'"),
            "1|" + oldDocs + "/RUXI_Publish_v1/other-user");
  // The music choice's own paths moved too.
  auto kept = std::dynamic_pointer_cast<QVAudioFilterItem>(
      QVFilterItem::readFromDataFile(docs + "/RUXI_Publish_v1/music/x.flt"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->localFilteredAudioPath(), docs + "/m.caf");
  // The rescued draft reopens as a job with its photo.
  auto reopened = QVPostSession::initWithWaitingPost(db->waitingPostWithId(std::string("moved")));
  EXPECT_TRUE(fnd::FileManager::fileExists(*reopened->imageFilePath()));
  EXPECT_FALSE(reopened->committed());
}

// At launch, job folders no row names: a whole take becomes a draft of the
// signed-in user (the take as its sound), with its cover or without one; a
// folder with nothing usable goes once older than a day and stays while
// younger; a folder with a row is the row's.
TEST_F(PostSession, TheLaunchRescueKeepsAFolderWithoutARowAsADraftAndClearsAbandonedOnes) {
  const std::string root = fnd::AppHome::documentsPath() + "/RUXI_Publish_v1/";
  const long long now = static_cast<long long>(time.now());
  auto folder = [&](const std::string& name, bool photo, double takeSeconds, long long ageSeconds) {
    const std::string dir = root + name;
    fnd::FileManager::createDirectory(dir, true);
    if (photo) fnd::FileManager::writeFile(dir + "/image_640_640.jpg", std::string(3000, 'p'), true);
    if (takeSeconds > 0) {
      EXPECT_EQ(testsupport::runCommand("sox -n -r 16000 -c 1 -b 16 '" + dir + "/" + name + ".caf' synth " +
                                        std::to_string(takeSeconds) + " sine 440"),
                0);
    }
    if (takeSeconds < 0) fnd::FileManager::writeFile(dir + "/" + name + ".caf", std::string("caff broken"), true);
    EXPECT_EQ(testsupport::runCommand("touch -d @" + std::to_string(now - ageSeconds) + " '" + dir + "'"), 0);
    return dir;
  };
  const std::string whole = folder("1699990000", true, 2.0, 3600);
  const std::string takeOnly = folder("1699990100", false, 2.0, 3 * 86400);
  const std::string brokenOld = folder("1699990200", true, -1, 2 * 86400);
  const std::string emptyOld = folder("1699990300", false, 0, 2 * 86400);
  const std::string brokenYoung = folder("1699990400", true, 0.5, 3600);
  auto job = jobWithFiles();
  job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  job->syncToCoreData();
  QVPostSession::cleanUp();
  EXPECT_EQ(testsupport::runCommand("touch -d @" + std::to_string(now - 3 * 86400) + " '" + job->fileDir() + "'"), 0);

  QVPostSession::rescueFailedWaitingPost();
  DatabaseManager::getInstance()->commitDatabase();
  EXPECT_EQ(sql("SELECT qvId, personId, committed, fileDir, imageUrlL, sourceAudioPath FROM WaitingPost WHERE "
                "qvId='1699990000'"),
            "1699990000|u1|0|" + whole + "|" + whole + "/image_640_640.jpg|" + whole + "/1699990000.caf");
  bool listed = false;
  for (const auto& row : DatabaseManager::getInstance()->waitingPostDrafts())
    listed = listed || row->qvId() == "1699990000";
  EXPECT_TRUE(listed) << "in the drafts box";
  auto draft =
      QVPostSession::initWithWaitingPost(DatabaseManager::getInstance()->waitingPostWithId(std::string("1699990000")));
  ASSERT_NE(draft->audioFilterItem(), nullptr);
  EXPECT_NEAR(draft->audioFilterItem()->audioDuration(), 2.0, 0.05);
  EXPECT_EQ(draft->sourceAudioPath(), whole + "/1699990000.caf");
  // A whole take without a cover (left on the record screen) is a draft too; it opens on the cover's camera.
  EXPECT_EQ(sql("SELECT personId, committed, fileDir, imageUrlL IS NULL, sourceAudioPath FROM WaitingPost WHERE "
                "qvId='1699990100'"),
            "u1|0|" + takeOnly + "|1|" + takeOnly + "/1699990100.caf");
  bool takeListed = false;
  for (const auto& row : DatabaseManager::getInstance()->waitingPostDrafts())
    takeListed = takeListed || row->qvId() == "1699990100";
  EXPECT_TRUE(takeListed) << "the take in the drafts box";
  EXPECT_FALSE(fnd::FileManager::fileExists(brokenOld)) << "an unreadable take, two days old";
  EXPECT_FALSE(fnd::FileManager::fileExists(emptyOld));
  EXPECT_TRUE(fnd::FileManager::isDirectory(brokenYoung)) << "younger than a day";
  EXPECT_TRUE(fnd::FileManager::isDirectory(job->fileDir())) << "its row names it";
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "3");
  // The next launch keeps the draft that waits for its cover.
  home.relaunchStore();
  QVPostSession::rescueFailedWaitingPost();
  DatabaseManager::getInstance()->commitDatabase();
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId IN ('1699990000', '1699990100')"), "2");
}

// A job still sending when the process ended is a draft after the next launch.
TEST_F(PostSession, TheNextLaunchTurnsAJobLeftSendingIntoADraft) {
  api.routes.add("POST", "/api/v1/upload/image", {200, uploadReply("image_1"), {}, true});
  api.routes.add("POST", "/api/v1/upload/audio", {200, uploadReply("audio_1"), {}, true});
  auto job = jobWithFiles();
  job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  commit(job);
  const std::string id = job->sessionId();
  EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + id + "'"), "1");
  // The process ends with both uploads unanswered; the next one opens the store and launches.
  home.relaunchStore();
  auto delegate = AppDelegate::sharedAppDelegate();
  delegate->setStartScreenMaker([] { return std::make_shared<ui::ViewController>(); });
  ASSERT_TRUE(delegate->applicationDidFinishLaunching());
  // The service is asked first; it does not hold the post.
  ASSERT_TRUE(waitFor([&] { return sql("SELECT committed FROM WaitingPost WHERE qvId='" + id + "'") == "0"; }));
  EXPECT_EQ(sql("SELECT committed, imageUrlL FROM WaitingPost WHERE qvId='" + id + "'"), "0|" + *job->imageFilePath());
  bool listed = false;
  for (const auto& row : DatabaseManager::getInstance()->waitingPostDrafts()) listed = listed || row->qvId() == id;
  EXPECT_TRUE(listed) << "in the drafts box";
  // The old process's requests end here (answered, then the post refused), so nothing is left running.
  PublishLog log;
  api.server().release();
  ASSERT_TRUE(waitFor([&] { return log.count(kQVSessionFailedAsDraftNotification + (":" + id)) == 1; }));
}

// The person's newest posts as the service lists them: one post per entry.
std::string profilePage(const std::vector<std::string>& posts) {
  std::string list;
  for (const auto& post : posts) list += (list.empty() ? "" : ",") + ("{\"type\":\"Post\",\"post\":" + post + "}");
  return "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"feeds\":{\"list\":[" + list +
         "],\"hasMore\":false}}}";
}

std::string postJson(const std::string& id, long long createdMillis, const std::string& captionEx,
                     const std::string& title, const std::string& tag) {
  return "{\"id\":\"" + id + "\",\"author\":{\"id\":\"u1\"},\"createTime\":" + std::to_string(createdMillis) +
         ",\"caption\":\"readable\",\"captionEx\":\"" + captionEx + "\",\"title\":\"" + title +
         "\",\"tags\":[{\"id\":\"t1\",\"tag\":\"" + tag + "\"}],\"image\":{\"url\":\"http://127.0.0.1:9/p.jpg\"}}";
}

// The post request's answer is lost to the client's time-out after the service
// stored the post: the job becomes a draft. Sent again, the draft first reads
// the person's newest posts: its own post is there (same caption, title and
// channel, made after the job began), so the job succeeds with it and the
// service still holds one post. A draft whose post is not among them is sent.
TEST_F(PostSession, ADraftWhosePostLandedAfterATimeOutIsNotSentAgain) {
  PublishLog log;
  api.route("POST", "/api/v1/upload/image", uploadReply("image_1"));
  api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
  api.routes.add("POST", "/api/v1/post",
                 {200, "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"id\":\"52000203\"}}", {}, true});
  auto job = jobWithFiles();
  job->setCaption(std::string("海边 @二"));
  job->setCaptionEx(std::string("海边 {u2}"));
  job->setTitle(std::string("晚霞"));
  job->setTags({"夜"});
  job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  commit(job);
  const std::string id = job->sessionId();
  const long long began = static_cast<long long>(job->createTime() * 1000);
  ASSERT_TRUE(api.server().runMainLoopUntilRequests(3));
  // The answer is held: the client gives up waiting and keeps a draft.
  ASSERT_TRUE(
      fnd::RunLoop::main().runUntil([&] { return log.count(kQVSessionFailedAsDraftNotification + (":" + id)) == 1; },
                                    600, fnd::RunLoop::RunOptions{.advanceWhileBusy = true}));
  EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + id + "'"), "0");
  // Meanwhile the service stored it: the newest posts name it, after one of the same words made before the job.
  api.route("GET", "/api/v2/timeline/profile/post",
            profilePage({postJson("52000203", began + 4000, "海边 {u2}", "晚霞", "夜"),
                         postJson("52000100", began - 3600 * 1000, "海边 {u2}", "晚霞", "夜")}));
  api.server().release();

  auto draft = QVPostSession::initWithWaitingPost(DatabaseManager::getInstance()->waitingPostWithId(id));
  draft->setEditingDraft(true);
  EXPECT_TRUE(draft->checksBeforeSending());
  commit(draft);
  ASSERT_TRUE(waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + id)) == 1; }));
  EXPECT_EQ(api.requestsTo("/api/v1/post"), 1u) << "one post at the service";
  ASSERT_EQ(api.requestsTo("/api/v2/timeline/profile/post"), 1u);
  for (const auto& r : api.requests()) {
    if (r.target.rfind("/api/v2/timeline/profile/post", 0) == 0) {
      EXPECT_EQ(queryValue(r.target, "user"), "u1");
    }
  }
  fnd::Value info = fnd::BoxedValue::unbox(log.notifications.back().object);
  auto item = fnd::objectCast<QVPublishProgressItem>(info["progressItem"].object());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->qvId(), "52000203") << "the post the service holds";
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + id + "'"), "0") << "no draft left";

  // Not among the newest posts (other words, or made before the job began): sent once.
  time.clock().advanceBy(5);
  routePost("52000300");
  auto other = jobWithFiles();
  other->setCaptionEx(std::string("海边 {u2}"));
  other->setTitle(std::string("晚霞"));
  other->setTags({"夜"});
  other->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  other->syncToCoreData();
  const std::string otherId = other->sessionId();
  const long long otherBegan = static_cast<long long>(other->createTime() * 1000);
  api.route("GET", "/api/v2/timeline/profile/post",
            profilePage({postJson("52000301", otherBegan + 1000, "海边", "晚霞", "夜"),
                         postJson("52000302", otherBegan + 1000, "海边 {u2}", "朝霞", "夜"),
                         postJson("52000303", otherBegan + 1000, "海边 {u2}", "晚霞", "日"),
                         postJson("52000203", otherBegan - 120 * 1000, "海边 {u2}", "晚霞", "夜")}));
  auto again = QVPostSession::initWithWaitingPost(DatabaseManager::getInstance()->waitingPostWithId(otherId));
  commit(again);
  ASSERT_TRUE(waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + otherId)) == 1; }));
  EXPECT_EQ(api.requestsTo("/api/v1/post"), 2u);
  EXPECT_EQ(api.requestsTo("/api/v2/timeline/profile/post"), 2u);

  // The service cannot say: nothing is sent, the draft stays.
  time.clock().advanceBy(5);
  auto unsure = jobWithFiles();
  unsure->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  unsure->syncToCoreData();
  const std::string unsureId = unsure->sessionId();
  api.route("GET", "/api/v2/timeline/profile/post", "{\"meta\":{\"status\":500,\"msg\":\"服务器出错了\"}}", 500);
  auto third = QVPostSession::initWithWaitingPost(DatabaseManager::getInstance()->waitingPostWithId(unsureId));
  commit(third);
  ASSERT_TRUE(waitFor([&] { return log.count(kQVSessionFailedAsDraftNotification + (":" + unsureId)) == 1; }));
  EXPECT_EQ(api.requestsTo("/api/v1/post"), 2u) << "not sent while unknown";
  EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + unsureId + "'"), "0");
}

// The client is killed while the post's answer is held (the service stored
// it). At the next launch the drafts box never lists the job as unpublished:
// the person's newest posts are read first, and the job ends as the post the
// service holds ("Send Feed Success" with it, no row left, nothing sent
// again). A job the service does not hold, or cannot say about, becomes a
// draft once the answer is in.
TEST_F(PostSession, AJobLeftSendingThatLandedIsShownAsPublishedNotAsADraft) {
  PublishLog log;
  api.route("POST", "/api/v1/upload/image", uploadReply("image_1"));
  api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
  api.routes.add("POST", "/api/v1/post",
                 {200, "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"id\":\"52000203\"}}", {}, true});
  auto job = jobWithFiles();
  job->setCaptionEx(std::string("海边 {u2}"));
  job->setTitle(std::string("晚霞"));
  job->setTags({"夜"});
  job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  commit(job);
  const std::string id = job->sessionId();
  const long long began = static_cast<long long>(job->createTime() * 1000);
  ASSERT_TRUE(api.server().runMainLoopUntilRequests(3));
  EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + id + "'"), "1");
  // What the uploads' replies started has ended (on a loaded machine it was
  // still under way at the kill below); the post's answer stays held.
  waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + id)) == 1; }, 5);
  ASSERT_EQ(log.count(kQVSendFeedSuccessNotification + (":" + id)), 0u) << "the post's answer is held";
  // Killed with the answer held; the service holds the post.
  job.reset();
  QVPostSession::resetForTesting();
  home.relaunchStore();
  api.routes.add("GET", "/api/v2/timeline/profile/post",
                 {200, profilePage({postJson("52000203", began + 2000, "海边 {u2}", "晚霞", "夜")}), {}, true});

  QVPostSession::rescueFailedWaitingPost();
  auto listed = [&](const std::string& job) {
    for (const auto& row : DatabaseManager::getInstance()->waitingPostDrafts())
      if (row->qvId() == job) return true;
    return false;
  };
  EXPECT_FALSE(listed(id)) << "not offered as a draft while the service is asked";
  ASSERT_TRUE(waitFor([&] { return api.requestsTo("/api/v2/timeline/profile/post") == 1; }));
  EXPECT_FALSE(listed(id));
  api.server().release();
  ASSERT_TRUE(waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + id)) == 1; }));
  fnd::Value info = fnd::BoxedValue::unbox(log.notifications.back().object);
  auto item = fnd::objectCast<QVPublishProgressItem>(info["progressItem"].object());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->qvId(), "52000203") << "shown as the post the service holds";
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + id + "'"), "0") << "no draft left";
  EXPECT_FALSE(listed(id));
  EXPECT_EQ(api.requestsTo("/api/v1/post"), 1u) << "nothing sent again";

  // Left sending and not at the service, or the service cannot say: drafts once answered.
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "not at the service" : "the service cannot say");
    time.clock().advanceBy(5);
    auto other = jobWithFiles();
    other->setTitle(std::string("朝霞"));
    other->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
    other->setCommitted(true);
    other->syncToCoreData();
    const std::string otherId = other->sessionId();
    other.reset();
    QVPostSession::resetForTesting();
    home.relaunchStore();
    if (answers) {
      api.route("GET", "/api/v2/timeline/profile/post",
                profilePage({postJson("52000203", began + 2000, "海边 {u2}", "晚霞", "夜")}));
    } else {
      api.route("GET", "/api/v2/timeline/profile/post", "{\"meta\":{\"status\":500,\"msg\":\"服务器出错了\"}}", 500);
    }
    QVPostSession::rescueFailedWaitingPost();
    ASSERT_TRUE(waitFor([&] { return listed(otherId); }));
    EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + otherId + "'"), "0");
    EXPECT_EQ(log.count(kQVSendFeedSuccessNotification + (":" + otherId)), 0u);
  }
  EXPECT_EQ(api.requestsTo("/api/v1/post"), 1u);
}

// At logout every live job becomes a draft, sent ones included, and the live list empties.
TEST_F(PostSession, CleanUpTurnsEveryLiveJobIntoADraft) {
  PublishLog log;
  routePost("3");
  api.route("POST", "/api/v1/upload/image", uploadReply("image_1"));
  api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
  auto sent = jobWithFiles();
  commit(sent);
  ASSERT_TRUE(waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + sent->sessionId())) == 1; }));
  time.clock().advanceBy(1);
  auto composing = jobWithFiles();
  composing->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  QVPostSession::cleanUp();
  EXPECT_EQ(log.count(kQVSessionFailedAsDraftNotification + std::string(":") + sent->sessionId()), 1u);
  EXPECT_EQ(log.count(kQVSessionFailedAsDraftNotification + std::string(":") + composing->sessionId()), 1u);
  EXPECT_TRUE(QVPostSession::liveSessions().empty());
  EXPECT_EQ(sql("SELECT qvId, committed FROM WaitingPost"), composing->sessionId() + "|0");
  // Deleting the draft removes its row and its folder.
  auto draft =
      QVPostSession::initWithWaitingPost(DatabaseManager::getInstance()->waitingPostWithId(composing->sessionId()));
  draft->giveup();
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "0");
  EXPECT_FALSE(fnd::FileManager::fileExists(composing->fileDir()));
  EXPECT_TRUE(fnd::FileManager::fileExists(sent->fileDir()));
}

}  // namespace
