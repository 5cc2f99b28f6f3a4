// The publish job on loopback and its store:
// - commit to "Send Feed Success" against a server that answers the photo
//   upload after 300 ms, the sound upload after 500 ms and the post after
//   100 ms (real time): with the uploads side by side the job takes about
//   max(photo, sound) + post = 600 ms, not their sum (900 ms). Counters: the
//   wall seconds per job and that sum and overlap bound;
// - with 1,000 and 10,000 stored jobs of the signed-in user: a job's save
//   (syncToCoreData walks the user's rows), the drafts query and the launch
//   rescue (every row read, committed ones turned into drafts).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/Reachability.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"
#include "tests/support/ScriptedServer.h"

namespace {

// Seconds the server holds each reply back. The handler sleeps for them and the two bound counters
// are computed from them, so a change here moves both together.
constexpr double kPhotoLatency = 0.3;
constexpr double kSoundLatency = 0.5;
constexpr double kPostLatency = 0.1;

// The id goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string uploadReplyBody(const std::string& id) {
  return "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":\"" + id + "\"}";
}

// Each round starts both uploads, commits the job and then runs the main loop until the success
// notification raises the counter. The wall time is also summed by hand, so that seconds_per_job
// can be read beside the two bounds.
void BM_CommitToSendFeedSuccess(benchmark::State& state) {
  testsupport::SessionTestHome home;
  home.signIn("u1");
  testsupport::ScriptedServer server(
      [](testsupport::ScriptedServer::Connection& c, const testsupport::ScriptedServer::Request& r) {
        // A prefix match, so a query string after the path still selects the branch. Requests that
        // match neither upload path get the post's reply, whose response is an object with an id
        // instead of a bare string.
        if (r.target.rfind("/api/v1/upload/image", 0) == 0) {
          c.pause(kPhotoLatency);
          c.respond(200, uploadReplyBody("image_1"), {{"Content-Type", "application/json"}});
        } else if (r.target.rfind("/api/v1/upload/audio", 0) == 0) {
          c.pause(kSoundLatency);
          c.respond(200, uploadReplyBody("audio_1"), {{"Content-Type", "application/json"}});
        } else {
          c.pause(kPostLatency);
          c.respond(200, "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"id\":\"1\"}}",
                    {{"Content-Type", "application/json"}});
        }
      });
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  // The port is known only once the server exists, so the host is set after it and before any job
  // starts.
  setWSURLStringHost("127.0.0.1:" + std::to_string(server.port()));
  setWSURLStringScheme("http");
  std::atomic<int> successes{0};
  auto token = fnd::NotificationCenter::defaultCenter().observe(kQVSendFeedSuccessNotification,
                                                                [&](const fnd::Notification&) { ++successes; });
  double total = 0;
  int jobs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto job = QVPostSession::init();
    // Filler bytes, not a real photo or sound: the handler above answers by path alone and never
    // looks at the body.
    fnd::FileManager::writeFile(job->fileDir() + "/p.jpg", std::string(40000, 'p'), true);
    fnd::FileManager::writeFile(job->fileDir() + "/s.aac", std::string(80000, 's'), true);
    job->setImageFilePath(job->fileDir() + "/p.jpg");
    job->setAudioFilePath(job->fileDir() + "/s.aac");
    // The counter runs on across rounds, so the wait compares with this snapshot: in the third
    // round, after two successes, it waits for a count above 2.
    const int before = successes.load();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    job->uploadImage();
    job->uploadAudio();
    job->setCommitted(true);
    fnd::RunLoop::main().runUntil([&] { return successes.load() > before; }, 30);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++jobs;
    state.PauseTiming();
    QVPostSession::cleanUp();
    state.ResumeTiming();
  }
  state.counters["seconds_per_job"] = jobs ? total / jobs : 0;
  state.counters["max_uploads_plus_post"] = std::max(kPhotoLatency, kSoundLatency) + kPostLatency;
  state.counters["sum_of_requests"] = kPhotoLatency + kSoundLatency + kPostLatency;
  setWSURLStringHost("");
  setWSURLStringScheme("");
  net::Reachability::forceStatusForTesting(std::nullopt);
}
// Most of a round is spent waiting for delayed replies, which CPU time would hardly show, so wall
// time is reported.
BENCHMARK(BM_CommitToSendFeedSuccess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// n stored jobs of the signed-in user: a third committed, the rest drafts with a sound choice.
void fillStore(int64_t n, const std::string& documents) {
  auto db = DatabaseManager::getInstance();
  for (int64_t i = 0; i < n; ++i) {
    // The id, the folder name and the creation time share one number, so each row is distinct and
    // one second newer than the last: i = 2 gives id "1600000002". The folder is only a path in
    // the row; nothing is created on disk here.
    auto row = db->waitingPostWithId(fnd::format("%lld", 1600000000LL + i));
    const std::string folder = documents + "/RUXI_Publish_v1/" + std::to_string(1600000000LL + i);
    row->setCreateTime(fnd::Value::date(1600000000.0 + static_cast<double>(i)));
    // Indexes 0, 3, 6 and so on are committed: 334 of 1,000 rows, leaving 666 drafts.
    row->setCommitted(i % 3 == 0);
    row->setFileDir(folder);
    row->setImageUrlL(folder + "/image_640_640.jpg");
    row->setImageResponseId(std::string("image_x"));
    row->setAudioResponseId(std::string("audio_x"));
    row->setAudioFilterItemPath(folder + "/x.flt");
    row->setCaption(std::string("a stored caption of a draft"));
  }
  // One commit after the loop covers the whole fill, instead of one per row.
  db->commitDatabase();
}

// Shared body of the three store cases: 0 times a save, 1 the drafts query, and any other value
// the rescue. Sign-in comes before the fill because the rows are to belong to that user.
void BM_StoreWithRows(benchmark::State& state, int which) {
  testsupport::SessionTestHome home;
  home.signIn("u1");
  fillStore(state.range(0), fnd::AppHome::documentsPath());
  auto db = DatabaseManager::getInstance();
  auto job = QVPostSession::init();
  size_t listed = 0;
  for (auto _ : state) {
    switch (which) {
      case 0:
        // Here listed is just a running number that gives every save a new caption ("caption 0",
        // "caption 1"); in the query case it holds the number of drafts found.
        job->setCaption(std::string("caption ") + std::to_string(listed++));
        job->syncToCoreData();
        break;
      case 1: listed = db->waitingPostDrafts().size(); break;
      default:
        // A rescue turns committed rows into drafts, so every row is committed again, off the
        // clock, before each round. Without this, later rounds would have nothing left to convert.
        // The commit after the rescue is part of the measured time.
        state.PauseTiming();
        for (const auto& row : db->waitingPosts()) row->setCommitted(true);
        db->commitDatabase();
        state.ResumeTiming();
        QVPostSession::rescueFailedWaitingPost();
        db->commitDatabase();
        break;
    }
    benchmark::DoNotOptimize(listed);
  }
  // This is the requested fill size, not a count read back from the store.
  state.counters["rows"] = static_cast<double>(state.range(0));
  QVPostSession::cleanUp();
}
void BM_StoreSave(benchmark::State& state) { BM_StoreWithRows(state, 0); }
void BM_StoreDraftsQuery(benchmark::State& state) { BM_StoreWithRows(state, 1); }
void BM_LaunchRescue(benchmark::State& state) { BM_StoreWithRows(state, 2); }
BENCHMARK(BM_StoreSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreDraftsQuery)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// The round count is fixed because each round also pays for the untimed pass that commits all rows
// again.
BENCHMARK(BM_LaunchRescue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
