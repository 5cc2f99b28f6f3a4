// Helpers of the publish suites: a signed-in home with its store, the virtual
// clock and the loopback API; jobs with real files in their folders; the
// publish notifications heard; rows read back with the sqlite3 program.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"

namespace publishtest {

// Every publish notification, in order: "name" or "name:<object>" for a boxed
// string object ("name:<job id>" for a success), with the progress of
// "PostUploadProgress".
class PublishLog {
 public:
  PublishLog();
  std::vector<std::string> lines;
  std::vector<fnd::Notification> notifications;
  size_t count(const std::string& line) const;

 private:
  std::vector<fnd::NotificationCenter::Token> tokens_;
};

// Every write of this process fails from a chosen byte of a file on (a disk
// with no room left) while it lives: the file-size limit, its signal ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &was_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = was_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { lift(); }
  void lift() {
    if (lifted_) return;
    lifted_ = true;
    setrlimit(RLIMIT_FSIZE, &was_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit was_{};
  void (*previous_)(int) = nullptr;
  bool lifted_ = false;
};

// The output of a shell command (stderr too), without its last newlines.
inline std::string run(const std::string& command) {
  std::string out;
  testsupport::runCommand(command + " 2>&1", &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

inline std::string uploadReply(const std::string& id) {
  return "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":\"" + id + "\"}";
}

class PublishFixture : public ::testing::Test {
 protected:
  PublishFixture();
  // The reply of the post request: a post with that id.
  void routePost(const std::string& postId, const std::string& extra = "");
  // A job with a photo and a sound file of these sizes in its folder.
  std::shared_ptr<QVPostSession> jobWithFiles(size_t photoBytes = 3000, size_t soundBytes = 5000);
  // What the publish home does on "发布" once the job is filled: the photo
  // upload, the sound upload (when the job has no id or song), the commit, the
  // row saved and "Send Fake Post".
  void commit(const std::shared_ptr<QVPostSession>& job);
  bool waitFor(const std::function<bool()>& done, double seconds = 30);
  // One line per row of the query on the store file, values joined by "|".
  std::string sql(const std::string& query);

  testsupport::SessionTestHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
};

}  // namespace publishtest
