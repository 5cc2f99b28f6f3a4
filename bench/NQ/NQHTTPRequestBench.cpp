// The HTTP client on loopback, each case beside the curl CLI on the same
// server:
// - 1000 small GETs through the shared queue, with keep-alive (connections
//   reused) and without (every request on a new connection); curl fetches the
//   same 1000 URLs in one run (reusing its connection) or with
//   "Connection: close";
// - a 50 MB download to a file, plain and gzip (inflated on arrival), against
//   curl -o and curl --compressed -o. The peak resident memory the client adds
//   is reported: file downloads stream through a fixed buffer, so it stays
//   flat whatever the size.
// - 200 MB of zeros, gzip-encoded (about 200 KB on the wire), downloaded to a
//   file, inflated at the end (the default) and on arrival, against
//   curl --compressed -o. The client reports how much its peak resident memory
//   grew; curl (a child process) reports its whole peak, read from wait4's
//   resource usage. Inflating in bounded pieces keeps the client flat however
//   far the body expands.
// Counters: connections the server accepted, MB/s, peak RSS growth (MB).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/ProxySettings.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

using testsupport::ScriptedServer;

namespace {

constexpr int kSmallRequests = 1000;
constexpr size_t kLargeSize = 50u * 1024 * 1024;

// Peak resident memory (VmHWM) in bytes.
long peakRSS() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}
long currentRSS() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}
// Starts a new peak measurement from the current size.
void resetPeakRSS() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The large bodies live on disk and are served from there in chunks, so the
// server adds nothing to the process's memory.
struct LargeFiles {
  testsupport::TempDir dir;
  std::string plain = dir.file("plain.bin");
  std::string gzip = dir.file("text.gz");
  size_t gzipSize = 0;
  LargeFiles() {
    std::mt19937 random(42);
    std::vector<char> chunk(1 << 20);
    std::ofstream out(plain, std::ios::binary);
    for (size_t done = 0; done < kLargeSize; done += chunk.size()) {
      for (auto& c : chunk) c = static_cast<char>(random());
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    out.close();
    gzFile gz = gzopen(gzip.c_str(), "wb");
    std::string line;
    for (size_t done = 0; done < kLargeSize;) {
      line = fnd::format("%lu the quick brown fox jumps over the lazy dog\n", static_cast<unsigned long>(done));
      gzwrite(gz, line.data(), static_cast<unsigned>(line.size()));
      done += line.size();
    }
    gzclose(gz);
    gzipSize = fnd::FileManager::attributes(gzip)->size;
  }
};

LargeFiles& largeFiles() {
  static LargeFiles* files = new LargeFiles();
  return *files;
}

void sendFile(ScriptedServer::Connection& c, const std::string& path, size_t size, const std::string& extra) {
  c.send(fnd::format("HTTP/1.1 200 OK\r\nContent-Length: %lu\r\n%@\r\n", static_cast<unsigned long>(size), extra));
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(256 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.gcount() > 0 && !c.send(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())))) return;
  }
}

constexpr size_t kZerosSize = 200u * 1024 * 1024;

// gzip of kZerosSize zero bytes, made once.
const std::string& gzippedZeros() {
  static const std::string* packed = [] {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> zeros(1 << 20, 0);
    auto* out = new std::string();
    std::vector<unsigned char> buffer(1 << 16);
    for (size_t done = 0; done <= kZerosSize; done += zeros.size()) {
      const bool last = done == kZerosSize;
      zs.next_in = zeros.data();
      zs.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
      do {
        zs.next_out = buffer.data();
        zs.avail_out = static_cast<uInt>(buffer.size());
        deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
        out->append(reinterpret_cast<char*>(buffer.data()), buffer.size() - zs.avail_out);
      } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
  }();
  return *packed;
}

// Runs a command (argv[0] found on PATH) and answers its exit status and its
// peak resident memory in bytes, from the kernel's account of the child.
int runMeasured(const std::vector<std::string>& args, long* peakBytes) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  *peakBytes = usage.ru_maxrss * 1024;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<ScriptedServer> makeServer() {
  return std::make_unique<ScriptedServer>([](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
    if (r.target == "/large") {
      sendFile(c, largeFiles().plain, kLargeSize, "");
    } else if (r.target == "/large.gz") {
      sendFile(c, largeFiles().gzip, largeFiles().gzipSize, "Content-Encoding: gzip\r\n");
    } else if (r.target == "/zeros.gz") {
      c.respond(200, gzippedZeros(), {{"Content-Encoding", "gzip"}});
    } else {
      bool close = r.header("Connection") == "close";
      c.respond(200, "{\"meta\":{\"status\":200},\"response\":{}}",
                close ? ScriptedServer::Fields{{"Connection", "close"}} : ScriptedServer::Fields{});
      if (close) c.close();
    }
  });
}

struct Environment {
  testsupport::TempAppHome home;
  Environment() { net::setSystemProxySettingsForTesting(net::SystemProxySettings{}); }
};

void runSmallGETs(benchmark::State& state, bool keepAlive) {
  Environment env;
  auto server = makeServer();
  for (auto _ : state) {
    std::vector<NQHTTPRequestRef> requests;
    requests.reserve(kSmallRequests);
    for (int i = 0; i < kSmallRequests; ++i) {
      auto u = fnd::URL::parse(server->url(fnd::format("/small/%d", i)));
      auto r = NQHTTPRequest::requestWithURL(*u);
      r->setShouldAttemptPersistentConnection(keepAlive);
      if (!keepAlive) r->addRequestHeaderValue("Connection", "close");
      r->startAsynchronous();
      requests.push_back(r);
    }
    size_t next = 0;
    fnd::RunLoop::main().runUntil(
        [&] {
          while (next < requests.size() && requests[next]->isFinished()) ++next;
          return next == requests.size();
        },
        600);
    for (auto& r : requests) {
      if (r->error() || r->responseStatusCode() != 200) state.SkipWithError("a request failed");
    }
  }
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(kSmallRequests) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["connections"] = server->connectionsAccepted() / static_cast<double>(state.iterations());
}

void runCurlSmallGETs(benchmark::State& state, bool keepAlive) {
  auto server = makeServer();
  testsupport::TempDir dir;
  // One curl run fetching the 1000 URLs in turn (it reuses its connection unless told otherwise).
  std::string config = dir.file("urls.txt");
  {
    std::ofstream out(config);
    for (int i = 0; i < kSmallRequests; ++i) {
      out << "url = \"" << server->url(fnd::format("/small/%d", i)) << "\"\noutput = \"/dev/null\"\n";
    }
  }
  std::string command =
      fnd::format("curl -s --noproxy '*' %@ -K %@", keepAlive ? "" : "-H 'Connection: close'", config);
  for (auto _ : state) {
    if (testsupport::runCommand(command) != 0) state.SkipWithError("curl failed");
  }
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(kSmallRequests) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["connections"] = server->connectionsAccepted() / static_cast<double>(state.iterations());
}

void runLargeDownload(benchmark::State& state, bool gzip) {
  Environment env;
  largeFiles();
  auto server = makeServer();
  testsupport::TempDir dir;
  long growth = 0;
  for (auto _ : state) {
    auto r = NQHTTPRequest::requestWithURL(*fnd::URL::parse(server->url(gzip ? "/large.gz" : "/large")));
    r->setDownloadDestinationPath(dir.file("out.bin"));
    r->setShouldWaitToInflateCompressedResponses(false);
    r->setTimeOutSeconds(120);
    const long before = currentRSS();
    resetPeakRSS();
    r->startAsynchronous();
    fnd::RunLoop::main().runUntil([&] { return r->isFinished(); }, 600);
    growth = std::max(growth, peakRSS() - before);
    if (r->error()) state.SkipWithError("the download failed");
    if (fnd::FileManager::attributes(dir.file("out.bin"))->size < kLargeSize) state.SkipWithError("short file");
  }
  state.SetBytesProcessed(static_cast<int64_t>(kLargeSize) * state.iterations());
  state.counters["peak_rss_growth_MB"] = static_cast<double>(growth) / (1024 * 1024);
}

void runCurlLargeDownload(benchmark::State& state, bool gzip) {
  largeFiles();
  auto server = makeServer();
  testsupport::TempDir dir;
  std::string command = fnd::format("curl -s --noproxy '*' %@ -o %@ '%@'", gzip ? "--compressed" : "",
                                    dir.file("out.bin"), server->url(gzip ? "/large.gz" : "/large"));
  for (auto _ : state) {
    if (testsupport::runCommand(command) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(kLargeSize) * state.iterations());
}

void runZerosDownload(benchmark::State& state, bool waitToInflate) {
  Environment env;
  gzippedZeros();
  auto server = makeServer();
  testsupport::TempDir dir;
  long growth = 0;
  for (auto _ : state) {
    auto r = NQHTTPRequest::requestWithURL(*fnd::URL::parse(server->url("/zeros.gz")));
    r->setDownloadDestinationPath(dir.file("zeros.bin"));
    r->setShouldWaitToInflateCompressedResponses(waitToInflate);
    r->setTimeOutSeconds(120);
    const long before = currentRSS();
    resetPeakRSS();
    r->startAsynchronous();
    fnd::RunLoop::main().runUntil([&] { return r->isFinished(); }, 600);
    growth = std::max(growth, peakRSS() - before);
    if (r->error()) state.SkipWithError("the download failed");
    if (fnd::FileManager::attributes(dir.file("zeros.bin"))->size != kZerosSize) state.SkipWithError("wrong size");
  }
  state.SetBytesProcessed(static_cast<int64_t>(kZerosSize) * state.iterations());
  state.counters["peak_rss_growth_MB"] = static_cast<double>(growth) / (1024 * 1024);
}

void runCurlZerosDownload(benchmark::State& state) {
  gzippedZeros();
  auto server = makeServer();
  testsupport::TempDir dir;
  long peak = 0;
  for (auto _ : state) {
    long p = 0;
    int status = runMeasured(
        {"curl", "-s", "--noproxy", "*", "--compressed", "-o", dir.file("zeros.bin"), server->url("/zeros.gz")}, &p);
    if (status != 0) state.SkipWithError("curl failed");
    peak = std::max(peak, p);
    if (fnd::FileManager::attributes(dir.file("zeros.bin"))->size != kZerosSize) state.SkipWithError("wrong size");
  }
  state.SetBytesProcessed(static_cast<int64_t>(kZerosSize) * state.iterations());
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / (1024 * 1024);
}

}  // namespace

BENCHMARK_CAPTURE(runZerosDownload, NQ_200MB_zeros_gzip_inflated_at_end, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(runZerosDownload, NQ_200MB_zeros_gzip_inflated_on_arrival, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(runCurlZerosDownload)
    ->Name("curl_200MB_zeros_gzip")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(runSmallGETs, NQ_keepAlive, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(runCurlSmallGETs, curl_keepAlive, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(runSmallGETs, NQ_newConnections, false)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(runCurlSmallGETs, curl_newConnections, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(runLargeDownload, NQ_50MB_plain, false)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(runCurlLargeDownload, curl_50MB_plain, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(runLargeDownload, NQ_50MB_gzip, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(runCurlLargeDownload, curl_50MB_gzip, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
