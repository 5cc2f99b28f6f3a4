// The local service as a child process for a suite: a temporary data folder, a
// small seed, free loopback ports for HTTP and HTTPS; stopped and removed at the end.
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
