// ruxi-devserver: the local stand-in of the product API with demo content.
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Front.h"

namespace {

using devserver::Options;

// Turns the command line into Options, prepares a data folder and its SQLite database, and serves
// them on a plain HTTP listener and, when a TLS port is given, an HTTPS one. The order in main
// matters: the database opens only after a reset has emptied the folder, both ports are bound
// before the signal handlers are set, and the port file is written once the ports are known. The
// main thread runs the plain listener and a second thread the TLS one, both with handlers mounted
// from the same Api. A signal stops both listeners through the global pointers, and main then
// joins the TLS thread and returns.
const char* kDevServerUsage =
    "usage: ruxi-devserver [options]\n"
    "\n"
    "The local stand-in of the product API: both request families under /api/, the\n"
    "token endpoint /oauth/token, pictures under /img/ and sounds under /audio/,\n"
    "with demo content seeded at first start into its data folder.\n"
    "\n"
    "  --data DIR         data folder (default $XDG_DATA_HOME/ruxi/devserver, else\n"
    "                     ~/.local/share/ruxi/devserver); kept between runs\n"
    "  --port N           plain HTTP port on 127.0.0.1 (default 8317; 0 = a free port)\n"
    "  --tls-port N       also serve HTTPS on this port (0 = a free port); the\n"
    "                     self-signed certificate made at first start is\n"
    "                     DATA/tls/ca.der, the anchor the client needs\n"
    "  --seed N           seed of the demo content (default 20261214)\n"
    "  --people N         people of the demo (default 40)\n"
    "  --posts N          posts of the demo (default 200)\n"
    "  --reset            throw the content away and seed anew (the certificate stays)\n"
    "  --seed-only        seed the data folder (and make the certificate), then end\n"
    "                     without serving: a copy of the folder serves without seeding\n"
    "  --port-file FILE   once listening, write \"http PORT\" and \"https PORT\" lines there\n"
    "  --quiet            do not log requests\n"
    "  --workers N        threads answering requests (default: the cores it may run on, at least 4)\n"
    "  --media-workers N  media checks and conversions (ffprobe, ffmpeg) run at once, apart from the\n"
    "                     request workers (default: half the cores it may run on, at least 1)\n"
    "  --head-timeout MS  time a request's head may take to arrive (default 10000)\n"
    "  --idle-timeout MS  time a kept-alive connection may wait for a request (default 5000)\n"
    "  --picture-cache MB room for the scaled pictures kept under DATA/cache (default 256);\n"
    "                     the pictures asked least recently go first\n"
    "  --exit-with-parent[=PID]\n"
    "                     end when the process that started this one ends (PID:\n"
    "                     that process, else the parent at start); for scripts\n"
    "                     and tests, so a crashed caller leaves no service behind\n"
    "  --help             this text\n"
    "\n"
    "The OAuth client id and secret the service accepts are RUXI_OAUTH_CLIENT_ID and\n"
    "RUXI_OAUTH_CLIENT_SECRET when set, else the client's built-in values.\n"
    "Demo sign-in: mobile 13800000001 or 13800000002, password ruxi2026.\n"
    "Run with the client: scripts/run (starts this service and points the client at it).\n";

// The client's built-in OAuth client secret (a setting on both sides).
const char* kDevServerBuiltInSecret = "7dbfbf670e4d47572d77166e08855aabe1ac";

// Set by the signal handler and read by main just before it starts to listen, so a signal that
// came earlier still counts.
std::atomic<bool> gDevServerStopping{false};
// Neither pointer owns its server: main's locals do. Both stay null until main has bound the
// ports, and the TLS one stays null when no TLS port was given.
httplib::Server* gDevServerPlain = nullptr;
httplib::Server* gDevServerTls = nullptr;

// Calling stop makes the blocked listen calls return, which lets main go on to its ending steps.
// The flag is set first, for a main that has not yet begun to listen.
void onDevServerSignal(int) {
  gDevServerStopping = true;
  if (gDevServerPlain) gDevServerPlain->stop();
  if (gDevServerTls) gDevServerTls->stop();
}

// The self-signed certificate of the HTTPS listener, made once per data folder:
// for 127.0.0.1 and localhost, usable as its own anchor.
bool ensureCertificate(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  // All three files must be there. If one is missing, key and certificate are both made anew, and
  // clients that took the old ca.der as their anchor need the new one.
  if (std::filesystem::exists(dir / "cert.pem", ec) && std::filesystem::exists(dir / "key.pem", ec) &&
      std::filesystem::exists(dir / "ca.der", ec)) {
    return true;
  }
  std::filesystem::create_directories(dir, ec);
  // The folder is closed to other users before openssl writes the key into it, so the key is out
  // of their reach even before its own permissions are narrowed below.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  // The first command makes the key and certificate as PEM, which the server loads; the second
  // runs only if that worked and writes the same certificate as DER for clients.
  bool ok =
      devserver::runProgram({"openssl",
                             "req",
                             "-x509",
                             "-newkey",
                             "ec",
                             "-pkeyopt",
                             "ec_paramgen_curve:prime256v1",
                             "-nodes",
                             "-days",
                             "3650",
                             "-subj",
                             "/CN=ruxi devserver",
                             "-addext",
                             "subjectAltName=IP:127.0.0.1,DNS:localhost",
                             "-addext",
                             "basicConstraints=critical,CA:TRUE",
                             "-addext",
                             "keyUsage=critical,digitalSignature,keyCertSign",
                             "-addext",
                             "extendedKeyUsage=serverAuth",
                             "-keyout",
                             key,
                             "-out",
                             cert}) &&
      devserver::runProgram({"openssl", "x509", "-in", cert, "-outform", "DER", "-out", (dir / "ca.der").string()});
  if (!ok) {
    if (error) *error = "cannot make the TLS certificate with openssl";
    return false;
  }
  std::filesystem::permissions(key, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  return true;
}

// An XDG_DATA_HOME or HOME that is set but empty counts as unset. With neither, the path starts at
// ".", so the data lands under the working directory.
std::filesystem::path defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "ruxi" / "devserver";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "ruxi" / "devserver";
}

// Takes a whole decimal number within lo and hi, both included, and leaves *out alone on failure.
bool parseNumber(const char* text, long long lo, long long hi, long long* out) {
  char* end = nullptr;
  // strtoll reports overflow only through errno and never clears it, so an old value would make a
  // good number fail.
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  // "80x" fails because end stops at the x, and an empty text because end never moves from its
  // start.
  if (errno || !end || *end || end == text || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Ties the service's life to its parent's: the kernel sends SIGTERM when the
// parent ends, and a parent that ended before this was set is seen at once
// (this process was handed to another one). Answers false when it is gone.
bool followParent(pid_t expected) {
  // The order closes a gap: a parent that ends after this call causes the signal, and one that
  // ended before it shows as a changed parent id on the next line. Asking for the id first would
  // miss a parent ending between the two.
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return false;
  return ::getppid() == expected;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, while the parent is most likely still the one that started this.
  const pid_t parentAtStart = ::getppid();
  // SQLite's count of its memory in use takes one process-wide lock on every
  // allocation, which every worker's queries then wait on; the service never reads it.
  // (Set before SQLite starts, while this is the only thread.)
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  pid_t parentToFollow = 0;
  bool seedOnly = false;
  Options options;
  options.dataDir = defaultDataDir();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Reads the number after the current option and moves i past it, so call it once per option. A
    // missing, malformed or out-of-range number ends the program with status 2.
    auto value = [&](long long lo, long long hi) -> long long {
      long long v = 0;
      if (i + 1 >= argc || !parseNumber(argv[i + 1], lo, hi, &v)) {
        std::fprintf(stderr, "ruxi-devserver: %s needs a number from %lld to %lld\n", arg.c_str(), lo, hi);
        std::exit(2);
      }
      ++i;
      return v;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kDevServerUsage, stdout);
      return 0;
    } else if (arg == "--data" && i + 1 < argc) {
      // When "--data" is the last argument it has no value, the condition above fails and it ends
      // up reported as an unknown option.
      options.dataDir = argv[++i];
    } else if (arg == "--port") {
      options.port = static_cast<int>(value(0, 65535));
    } else if (arg == "--tls-port") {
      options.tlsPort = static_cast<int>(value(0, 65535));
    } else if (arg == "--seed") {
      options.seed = static_cast<uint64_t>(value(0, INT64_MAX));
    } else if (arg == "--people") {
      options.people = static_cast<int>(value(3, 1000));
    } else if (arg == "--posts") {
      options.posts = static_cast<int>(value(1, 5000));
    } else if (arg == "--reset") {
      options.reset = true;
    } else if (arg == "--seed-only") {
      seedOnly = true;
    } else if (arg == "--port-file" && i + 1 < argc) {
      options.portFile = argv[++i];
    } else if (arg == "--workers") {
      options.workers = static_cast<int>(value(1, 256));
    } else if (arg == "--media-workers") {
      options.mediaWorkers = static_cast<int>(value(1, 64));
    } else if (arg == "--head-timeout") {
      options.headMillis = static_cast<int>(value(50, 600000));
    } else if (arg == "--idle-timeout") {
      options.idleMillis = static_cast<int>(value(50, 600000));
    } else if (arg == "--picture-cache") {
      // Megabytes become bytes by the shift: 256 gives 268435456. The largest accepted value,
      // 1048576, gives 2 to the power 40, which needs a 64-bit type.
      options.pictureCacheBytes = value(1, 1 << 20) << 20;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--exit-with-parent") {
      // Uses the id noted at the top of main, so a parent that ended while the options were read
      // is still noticed.
      parentToFollow = parentAtStart;
    } else if (arg.rfind("--exit-with-parent=", 0) == 0) {
      long long pid = 0;
      if (!parseNumber(arg.c_str() + std::strlen("--exit-with-parent="), 1, INT32_MAX, &pid)) {
        std::fprintf(stderr, "ruxi-devserver: --exit-with-parent= needs a process id\n");
        return 2;
      }
      // The process named here has to be the direct parent, since followParent compares it with
      // getppid.
      parentToFollow = static_cast<pid_t>(pid);
    } else {
      std::fprintf(stderr, "ruxi-devserver: unknown option %s\n\n%s", arg.c_str(), kDevServerUsage);
      return 2;
    }
  }
  // Checked before the data folder is touched, so a service whose caller is gone neither resets
  // nor seeds anything. This counts as a normal end, status 0.
  if (parentToFollow > 0 && !followParent(parentToFollow)) {
    std::fprintf(stderr, "ruxi-devserver: the process that started it is gone; not serving\n");
    return 0;
  }
  const char* id = std::getenv("RUXI_OAUTH_CLIENT_ID");
  const char* secret = std::getenv("RUXI_OAUTH_CLIENT_SECRET");
  // An empty variable is treated like an unset one, so the accepted client id and secret are never
  // empty.
  options.clientId = id && *id ? id : "ruxiios2fm";
  options.clientSecret = secret && *secret ? secret : kDevServerBuiltInSecret;

  // Many clients may keep connections open at once: as many files as the system lets this process have.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    // A process may raise its soft limit up to the hard one without privileges. If that fails, the
    // service goes on with the limit it had.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  std::error_code ec;
  if (options.reset) {
    // The content goes; the certificate (which clients may already trust) stays.
    for (const char* name :
         {"devserver.sqlite", "devserver.sqlite-wal", "devserver.sqlite-shm", "media", "uploads", "cache"}) {
      // The "-wal" and "-shm" files are parts of the SQLite database and must go with it. Names
      // that do not exist are no error for remove_all.
      std::filesystem::remove_all(options.dataDir / name, ec);
    }
  }
  // Success clears ec, so the check below sees only this call's result and not one left by the
  // removals above.
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "ruxi-devserver: cannot make %s: %s\n", options.dataDir.c_str(), ec.message().c_str());
    return 1;
  }
  std::string error;
  // A negative tlsPort means no HTTPS; 0 already asks for it, on a free port. With "--seed-only"
  // too, the certificate is made only if a TLS port was given.
  if (options.tlsPort >= 0 && !ensureCertificate(options.dataDir / "tls", &error)) {
    std::fprintf(stderr, "ruxi-devserver: %s\n", error.c_str());
    return 1;
  }

  std::unique_ptr<devserver::Db> db;
  // Opening the database, making its schema and seeding report trouble by exception or by a false
  // answer; both end with status 1 before any port is opened.
  try {
    db = std::make_unique<devserver::Db>(options.dataDir / "devserver.sqlite");
    devserver::createSchema(*db);
    auto started = std::chrono::steady_clock::now();
    if (!devserver::seedIfNeeded(*db, options, &error)) {
      std::fprintf(stderr, "ruxi-devserver: seeding failed: %s\n", error.c_str());
      return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (seconds > 0.5) std::fprintf(stderr, "ruxi-devserver: seeded the demo content in %.1f s\n", seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ruxi-devserver: %s\n", e.what());
    return 1;
  }
  if (seedOnly) {
    db.reset();  // closed: the folder holds the whole database
    return 0;
  }

  devserver::setMediaRunners(options.mediaWorkers);
  // Declared after db and before both servers, so on return the servers are destroyed first, then
  // the Api, then the database it was given.
  devserver::Api api(*db, options);
  // Plain HTTP: slow or idle clients wait apart from the workers (Front.h).
  devserver::FrontLimits limits;
  limits.workers = options.workers;
  limits.headMillis = options.headMillis;
  limits.idleMillis = options.idleMillis;
  devserver::FrontServer plain(limits);
  std::unique_ptr<httplib::SSLServer> tls;
  if (options.tlsPort >= 0) {
    tls = std::make_unique<httplib::SSLServer>((options.dataDir / "tls" / "cert.pem").c_str(),
                                               (options.dataDir / "tls" / "key.pem").c_str());
    if (!tls->is_valid()) {
      std::fprintf(stderr, "ruxi-devserver: the TLS certificate in %s cannot be used\n",
                   (options.dataDir / "tls").c_str());
      return 1;
    }
  }
  // Gives both listeners the same routes and limits; isTls tells the Api which one it is mounting
  // on and picks the scheme shown in the log.
  auto setUp = [&](httplib::Server& server, bool isTls) {
    api.mount(server, isTls);
    if (!options.quiet) {
      devserver::logRequests(server, isTls ? "https" : "http", [](const std::string& line) {
        std::fprintf(stderr, "ruxi-devserver: %s\n", line.c_str());
      });
    }
    // The TLS listener answers on the library's own workers: these bound what a slow client holds there.
    server.set_tcp_nodelay(true);
    // These timeouts are set in whole seconds, so milliseconds are rounded down but never below 1:
    // 10000 gives 10, while 50 would give 0 and becomes 1.
    server.set_read_timeout(std::max(1, options.headMillis / 1000));
    server.set_keep_alive_timeout(std::max(1, options.idleMillis / 1000));
    server.set_write_timeout(30);
  };
  setUp(plain, false);
  if (tls) setUp(*tls, true);

  // The library listens with a backlog of 5: a burst of clients connecting at once
  // would wait a second or more for their connections to be tried again. Its
  // socket is noted as it is made and given the system's backlog once bound.
  auto bind = [&](httplib::Server& server, int port) {
    int listening = -1;
    server.set_socket_options([&listening](socket_t sock) {
      // Setting a callback replaces the library's own socket options, so they are applied here by
      // hand.
      httplib::default_socket_options(sock);
      listening = sock;
    });
    // Both ways end in the port number or a negative value. Only the library knows which port it
    // got for 0, so callers must use the returned number and not the option.
    int bound = port == 0 ? server.bind_to_any_port(options.bindHost.c_str())
                          : (server.bind_to_port(options.bindHost.c_str(), port) ? port : -1);
    // Calling listen again on a socket that already listens just changes its backlog.
    if (bound >= 0 && listening >= 0) ::listen(listening, SOMAXCONN);
    return bound;
  };
  int httpPort = bind(plain, options.port);
  int httpsPort = tls ? bind(*tls, options.tlsPort) : -1;
  // httpsPort is also -1 when no TLS was asked for, hence the test of tls. If both ports fail, the
  // message names the plain one.
  if (httpPort < 0 || (tls && httpsPort < 0)) {
    std::fprintf(stderr, "ruxi-devserver: cannot listen on %s port %d%s\n", options.bindHost.c_str(),
                 httpPort < 0 ? options.port : options.tlsPort, " (in use?)");
    return 1;
  }

  // The pointers are filled before the handlers are installed, so a signal handled from then on
  // finds the servers.
  gDevServerPlain = &plain;
  gDevServerTls = tls.get();
  struct sigaction action {};
  action.sa_handler = onDevServerSignal;
  sigaction(SIGINT, &action, nullptr);
  // This is also the signal the kernel sends when a followed parent ends. Until here it has its
  // default effect and ends the process at once.
  sigaction(SIGTERM, &action, nullptr);
  // Writing to a connection the client has closed would otherwise end the whole process; now the
  // write just fails.
  signal(SIGPIPE, SIG_IGN);

  std::thread tlsThread;
  // listen_after_bind blocks until the server is stopped, so the TLS listener needs a thread of
  // its own while main runs the plain one.
  if (tls) tlsThread = std::thread([&] { tls->listen_after_bind(); });
  if (!options.portFile.empty()) {
    std::filesystem::path file = options.portFile;
    std::filesystem::path temp = file;
    // Written under a temporary name and then renamed in the same folder, so a script waiting for
    // the file never reads half of it. The inner block closes the stream, and so flushes it,
    // before the rename.
    temp += ".tmp";
    {
      std::ofstream out(temp);
      // Holds the port really bound, so a caller that passed "--port 0" learns it here, as in
      // "http 40123".
      out << "http " << httpPort << "\n";
      if (tls) out << "https " << httpsPort << "\n";
    }
    std::filesystem::rename(temp, file, ec);
  }
  std::fprintf(stderr, "ruxi-devserver: serving %s on http://%s:%d", options.dataDir.c_str(), options.bindHost.c_str(),
               httpPort);
  if (tls) std::fprintf(stderr, " and https://%s:%d", options.bindHost.c_str(), httpsPort);
  std::fprintf(stderr, "\n");
  if (!gDevServerStopping) plain.listen_after_bind();
  if (tls) {
    // Reached however the plain listener ended, so TLS does not go on serving alone. The join must
    // follow, as destroying a thread that is still joinable ends the program through
    // std::terminate.
    tls->stop();
    tlsThread.join();
  }
  return 0;
}
