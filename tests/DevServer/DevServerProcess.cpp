/*
 * Gives a test its own running service, from a fresh temporary folder to the removal of that
 * folder. The constructor fills the folder from a shared seeded copy when it can, spawns the
 * program with its output in a log there, then polls the port file until both ports accept. Any
 * failure leaves both ports at 0, which is what ok() reads, and pid_ stays above 0 just while
 * there is a child to end. query() and execute() reach the database in the same folder through the
 * sqlite3 program rather than through the service.
 */
#include "tests/DevServer/DevServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace devservertest {
namespace {

bool devServerAccepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Runs the program with these arguments to its end, its output to the log; true when it ended well.
bool runDevServerToEnd(std::vector<std::string> argv, const std::string& logFile) {
  // These pointers lead into the strings of argv, so argv must stay unchanged until the spawn; the
  // list ends with a null pointer, as exec requires.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and errors open the same file separately, each with its own offset; O_APPEND sends
  // every write to the end, so neither overwrites the other.
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folder seeded once for these numbers by this build of the program
// (named by its size and time), made under a lock of its own; "" when it
// cannot be made (the service then seeds its own folder).
std::string seededFolder(int people, int posts, unsigned long seed) {
  namespace fs = std::filesystem;
  const fs::path program = testsupport::devServerProgramPath();
  std::error_code ec;
  const auto size = fs::file_size(program, ec);
  if (ec) return "";
  const auto time = fs::last_write_time(program, ec).time_since_epoch().count();
  if (ec) return "";
  const fs::path seeds = program.parent_path() / "seeds";
  fs::create_directories(seeds, ec);
  // Seed 9 with 4 people and 3 posts gives "9-4-3-" followed by size and time, so a rebuilt
  // program stops matching the folders of the earlier build.
  const std::string name = std::to_string(seed) + "-" + std::to_string(people) + "-" + std::to_string(posts) + "-" +
                           std::to_string(size) + "-" + std::to_string(time);
  const fs::path folder = seeds / name;
  // The lock sits beside the folder, which may not exist yet. O_CLOEXEC keeps the seeding child
  // from inheriting the descriptor and holding the lock with it.
  const int lock = ::open((seeds / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return "";
  ::flock(lock, LOCK_EX);
  // Looked at only once the lock is held: a process that waited finds the folder its predecessor
  // made and skips the seeding.
  if (!fs::exists(folder)) {
    // Seeding works under another name and is renamed when it succeeds, so a folder with the final
    // name is a finished one. Leftovers of an interrupted attempt are cleared first.
    const fs::path making = seeds / (name + ".making");
    fs::remove_all(making, ec);
    fs::create_directories(making, ec);
    const bool seeded = runDevServerToEnd(
        {program.string(), "--data", making.string(), "--tls-port", "0", "--seed", std::to_string(seed), "--people",
         std::to_string(people), "--posts", std::to_string(posts), "--seed-only"},
        (seeds / (name + ".log")).string());
    fs::remove(making / "devserver.log", ec);
    if (seeded) fs::rename(making, folder, ec);
    if (!seeded || ec) fs::remove_all(making, ec);
  }
  ::close(lock);
  return fs::exists(folder) ? folder.string() : "";
}

}  // namespace

DevServerProcess::DevServerProcess(int people, int posts, unsigned long seed, const Extra& extra) {
  // mkdtemp replaces the X's in place, so the string itself becomes the folder's path.
  std::string pattern = (std::filesystem::temp_directory_path() / "ruxi-devserver-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return;
  dataDir_ = pattern;
  const bool reset = std::find(extra.options.begin(), extra.options.end(), "--reset") != extra.options.end();
  if (!extra.seedHere && !reset) {
    const std::string seeded = seededFolder(people, posts, seed);
    std::error_code ec;
    if (!seeded.empty()) std::filesystem::copy(seeded, dataDir_, std::filesystem::copy_options::recursive, ec);
  }
  const std::string portFile = dataDir_ + "/ports";
  std::vector<std::string> argv = {testsupport::devServerProgramPath(), "--data", dataDir_, "--port", "0", "--tls-port",
                                   "0", "--port-file", portFile, "--seed", std::to_string(seed), "--people",
                                   std::to_string(people), "--posts", std::to_string(posts),
                                   // A suite that aborts leaves no service behind. The kernel's signal
                                   // follows the spawning thread: suites start services on the main one.
                                   "--exit-with-parent=" + std::to_string(::getpid())};
  argv.insert(argv.end(), extra.options.begin(), extra.options.end());
  // Pointers are taken after the last insertion into argv, since growing the vector may move its
  // strings and leave earlier pointers dangling.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = extra.environment;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The name keeps its "=": "PATH=/usr/bin" gives "PATH=", which an extra "PATH=/x" replaces but
    // an extra "PATHS=/x" does not.
    std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = std::any_of(extra.environment.begin(), extra.environment.end(),
                                [&](const std::string& mine) { return mine.rfind(name, 0) == 0; });
    if (!replaced) environment.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string logFile = dataDir_ + "/devserver.log";
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // A failed spawn may leave the pid unspecified; -1 keeps the destructor from signalling a
    // process that is not ours.
    pid_ = -1;
    return;
  }
  // Seeding comes first, so the wait allows for a slow, loaded machine (seeding
  // took over ten minutes on two cores shared with other work); a service that
  // never comes up is ended by the suite's own time limit.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(14);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // The child has ended and this call reaped it, so its number may be reused; pid_ is cleared
    // before the destructor could signal it.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    // Reopened on each round, as the file appears only later; until then the loop reads nothing. A
    // line "http 40001" sets httpPort_, and any other scheme sets httpsPort_.
    std::ifstream in(portFile);
    std::string scheme;
    int port = 0;
    while (in >> scheme >> port) (scheme == "http" ? httpPort_ : httpsPort_) = port;
    if (httpPort_ > 0 && httpsPort_ > 0 && devServerAccepts(httpPort_) && devServerAccepts(httpsPort_)) return;
    // Ports that do not accept yet are forgotten, so ok() stays false if the deadline passes here;
    // the child is then still ended by the destructor.
    httpPort_ = httpsPort_ = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

DevServerProcess::~DevServerProcess() {
  // The check matters because kill with -1 would signal every process the test may signal. Waiting
  // comes before the removal, so the service no longer writes into a folder being deleted.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

// Reads the whole file anew at each call, so a later call also shows newer lines; a file that
// cannot be opened gives "".
std::string DevServerProcess::log() const {
  std::ifstream in(dataDir_ + "/devserver.log");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// Runs the sqlite3 program on the database; its output in *text; answers its exit status.
int devServerSqlite(std::vector<std::string> argv, std::string* text) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "sqlite3", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char buf[4096];
  // The parent's write end is closed by now, or read would never see the end. Reading precedes
  // waitpid because a child with more output than the pipe holds would block while the parent
  // waits for it.
  ssize_t n;
  while (rc == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0) text->append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The exit status is not passed on, so a failed query looks like one with few or no rows. Each
// printed line becomes a row: "7|a" and "8|b" make two, and a value holding a line break is split.
std::vector<std::string> DevServerProcess::query(const std::string& sql) const {
  std::vector<std::string> rows;
  std::string text;
  devServerSqlite({"sqlite3", "-readonly", dataDir_ + "/devserver.sqlite", sql}, &text);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

// Needs write access, hence no -readonly. The timeout is in milliseconds, 10 seconds here, and
// whatever the statements print is read and dropped.
bool DevServerProcess::execute(const std::string& sql) const {
  std::string text;
  // The service may be writing: wait for its lock rather than fail.
  return devServerSqlite({"sqlite3", "-cmd", ".timeout 10000", dataDir_ + "/devserver.sqlite", sql}, &text) == 0;
}

}  // namespace devservertest
