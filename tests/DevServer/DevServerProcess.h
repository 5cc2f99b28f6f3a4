// The local service as a child process for a suite: a temporary data folder, a
// small seed, free loopback ports for HTTP and HTTPS; stopped and removed at the end.
//
// Seeding (pictures scaled and written, every post's voice spoken and encoded)
// is most of a start, so the folder is a copy of one seeded once for the same
// numbers by this build of the program (beside it, in seeds/; the first suite
// that needs it seeds it while the others wait for that one seeding).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace devservertest {

class DevServerProcess {
 public:
  // More of a run: options of the program, and variables of its environment
  // ("NAME=value", replacing the test's own).
  struct Extra {
    std::vector<std::string> options;
    std::vector<std::string> environment;
    // Seeds its own folder instead of copying the one seeded for these numbers
    // (a test of seeding itself). Without an initializer of its own, so that
    // `Extra` can be a default argument inside this class; `{}` makes it false.
    bool seedHere;
  };
  // Starts the program and waits (real time, polling its port file and a
  // connect) until it listens; ok() says whether it came up.
  DevServerProcess(int people, int posts, unsigned long seed, const Extra& extra = {});
  ~DevServerProcess();
  DevServerProcess(const DevServerProcess&) = delete;
  DevServerProcess& operator=(const DevServerProcess&) = delete;

  bool ok() const { return httpPort_ > 0 && httpsPort_ > 0; }
  int httpPort() const { return httpPort_; }
  int httpsPort() const { return httpsPort_; }
  const std::string& dataDir() const { return dataDir_; }
  pid_t pid() const { return pid_; }
  // What the service logged (one line per request).
  std::string log() const;
  // Rows of a query on the service's database, read with the sqlite3 program
  // (values joined by "|"), in the order the query gives.
  std::vector<std::string> query(const std::string& sql) const;
  // Runs statements on the service's database beside it (what a test makes
  // happen that no request can, as time passing); answers whether they ran.
  bool execute(const std::string& sql) const;

 private:
  std::string dataDir_;
  pid_t pid_ = -1;
  int httpPort_ = 0;
  int httpsPort_ = 0;
};

}  // namespace devservertest
