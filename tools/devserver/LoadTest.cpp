// ruxi-devserver-load: drives a running local service over loopback with many
// kept-alive clients doing a mix of reads and writes for a bounded time, while
// a few slow clients send request heads a byte at a time; prints the latency
// of the ordinary requests (p50, p99, max) and the errors, and exits 1 when
// there is an error or the p99 passes the limit. tools/devserver/load runs it
// against a service of its own on two cores.
//
// With --voice-posters N it measures what waits for the media programs:
// N clients post voice comments in a loop (the sound of --voice-file, by
// default the first post's voice) while the --clients readers ask
// v1/extra/constants, a read that touches nothing; the latency is the
// readers'. A voice comment runs ffprobe (and ffmpeg for other encodings)
// in the service; reads must not wait for them.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using LoadClock = std::chrono::steady_clock;

// Settings from the command line, filled in main before a thread starts and only read after that,
// so the threads share one object without a lock. Port and client secret have no usable default:
// main prints the usage and stops when either is missing.
struct LoadSettings {
  int port = 0;
  int clients = 200;
  int seconds = 60;
  int slow = 8;
  double p99LimitMs = 100;
  int voicePosters = 0;
  std::string voiceFile;
  std::string clientId = "ruxiios2fm";
  std::string clientSecret;
  // MD5 of the demo password, as the client sends it.
  std::string passwordDigest = "622ecad383fa6cd3194ea05102c84829";
};

// What the client threads report to main. Failures are counted as they happen, while latencies
// arrive in one batch from each thread at its end. The slow clients are not given this object, so
// connections the service closes on them count as no error.
struct LoadResults {
  std::mutex mutex;
  std::vector<double> millis;
  std::atomic<long> errors{0};
  std::string firstError;

  void error(const std::string& what) {
    // The atomic increment returns the old count, so exactly one thread sees 0 and stores its
    // message; later failures only raise the count. Main reads the message after joining the
    // threads.
    if (errors++ == 0) {
      std::lock_guard<std::mutex> hold(mutex);
      firstError = what;
    }
  }
};

// Signs in with a mobile number and the digest from the settings. An empty string stands for
// failure, whether there was no reply, a status other than 200 or no token in the body.
std::string loadToken(const LoadSettings& s, const char* mobile) {
  httplib::Client client("127.0.0.1", s.port);
  auto res = client.Post("/oauth/token", httplib::Params{{"grant_type", "mobile"},
                                                         {"client_id", s.clientId},
                                                         {"client_secret", s.clientSecret},
                                                         {"mobile", mobile},
                                                         {"password", s.passwordDigest}});
  if (!res || res->status != 200) return "";
  const std::string& body = res->body;
  size_t at = body.find("\"access_token\":\"");
  if (at == std::string::npos) return "";
  // The marker just found is 16 characters long, quotes and colon included, so this moves to the
  // first character of the token. The marker has to match exactly: a space after the colon in the
  // JSON would hide the token.
  at += 16;
  return body.substr(at, body.find('"', at) - at);
}

// Post ids of the service's most liked timeline, to read and write against.
std::vector<std::string> loadPosts(const LoadSettings& s) {
  httplib::Client client("127.0.0.1", s.port);
  auto res = client.Get("/api/v2/timeline/topfaved?count=100");
  std::vector<std::string> ids;
  if (!res) return ids;
  const std::string& body = res->body;
  // Scans the text instead of parsing the JSON: each hit is a post object whose first field is its
  // id. Skipping the 14 characters of the marker lands on the id and also moves the next search
  // past this hit, so the loop ends.
  for (size_t at = 0; (at = body.find("\"post\":{\"id\":\"", at)) != std::string::npos;) {
    at += 14;
    ids.push_back(body.substr(at, body.find('"', at) - at));
  }
  return ids;
}

// One kept-alive client: 4 reads to 1 write, chosen at random.
void loadClient(const LoadSettings& s, const std::string& token, const std::vector<std::string>& posts, int index,
                LoadClock::time_point end, LoadResults& results) {
  httplib::Client client("127.0.0.1", s.port);
  client.set_keep_alive(true);
  // A reply that stalls for 10 seconds comes back as a failed result and is counted as an error,
  // not as a long latency.
  client.set_read_timeout(10);
  httplib::Headers headers = {{"Authorization", "Bearer " + token}, {"Device-Id", "load-" + std::to_string(index)}};
  // The seed depends only on the index, so clients differ from each other while each one draws the
  // same sequence of posts and kinds on every run.
  std::mt19937 random(static_cast<unsigned>(index) * 7919u + 1);
  // Latencies stay in a vector of the thread's own until the end, so clients don't contend for the
  // shared lock while they are being timed.
  std::vector<double> mine;
  // The time is checked between requests only, so a request begun just before the end is still
  // finished and counted.
  while (LoadClock::now() < end) {
    // The remainder needs a list that isn't empty; main stops before starting threads when no post
    // was read.
    const std::string& post = posts[random() % posts.size()];
    // Kinds 0 to 7 read and 8 and 9 write, which gives the 4 to 1 mix: 3 in 10 ask the timeline, 2
    // a post, 2 its comments, 1 the most liked, 1 adds or removes a favour and 1 posts a count.
    int kind = static_cast<int>(random() % 10);
    auto start = LoadClock::now();
    httplib::Result res = [&] {
      if (kind < 3) return client.Get("/api/v2/timeline?count=20", headers);
      if (kind < 5) return client.Get(("/api/v2/post?post=" + post).c_str(), headers);
      if (kind < 7) return client.Get(("/api/v2/comments?post=" + post + "&count=20").c_str(), headers);
      if (kind < 8) return client.Get("/api/v2/timeline/topfaved?count=20", headers);
      if (kind < 9) {
        return client.Post(random() % 2 ? "/api/v1/favor" : "/api/v1/favor/delete", headers,
                           httplib::Params{{"post", post}});
      }
      return client.Post("/api/v1/post/count", headers, httplib::Params{{"post", post}});
    }();
    double ms = std::chrono::duration<double, std::milli>(LoadClock::now() - start).count();
    if (!res) {
      results.error("no reply: " + httplib::to_string(res.error()));
    } else if (res->status != 200 || res->body.find("\"status\":200") == std::string::npos) {
      results.error("status " + std::to_string(res->status) + ": " + res->body.substr(0, 200));
    } else {
      mine.push_back(ms);
    }
  }
  std::lock_guard<std::mutex> hold(results.mutex);
  results.millis.insert(results.millis.end(), mine.begin(), mine.end());
}

// A reader of the constants, the read that touches nothing: its latency is measured.
void loadConstantsReader(const LoadSettings& s, LoadClock::time_point end, LoadResults& results) {
  httplib::Client client("127.0.0.1", s.port);
  client.set_keep_alive(true);
  client.set_read_timeout(10);
  std::vector<double> mine;
  while (LoadClock::now() < end) {
    auto start = LoadClock::now();
    httplib::Result res = client.Get("/api/v1/extra/constants");
    double ms = std::chrono::duration<double, std::milli>(LoadClock::now() - start).count();
    if (!res) {
      results.error("no reply: " + httplib::to_string(res.error()));
    } else if (res->status != 200 || res->body.find("\"status\":200") == std::string::npos) {
      results.error("status " + std::to_string(res->status) + ": " + res->body.substr(0, 200));
    } else {
      mine.push_back(ms);
    }
  }
  std::lock_guard<std::mutex> hold(results.mutex);
  results.millis.insert(results.millis.end(), mine.begin(), mine.end());
}

// A client posting voice comments in a loop; its own latency is not measured.
void loadVoicePoster(const LoadSettings& s, const std::string& token, const std::vector<std::string>& posts,
                     const std::string& voice, const std::string& voiceName, int index, LoadClock::time_point end,
                     LoadResults& results, std::atomic<long>& posted) {
  httplib::Client client("127.0.0.1", s.port);
  client.set_keep_alive(true);
  // Longer than the readers' 10 seconds, because the reply to a voice comment waits for the media
  // programs.
  client.set_read_timeout(60);
  httplib::Headers headers = {{"Authorization", "Bearer " + token}, {"Device-Id", "voice-" + std::to_string(index)}};
  std::mt19937 random(static_cast<unsigned>(index) * 104729u + 7);
  while (LoadClock::now() < end) {
    const std::string& post = posts[random() % posts.size()];
    httplib::MultipartFormDataItems parts = {
        {"post", post, "", ""}, {"type", "audio", "", ""}, {"audio", voice, voiceName, ""}};
    httplib::Result res = client.Post("/api/v1/comments", headers, parts);
    if (!res) {
      results.error("voice comment: no reply: " + httplib::to_string(res.error()));
    } else if (res->status != 200 || res->body.find("\"status\":200") == std::string::npos) {
      results.error("voice comment: status " + std::to_string(res->status) + ": " + res->body.substr(0, 200));
    } else {
      ++posted;
    }
  }
}

// The sound of the first post the timeline names, for the posters.
std::string loadFirstVoice(const LoadSettings& s) {
  httplib::Client client("127.0.0.1", s.port);
  auto res = client.Get("/api/v2/timeline/topfaved?count=1");
  if (!res) return "";
  const std::string& body = res->body;
  size_t at = body.find("/audio/");
  if (at == std::string::npos) return "";
  // Keeps the part from "/audio/" to the closing quote, so a scheme and host before it in the JSON
  // are dropped and the sound is asked from the service under test.
  std::string target = body.substr(at, body.find('"', at) - at);
  auto sound = client.Get(target.c_str());
  return sound && sound->status == 200 ? sound->body : "";
}

// A slow client: a request's head a byte every second, a new connection when the service ends one.
void loadSlowClient(const LoadSettings& s, LoadClock::time_point end) {
  const std::string head = "GET /api/v2/timeline/topfaved HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
  while (LoadClock::now() < end) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(s.port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      continue;
    }
    // The blank line that ends a head is never sent: after the fixed start each further byte is an
    // "x" in the last header's value. The head thus stays partial until the service closes the
    // connection or the time is up.
    for (size_t i = 0; LoadClock::now() < end; ++i) {
      char byte = i < head.size() ? head[i] : 'x';
      // MSG_NOSIGNAL makes a send to a closed connection return an error; without it SIGPIPE would
      // end the whole program. The failure leads to a new connection.
      if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ::close(fd);
  }
}

int loadUsage() {
  std::fputs(
      "usage: ruxi-devserver-load --port N --client-secret S [--client-id ID] [--clients N]\n"
      "                           [--seconds N] [--slow N] [--p99-limit MS]\n"
      "                           [--voice-posters N [--voice-file PATH]]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  LoadSettings s;
  // Arguments are taken in pairs, a key and its value. Numbers that can't be read become 0, which
  // the clamps raise to their lower bound: "--clients abc" gives 1 client, "--slow abc" none.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i], value = argv[i + 1];
    if (key == "--port") {
      s.port = std::atoi(value.c_str());
    } else if (key == "--clients") {
      s.clients = std::clamp(std::atoi(value.c_str()), 1, 2000);
    } else if (key == "--seconds") {
      s.seconds = std::clamp(std::atoi(value.c_str()), 1, 3600);
    } else if (key == "--slow") {
      s.slow = std::clamp(std::atoi(value.c_str()), 0, 100);
    } else if (key == "--p99-limit") {
      s.p99LimitMs = std::atof(value.c_str());
    } else if (key == "--voice-posters") {
      s.voicePosters = std::clamp(std::atoi(value.c_str()), 0, 64);
    } else if (key == "--voice-file") {
      s.voiceFile = value;
    } else if (key == "--client-id") {
      s.clientId = value;
    } else if (key == "--client-secret") {
      s.clientSecret = value;
    } else {
      return loadUsage();
    }
  }
  if (s.port <= 0 || s.clientSecret.empty()) return loadUsage();
  // Two accounts, shared out by the parity of a client's index, so many clients act for the same
  // user at once.
  std::string tokens[] = {loadToken(s, "13800000001"), loadToken(s, "13800000002")};
  std::vector<std::string> posts = loadPosts(s);
  if (tokens[0].empty() || tokens[1].empty() || posts.empty()) {
    std::fprintf(stderr, "ruxi-devserver-load: cannot sign in or read posts on port %d\n", s.port);
    return 1;
  }
  std::string voice, voiceName = "voice.mp3";
  if (s.voicePosters > 0) {
    if (!s.voiceFile.empty()) {
      std::ifstream in(s.voiceFile, std::ios::binary);
      voice.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      // Keeps the extension of the file, so "/tmp/a.wav" is posted as "voice.wav". With no dot,
      // rfind gives npos, min turns it into the length and the name is plain "voice"; substr would
      // throw on npos itself.
      voiceName = "voice" + s.voiceFile.substr(std::min(s.voiceFile.size(), s.voiceFile.rfind('.')));
    } else {
      voice = loadFirstVoice(s);
    }
    if (voice.empty()) {
      std::fprintf(stderr, "ruxi-devserver-load: no voice to post\n");
      return 1;
    }
  }
  LoadResults results;
  std::atomic<long> posted{0};
  // One end time for all the threads, fixed before the first starts, so those started later run
  // slightly shorter.
  auto end = LoadClock::now() + std::chrono::seconds(s.seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < s.slow; ++i) threads.emplace_back(loadSlowClient, std::cref(s), end);
  for (int i = 0; i < s.voicePosters; ++i) {
    // std::thread copies its arguments unless they are wrapped, and the results hold a mutex and
    // can't be copied. The references point to locals of main, which stay alive because main joins
    // every thread before it returns.
    threads.emplace_back(loadVoicePoster, std::cref(s), std::cref(tokens[i % 2]), std::cref(posts), std::cref(voice),
                         std::cref(voiceName), i, end, std::ref(results), std::ref(posted));
  }
  for (int i = 0; i < s.clients; ++i) {
    if (s.voicePosters > 0) {
      threads.emplace_back(loadConstantsReader, std::cref(s), end, std::ref(results));
    } else {
      threads.emplace_back(loadClient, std::cref(s), std::cref(tokens[i % 2]), std::cref(posts), i, end,
                           std::ref(results));
    }
  }
  // After the joins no thread writes to the results, so the code below reads and sorts them
  // without the lock.
  for (auto& t : threads) t.join();
  if (s.voicePosters > 0) {
    std::printf("%d voice posters: %ld voice comments (%.1f/s); the readers ask v1/extra/constants\n", s.voicePosters,
                posted.load(), posted.load() / static_cast<double>(s.seconds));
  }
  std::vector<double>& ms = results.millis;
  std::sort(ms.begin(), ms.end());
  // The sample at rank q of the sorted latencies, without interpolation: with 250 samples, p99 is
  // index 247 (247.5 cut down), the 248th smallest. The min keeps the index inside the vector.
  auto at = [&](double q) {
    return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  std::printf(
      "%d clients, %d slow, %d s: %zu requests (%.0f/s), %ld errors; latency p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
      s.clients, s.slow, s.seconds, ms.size(), ms.size() / static_cast<double>(s.seconds), results.errors.load(),
      at(0.5), at(0.99), ms.empty() ? 0.0 : ms.back());
  if (results.errors > 0) std::printf("first error: %s\n", results.firstError.c_str());
  // A run without a single good reply must fail on its own account: the percentile of no samples
  // is 0 and would pass the limit. Errors of the voice posters fail the run as well.
  bool ok = results.errors == 0 && !ms.empty() && at(0.99) < s.p99LimitMs;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
