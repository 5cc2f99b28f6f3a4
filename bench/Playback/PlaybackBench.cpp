// Playback:
// - time to first audio: from play() to the output running, with the stream's
//   segment cache complete (warm) and with an empty cache over a loopback
//   server (real clock, a sink that takes frames as a sound card would);
// - the stream's byte work on a 60 s MP3: the bytes written scrambled into a
//   ranged cache file, read back unscrambled and decoded to 16-bit samples,
//   beside the ffmpeg tool decoding the same file to s16le ("rtf": seconds of
//   audio per second of work; goal: ours within 1.2x of the tool, whose time
//   includes its start-up);
// - the offline state look-up every feed cell makes: 100 cells over 1,000 rows;
// - the play history's save after a play, with 1,000 and 10,000 posts in it
//   (the whole list is rewritten at every play);
// - the processor time of the whole process while the feed player plays one
//   post (real clock, the sink taking frames as a sound card would), in percent
//   of one core ("cpu_percent"; goal: below 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVHistoryList.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "Platform/Foundation/FloatingPoint.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioStream.h"
#include "Platform/Media/RangedCacheFile.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Net/Reachability.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ScriptedServer;

std::string benchReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct BenchMp3s {
  testsupport::TempDir dir;
  std::string voice, music;  // 60 s: 16 kHz mono 32 kb/s; 44.1 kHz stereo 128 kb/s
  BenchMp3s() {
    voice = dir.file("voice.mp3");
    music = dir.file("music.mp3");
    std::system(
        ("ffmpeg -hide_banner -loglevel error -y -f lavfi -i 'sine=frequency=300:duration=60:sample_rate=16000' "
         "-ac 1 -c:a libmp3lame -b:a 32k " +
         voice)
            .c_str());
    std::system(("ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                 "'aevalsrc=0.3*sin(2*PI*440*t)+0.1*random(0)|0.3*sin(2*PI*550*t):s=44100:d=60' "
                 "-c:a libmp3lame -b:a 128k " +
                 music)
                    .c_str());
  }
};

BenchMp3s& mp3s() {
  static BenchMp3s files;
  return files;
}

// A server answering one MP3, Range requests included.
struct BenchServer {
  std::string body;
  ScriptedServer server{[this](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
    std::string range = r.header("Range");
    size_t first = 0;
    if (range.rfind("bytes=", 0) == 0) first = std::stoul(range.substr(6));
    if (first >= body.size()) {
      c.respond(416, "", {{"Content-Range", "bytes */" + std::to_string(body.size())}});
      return;
    }
    ScriptedServer::Fields fields{{"Content-Type", "audio/mpeg"}};
    int status = 200;
    if (!range.empty()) {
      status = 206;
      fields.push_back({"Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(body.size() - 1) +
                                             "/" + std::to_string(body.size())});
    }
    c.respond(status, std::string_view(body).substr(first), fields);
  }};
};

// Plays until the output runs; answers the seconds it took.
double timeToFirstAudio(const std::string& url, const std::string& cache, benchmark::State& state) {
  auto stream = media::AudioStream::make(url, cache);
  stream->setCacheScrambler(std::make_shared<media::ByteScrambler>(0x5A));
  stream->setPresetDuration(60);
  auto start = std::chrono::steady_clock::now();
  stream->play();
  bool playing = fnd::RunLoop::main().runUntil([&] { return stream->state() == media::AudioStream::kPlaying; }, 30);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!playing) state.SkipWithError("the stream did not start");
  stream->stop();
  return seconds;
}

void BM_FirstAudioWarmCache(benchmark::State& state) {
  fnd::restoreFloatingPointDefaults();
  testsupport::TempAppHome home;
  media::AudioHardware::shared().setOutputDevice(std::make_shared<media::RecordingSink>(16000, 1, false));
  BenchServer server;
  server.body = benchReadFile(mp3s().voice);
  std::string cache = home.path() + "/warm";
  // One whole play fills the cache.
  {
    auto stream = media::AudioStream::make(server.server.url("/v.mp3"), cache);
    stream->setCacheScrambler(std::make_shared<media::ByteScrambler>(0x5A));
    stream->setPresetDuration(60);
    stream->setBufferSeconds(120);
    stream->play();
    fnd::RunLoop::main().runUntil([&] { return media::AudioStream::isCacheFileComplete(cache); }, 60);
    stream->stop();
  }
  if (!media::AudioStream::isCacheFileComplete(cache)) state.SkipWithError("the cache did not fill");
  int before = server.server.requestsReceived();
  for (auto _ : state) state.SetIterationTime(timeToFirstAudio(server.server.url("/v.mp3"), cache, state));
  if (server.server.requestsReceived() != before) state.SkipWithError("a warm play used the network");
  media::AudioHardware::shared().resetForTesting();
}

void BM_FirstAudioLoopbackServer(benchmark::State& state) {
  fnd::restoreFloatingPointDefaults();
  testsupport::TempAppHome home;
  media::AudioHardware::shared().setOutputDevice(std::make_shared<media::RecordingSink>(16000, 1, false));
  BenchServer server;
  server.body = benchReadFile(mp3s().voice);
  int round = 0;
  for (auto _ : state) {
    std::string cache = home.path() + "/cold" + std::to_string(round++);
    state.SetIterationTime(timeToFirstAudio(server.server.url("/v.mp3"), cache, state));
  }
  media::AudioHardware::shared().resetForTesting();
}

// The cache as the stream's decoder reads it.
class BenchCacheSource : public media::AudioByteSource {
 public:
  explicit BenchCacheSource(media::RangedCacheFile& file) : file_(file) {}
  int read(uint8_t* buffer, int size) override {
    size_t got = 0;
    if (file_.read(pos_, buffer, size_t(size), &got)) return -1;
    pos_ += int64_t(got);
    return int(got);
  }
  int64_t size() override { return file_.contentLength(); }

 private:
  media::RangedCacheFile& file_;
  int64_t pos_ = 0;
};

void BM_StreamBytesOurs(benchmark::State& state, const std::string& which) {
  fnd::restoreFloatingPointDefaults();
  testsupport::TempDir dir;
  std::string bytes = benchReadFile(which == "voice" ? mp3s().voice : mp3s().music);
  std::vector<int16_t> block(4096 * 2);
  int64_t frames = 0;
  int round = 0;
  for (auto _ : state) {
    std::unique_ptr<media::RangedCacheFile> file;
    media::RangedCacheFile::open(dir.file("seg" + std::to_string(round++)), &file);
    file->setScrambler(std::make_shared<media::ByteScrambler>(0x5A));
    file->setContentLength(int64_t(bytes.size()));
    for (size_t at = 0; at < bytes.size(); at += 16384)
      file->write(int64_t(at), reinterpret_cast<const uint8_t*>(bytes.data() + at),
                  std::min<size_t>(16384, bytes.size() - at));
    file->saveRanges();
    std::unique_ptr<media::AudioDecoder> decoder;
    if (media::AudioDecoder::openStream(std::make_shared<BenchCacheSource>(*file), "mp3", 0, 0, &decoder)) {
      state.SkipWithError("open failed");
      break;
    }
    frames = 0;
    for (int64_t n = 1; n > 0;) {
      n = 0;
      if (decoder->read(block.data(), 4096, &n)) break;
      frames += n;
    }
  }
  state.counters["rtf"] = benchmark::Counter(60, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frames"] = double(frames);
}

void BM_StreamBytesFfmpegTool(benchmark::State& state, const std::string& which) {
  std::string command = "ffmpeg -hide_banner -loglevel error -i " + (which == "voice" ? mp3s().voice : mp3s().music) +
                        " -f s16le - > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  }
  state.counters["rtf"] = benchmark::Counter(60, benchmark::Counter::kIsIterationInvariantRate);
}

// "p<n>", appended piece by piece (GCC 12 warns falsely on "p" + std::to_string at -O3).
std::string postIdOf(int n) {
  std::string id = "p";
  id += std::to_string(n);
  return id;
}

void BM_OfflineStateLookup(benchmark::State& state) {
  testsupport::TempAppHome home;
  WSQVAccountItem::getInstance()->setUid(std::string("bench"));
  auto manager = QVOfflineFileManager::getInstance();
  manager->resetForTesting();
  // As many cached rows as the argument; the cells' posts spread over them,
  // every other one not cached (a card of a post nobody cached asks too).
  const int rows = static_cast<int>(state.range(0));
  for (int i = 0; i < rows; ++i) manager->setCachePostStateWithPostId(postIdOf(i), i % 4);
  std::vector<std::shared_ptr<QVPostItem>> cells;
  for (int i = 0; i < 100; ++i) {
    auto post = std::make_shared<QVPostItem>();
    post->setQvId(postIdOf(i % 2 ? rows + i : i * rows / 100));
    cells.push_back(post);
  }
  int64_t sum = 0;
  for (auto _ : state) {
    for (const auto& post : cells) sum += manager->cachePostStateWithPostItem(post.get());
  }
  benchmark::DoNotOptimize(sum);
  state.counters["cells"] = benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate);
  manager->resetForTesting();
}

// The file name for an audio URL nobody cached, with as many cached rows as the
// argument (each with its audio URL and no kept name yet): half the asked URLs
// end in a name a cached row would take, half in a new one. Each ask costs the
// same at 100 and 10,000 rows when the choice looks only at rows of that name.
void BM_OfflineChooseFileName(benchmark::State& state) {
  testsupport::TempAppHome home;
  WSQVAccountItem::getInstance()->setUid(std::string("bench"));
  auto manager = QVOfflineFileManager::getInstance();
  manager->resetForTesting();
  const int rows = static_cast<int>(state.range(0));
  for (int i = 0; i <= rows; ++i) {
    manager->setCachePostStateWithPostId(postIdOf(i), 3);
    manager->__cachedPostWithPostId(postIdOf(i))
        ->setAudioUrl(fnd::Value("http://127.0.0.1/audio/" + postIdOf(i) + ".mp3"));
  }
  // The URLs were given after the rows were listed: a change of the list makes
  // the look-ups see them.
  manager->deleteCachedFileItem(manager->__cachedPostWithPostId(postIdOf(rows)));
  std::vector<std::string> asked;
  for (int i = 0; i < 100; ++i) {
    asked.push_back("http://127.0.0.2/other/" + postIdOf(i % 2 ? rows + i : i * rows / 100) + ".mp3");
  }
  size_t hashed = 0;
  for (auto _ : state) {
    for (const auto& url : asked) {
      auto path = QVOfflineFileManager::localCacheAudioFilePathWithURL(url);
      hashed += path && path->find("/p") == std::string::npos;
    }
  }
  benchmark::DoNotOptimize(hashed);
  state.counters["names"] = benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate);
  manager->resetForTesting();
}

// A post as the service describes it (its raw dictionary is what the history writes).
std::shared_ptr<QVPostItem> benchPost(int n, const std::string& audioUrl) {
  fnd::Dictionary audio{{"url", fnd::Value(audioUrl)}, {"length", fnd::Value(int64_t{60})}};
  fnd::Dictionary author{{"id", fnd::Value(postIdOf(n) + "a")}, {"name", fnd::Value(std::string("作者"))}};
  fnd::Dictionary post{{"id", fnd::Value(postIdOf(n))},
                       {"caption", fnd::Value(std::string("一段吉他 {@_h:7} 😀 好听"))},
                       {"audio", fnd::Value(std::move(audio))},
                       {"author", fnd::Value(std::move(author))},
                       {"likesCount", fnd::Value(int64_t{n % 97})},
                       {"playedCount", fnd::Value(int64_t{n})}};
  return QVRawItem::createWithDict<QVPostItem>(fnd::Value(std::move(post)));
}

void BM_HistorySaveAfterPlay(benchmark::State& state) {
  fnd::runResetHooks();  // the stores opened by an earlier case point into a removed home
  testsupport::TempAppHome home;
  WSQVAccountItem::getInstance()->setUid(std::string("bench"));
  const int count = int(state.range(0));
  std::vector<std::shared_ptr<QVPostItem>> posts;
  for (int i = 0; i < count; ++i) posts.push_back(benchPost(i, "http://127.0.0.1:9/" + postIdOf(i) + ".mp3"));
  QVHistoryList history;
  history.setHistoryPostItems(posts);
  // Plays of the posts at the back of the list, each moved to the front and the list saved.
  int next = count - 1;
  for (auto _ : state) {
    QVFeedPlayingPlaceHolder played(posts[size_t(next)]);
    history.appendPlayingObject(played);
    next = next == 0 ? count - 1 : next - 1;
  }
  state.counters["posts"] = double(history.historyPostItems().size());
  WSQVAccountItem::getInstance()->setUid(std::nullopt);
}

double benchProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_PlayerCpuOnePost(benchmark::State& state) {
  fnd::restoreFloatingPointDefaults();
  fnd::runResetHooks();
  testsupport::TempAppHome home;
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  media::AudioHardware::shared().setOutputDevice(std::make_shared<media::RecordingSink>(16000, 1, false));
  BenchServer server;
  server.body = benchReadFile(mp3s().voice);
  auto player = QVTFeedPlayer::getInstance();
  double share = 0;
  int rounds = 0;
  for (auto _ : state) {
    // A new URL each round: the post streams from the server into a new segment cache.
    auto post = benchPost(rounds, server.server.url("/v" + std::to_string(rounds) + ".mp3"));
    player->playButtonPressedWithObject(std::make_shared<QVFeedPlayingPlaceHolder>(post));
    if (!fnd::RunLoop::main().runUntil([&] { return player->audioPlayerForLevel(1)->state() == 2; }, 30)) {
      state.SkipWithError("the post did not start");
      break;
    }
    double cpu = benchProcessSeconds();
    auto wall = std::chrono::steady_clock::now();
    fnd::RunLoop::main().runFor(5);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    share += (benchProcessSeconds() - cpu) / seconds;
    state.SetIterationTime(seconds);
    player->stopWithPlayerLevel(1);
    ++rounds;
  }
  if (rounds > 0) state.counters["cpu_percent"] = 100 * share / rounds;
  player->resetForTesting();
  media::AudioHardware::shared().resetForTesting();
  net::Reachability::forceStatusForTesting(std::nullopt);
}

}  // namespace

BENCHMARK(BM_FirstAudioWarmCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstAudioLoopbackServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// Wall time: the tool's work is in a child process.
BENCHMARK_CAPTURE(BM_StreamBytesOurs, voice, std::string("voice"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamBytesFfmpegTool, voice, std::string("voice"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamBytesOurs, music, std::string("music"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamBytesFfmpegTool, music, std::string("music"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OfflineStateLookup)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OfflineChooseFileName)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistorySaveAfterPlay)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerCpuOnePost)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
