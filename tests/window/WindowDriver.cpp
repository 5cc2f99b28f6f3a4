#include "tests/window/WindowDriver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Image.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XvfbDisplay.h"

// Last: Xlib defines macros (Bool, Status, None) the headers above would trip on.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace windowtest {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Xlib's own handler ends the process at an error: a program that ends
// between the driver finding its window and reading it (a crash, a relaunch)
// made the read of a window gone end the test run with it. The error is
// written to standard error and the call answers nothing (a screenshot an
// empty picture); the driver then sees the program ended.
int reportXError(Display* d, XErrorEvent* error) {
  char text[128] = {};
  XGetErrorText(d, error->error_code, text, sizeof text);
  std::fprintf(stderr, "window driver: X error %s (request %d) on 0x%lx\n", text, error->request_code,
               error->resourceid);
  return 0;
}

std::string makeTempFolder(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Starts a program with the environment given (replacing the caller's
// variables of the same names, and dropping those named with no "="), its
// output appended to a file; answers its process id (-1 on failure).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& logFile) {
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  std::vector<std::string> env;
  for (const auto& e : environment)
    if (e.find('=') != std::string::npos) env.push_back(e);
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = std::any_of(environment.begin(), environment.end(),
                                [&](const std::string& mine) { return mine.substr(0, mine.find('=')) == name; });
    if (!replaced) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Ends a child: asked first, then forced.
void endChild(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  auto start = Clock::now();
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (secondsSince(start) > 10) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return;
    }
    sleepFor(0.02);
  }
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Display* dpy(void* x) { return static_cast<Display*>(x); }

// The keysym a character types (a Unicode keysym beyond Latin-1).
KeySym keysymOf(char32_t c) {
  if (c == '\n') return XK_Return;
  if (c >= 0x20 && c <= 0x7E) return c;
  if (c >= 0xA0 && c <= 0xFF) return c;
  return 0x01000000 | c;
}

std::vector<char32_t> codePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

// ---- The display ----------------------------------------------------------------------------------

VirtualDisplay::VirtualDisplay(int width, int height) {
  // Displays of one program may be driven from threads of their own.
  [[maybe_unused]] static const Status threads = XInitThreads();
  // A number of its own, which the server picks and says: never one that
  // another program's server holds or is starting on at the same moment.
  std::string folder = makeTempFolder("ruxi-xvfb");
  logPath_ = folder + "/xvfb.log";
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const auto server =
      testsupport::XvfbDisplay::launch({"-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, logPath_, kBudget);
  if (server.number < 0) return;
  number_ = server.number;
  pid_ = server.pid;
}

VirtualDisplay::~VirtualDisplay() { endChild(pid_); }

// ---- What the hook answers -------------------------------------------------------------------------

bool ScreenState::shows(const std::string& controllerClass) const {
  return controller == controllerClass || std::find(shown.begin(), shown.end(), controllerClass) != shown.end();
}

const ShownView* ScreenState::find(const std::string& className, const std::string& text) const {
  for (const auto& v : views)
    if ((className.empty() || v.className == className) && (text.empty() || v.text.find(text) != std::string::npos))
      return &v;
  return nullptr;
}

namespace {

ScreenState parseScreen(const std::string& answer) {
  ScreenState state;
  std::istringstream in(answer);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    if (head == "end") {
      state.answered = true;
    } else if (head == "moving") {
      int moving = 0;
      words >> moving;
      state.moving = moving == 1;
    } else if (head == "toast" || head == "alert") {
      int flag = 0, shrinking = 0;
      double alpha = 0, x = 0, y = 0, w = 0, h = 0;
      if (head == "toast")
        words >> alpha >> shrinking;
      else
        words >> flag;
      words >> x >> y >> w >> h;
      std::string text;
      std::getline(words, text);
      if (!text.empty() && text.front() == ' ') text.erase(0, 1);
      if (head == "toast")
        state.toast = ShownToast{alpha, shrinking == 1, ui::Rect{x, y, w, h}, text};
      else
        state.alerts.push_back({flag == 1, ui::Rect{x, y, w, h}, text});
    } else if (head == "controller") {
      words >> state.controller;
    } else if (head == "stack") {
      words >> state.stack;
    } else if (head == "shown") {
      std::string name;
      words >> name;
      state.shown.push_back(name);
    } else if (head == "undrawn") {
      words >> state.undrawn;
    } else if (head == "responder") {
      words >> state.responder;
    } else if (head == "icon" && !state.views.empty()) {
      words >> state.views.back().icon;
    } else if (head == "at" && !state.views.empty()) {
      ui::Point p;
      if (words >> p.x >> p.y) state.views.back().reach = p;
    } else if (head == "view" || head == "outside") {
      ShownView v;
      double x = 0, y = 0, w = 0, h = 0;
      words >> x >> y >> w >> h;
      if (head == "view") words >> v.kind;
      words >> v.className;
      std::getline(words, v.text);
      if (!v.text.empty() && v.text.front() == ' ') v.text.erase(0, 1);
      v.frame = ui::Rect{x, y, w, h};
      (head == "view" ? state.views : state.outside).push_back(v);
    }
  }
  return state;
}

}  // namespace

std::string describe(const ScreenState& state) {
  std::ostringstream out;
  out << "controller " << state.controller << "\n";
  for (const auto& name : state.shown) out << "shown " << name << "\n";
  if (!state.responder.empty()) out << "responder " << state.responder << "\n";
  for (const auto& v : state.views)
    out << "view " << v.frame.x() << " " << v.frame.y() << " " << v.frame.width() << " " << v.frame.height() << " "
        << v.kind << " " << v.className << " " << v.text << "\n";
  for (const auto& v : state.outside) out << "outside " << v.className << " " << v.text << "\n";
  return out.str();
}

// ---- The program -------------------------------------------------------------------------------------

std::string outputFolder() {
  const char* root = std::getenv("RUXI_TEST_OUTPUT");
  std::string test = "window";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "." + info->name();
  std::string folder = std::string(root && *root ? root : ".") + "/window/" + test;
  fnd::FileManager::createDirectory(folder, true);
  return folder;
}

WindowDriver::WindowDriver(Options options) : options_(std::move(options)) {
  dir_ = makeTempFolder("ruxi-window");
  home_ = options_.home.empty() ? dir_ + "/home" : options_.home;
  std::filesystem::create_directories(home_);
  socket_ = dir_ + "/inspect.sock";
  logPath_ = dir_ + "/" + options_.name + ".log";
  speakerPath_ = dir_ + "/speaker.raw";
  if (options_.microphone.empty()) {
    options_.microphone = dir_ + "/microphone.raw";
    std::ofstream(options_.microphone, std::ios::binary);
  }
}

WindowDriver::~WindowDriver() {
  if (::testing::Test::HasFailure() && !artefactsLeft_) leaveArtefacts();
  stopProgram();
  if (x_) XCloseDisplay(dpy(x_));
  display_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

bool WindowDriver::start() {
  if (!display_) {
    display_ = std::make_unique<VirtualDisplay>(375, 667);
    if (!display_->ok()) {
      ADD_FAILURE() << "no X server started (Xvfb); see " << display_->log();
      return false;
    }
    static std::once_flag handler;
    std::call_once(handler, [] { XSetErrorHandler(reportXError); });
    x_ = XOpenDisplay(display_->name().c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    // The XTEST library makes its extension record at its first call, unguarded:
    // drivers starting in threads side by side each made one, and one leaked.
    static std::mutex firstQuery;
    std::unique_lock<std::mutex> one(firstQuery);
    if (!x_ || !XTestQueryExtension(dpy(x_), &event, &error, &major, &minor)) {
      ADD_FAILURE() << "the X server has no XTEST";
      return false;
    }
  }
  std::vector<std::string> env = {"DISPLAY=" + display_->name(), "WAYLAND_DISPLAY", "RUXI_HOME=" + home_,
                                  "RUXI_INSPECT_SOCKET=" + socket_, "SDL_AUDIODRIVER=disk",
                                  "SDL_DISKAUDIOFILE=" + speakerPath_, "SDL_DISKAUDIOFILEIN=" + options_.microphone,
                                  // A press read within 10 ms of the window taking the focus is otherwise
                                  // swallowed as the focusing click: on a loaded machine the window reads
                                  // both in one batch, and a test's first tap was lost.
                                  "SDL_MOUSE_FOCUS_CLICKTHROUGH=1",
                                  // No session bus: without one the window system's library starts a bus
                                  // of its own through the display at the window's creation and waits for
                                  // it, which took over a minute on a loaded machine (the window never came).
                                  "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_ + "/no-session-bus"};
  if (options_.service) {
    // As scripts/run starts the client.
    const std::string host = "127.0.0.1:" + std::to_string(options_.service->httpPort());
    env.insert(env.end(), {"RUXI_API_HOST=" + host, "RUXI_API_SCHEME=http", "RUXI_WEIBO_OAUTH_ORIGIN=http://" + host,
                           "RUXI_WEIBO_API_ORIGIN=http://" + host, "RUXI_STATIC_HOST=" + host,
                           "RUXI_STATIC_SCHEME=http", "RUXI_WEB_HOST=" + host});
  }
  env.insert(env.end(), options_.environment.begin(), options_.environment.end());
  if (options_.demoPhone && options_.service && demoPhone_.empty()) {
    std::string settings;
    const std::string command = "'" + testsupport::sourceDir() + "/scripts/demo-phone' '" + dir_ + "/phone' '" +
                                options_.service->dataDir() + "'";
    if (testsupport::runCommand(command, &settings) != 0) {
      ADD_FAILURE() << "the demo phone was not made: " << command;
      return false;
    }
    // A setting the test gave stays.
    std::istringstream lines(settings);
    for (std::string line; std::getline(lines, line);) {
      const std::string name = line.substr(0, line.find('='));
      if (std::none_of(options_.environment.begin(), options_.environment.end(),
                       [&](const std::string& given) { return given.substr(0, given.find('=')) == name; }))
        demoPhone_.push_back(line);
    }
  }
  env.insert(env.end(), demoPhone_.begin(), demoPhone_.end());
  std::vector<std::string> argv = {options_.program.empty() ? testsupport::ruxiProgramPath() : options_.program};
  argv.insert(argv.end(), options_.arguments.begin(), options_.arguments.end());
  ::unlink(socket_.c_str());
  ended_.clear();
  window_ = 0;
  pid_ = spawn(argv, env, logPath_);
  if (pid_ <= 0) {
    ADD_FAILURE() << "the program did not start: " << argv[0];
    return false;
  }
  const auto launched = Clock::now();
  double mapped = -1;
  bool up = waitFor([&] {
    if (!findWindow()) return false;
    if (mapped < 0) mapped = secondsSince(launched);
    return probe() >= 0;
  });
  if (!up) {
    // What the program was doing: its threads' stacks, for a person to read.
    std::string stacks;
    if (running())
      testsupport::runCommand("timeout 60 gdb -batch -p " + std::to_string(pid_) +
                                  " -ex 'thread apply all bt 30' 2>&1 | grep -E '^(#|Thread)'",
                              &stacks);
    ADD_FAILURE() << "the window did not come up in " << secondsSince(launched) << " s ("
                  << (!ended_.empty() ? "the program ended: " + ended_
                      : mapped < 0
                          ? std::string("no window of the program mapped")
                          : "its window mapped after " + std::to_string(mapped) + " s, its main loop never answered")
                  << "); log " << logPath_ << ":\n"
                  << log() << "\nits threads:\n"
                  << stacks;
    return false;
  }
  startSeconds_ = secondsSince(launched);
  // Input reaches the window once it has the pointer: the pointer moves over it
  // until the window says it has it (a press before then is lost).
  int step = 0;
  bool pointer = waitFor([&] {
    motion({double(windowW_ / 2 + (++step % 2)), double(windowH_ / 2)});
    probe();
    return pointerInWindow_;
  });
  if (!pointer) ADD_FAILURE() << "the window never had the pointer";
  return pointer;
}

void WindowDriver::stopProgram() {
  if (pid_ > 0) {
    endChild(pid_);
    pid_ = -1;
  }
  window_ = 0;
}

void WindowDriver::endDisplay() {
  if (x_) XCloseDisplay(dpy(x_));
  x_ = nullptr;
  display_.reset();
  window_ = 0;
  pointerInWindow_ = false;
}

bool WindowDriver::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    ended_ = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                 : "exit " + std::to_string(WEXITSTATUS(status));
    pid_ = -1;
    return false;
  }
  return true;
}

bool WindowDriver::findWindow() {
  if (!running()) return false;
  if (window_) return true;
  Display* d = dpy(x_);
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
  Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  for (unsigned int i = 0; i < count && !window_; ++i) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable) continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (pidAtom &&
        XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid_) {
      window_ = children[i];
      Window child = 0;
      XTranslateCoordinates(d, children[i], root, 0, 0, &windowX_, &windowY_, &child);
      windowW_ = attrs.width;
      windowH_ = attrs.height;
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return window_ != 0;
}

// ---- Input -------------------------------------------------------------------------------------------

ui::Point WindowDriver::toRoot(ui::Point p) { return {windowX_ + p.x, windowY_ + p.y}; }

void WindowDriver::sync() { XSync(dpy(x_), False); }

void WindowDriver::motion(ui::Point p) {
  ui::Point r = toRoot(p);
  XTestFakeMotionEvent(dpy(x_), -1, static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                       CurrentTime);
  sync();
}

void WindowDriver::button(bool down) {
  XTestFakeButtonEvent(dpy(x_), 1, down ? True : False, CurrentTime);
  sync();
}

void WindowDriver::tap(ui::Point p) {
  motion(p);
  button(true);
  sleepFor(0.06);
  button(false);
}

void WindowDriver::longPress(ui::Point p, double seconds) {
  motion(p);
  button(true);
  sleepFor(seconds);
  button(false);
}

void WindowDriver::drag(ui::Point from, ui::Point to, double seconds) {
  motion(from);
  button(true);
  const int steps = std::max(2, static_cast<int>(seconds * 60));
  for (int i = 1; i <= steps; ++i) {
    sleepFor(seconds / steps);
    motion({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  }
  // At rest before lifting: no velocity.
  sleepFor(0.2);
  button(false);
}

void WindowDriver::flick(ui::Point from, ui::Point to, double seconds) {
  motion(from);
  button(true);
  const int steps = std::max(3, static_cast<int>(seconds * 60));
  for (int i = 1; i <= steps; ++i) {
    sleepFor(seconds / steps);
    motion({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  }
  button(false);
}

void WindowDriver::key(const std::string& keysymName, bool control) {
  Display* d = dpy(x_);
  KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName.c_str()));
  KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  if (!code) {
    ADD_FAILURE() << "no key " << keysymName;
    return;
  }
  if (control) XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  sync();
  sleepFor(0.03);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (control) XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  sync();
  sleepFor(0.03);
}

void WindowDriver::typeText(const std::string& text) {
  // Each character through a spare keycode (one with no keysym) mapped to the
  // character's keysym for its press, as xdotool types: the window sees a key
  // whose keysym is the character, and its text input hands the text on.
  Display* d = dpy(x_);
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(d, &minCode, &maxCode);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  int spare = 0;
  for (int code = maxCode; code >= minCode && !spare; --code) {
    bool empty = true;
    for (int k = 0; k < perCode; ++k) empty = empty && map[(code - minCode) * perCode + k] == NoSymbol;
    if (empty) spare = code;
  }
  XFree(map);
  if (!spare) {
    ADD_FAILURE() << "no spare keycode to type with";
    return;
  }
  for (char32_t c : codePoints(text)) {
    KeySym sym = keysymOf(c);
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(d, spare, 2, syms, 1);
    sync();
    // The window reads the new mapping (MappingNotify) before the key comes:
    // two answers of its main loop come after a turn that read what the
    // server had sent before them.
    probe();
    probe();
    XTestFakeKeyEvent(d, static_cast<unsigned>(spare), True, CurrentTime);
    sync();
    sleepFor(0.02);
    XTestFakeKeyEvent(d, static_cast<unsigned>(spare), False, CurrentTime);
    sync();
    // The window looks the key's keysym up when it reads the key, in the
    // mapping the server holds then: the mapping stays until the window has
    // read the key.
    probe();
    probe();
  }
  KeySym none[2] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(d, spare, 2, none, 1);
  sync();
}

// ---- The screen ----------------------------------------------------------------------------------------

testsupport::ScreenPicture WindowDriver::screenshot() {
  if (!findWindow()) return testsupport::ScreenPicture(nullptr, 1);
  Display* d = dpy(x_);
  XImage* image =
      XGetImage(d, window_, 0, 0, static_cast<unsigned>(windowW_), static_cast<unsigned>(windowH_), AllPlanes, ZPixmap);
  if (!image) return testsupport::ScreenPicture(nullptr, 1);
  std::vector<uint8_t> rgba(static_cast<size_t>(windowW_) * windowH_ * 4);
  for (int y = 0; y < windowH_; ++y)
    for (int x = 0; x < windowW_; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint8_t* out = &rgba[(static_cast<size_t>(y) * windowW_ + x) * 4];
      out[0] = static_cast<uint8_t>(p >> 16 & 0xFF);
      out[1] = static_cast<uint8_t>(p >> 8 & 0xFF);
      out[2] = static_cast<uint8_t>(p & 0xFF);
      out[3] = 255;
    }
  XDestroyImage(image);
  testsupport::ScreenPicture picture(ui::Image::fromRGBA(windowW_, windowH_, rgba.data(), 1), 1);
  remember(picture);
  return picture;
}

void WindowDriver::remember(const testsupport::ScreenPicture& picture) {
  recent_.push_back(picture);
  while (recent_.size() > 3) recent_.pop_front();
}

std::string WindowDriver::saveScreenshot(const std::string& name) {
  auto picture = screenshot();
  std::string path = outputFolder() + "/" + options_.name + "-" + name + ".png";
  return picture.image() && picture.image()->writeToFile(path) ? path : "";
}

std::string WindowDriver::ask(const std::string& question, double* seconds) {
  if (!running()) return "";
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socket_.c_str(), sizeof addr.sun_path - 1);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) ::close(fd);
    return "";
  }
  // Longer than the hook's own limit for the main loop.
  timeval limit{40, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  auto start = Clock::now();
  std::string line = question + "\n";
  bool sent = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  std::string answer;
  char buf[4096];
  ssize_t n;
  while (sent && (n = ::read(fd, buf, sizeof buf)) > 0) answer.append(buf, static_cast<size_t>(n));
  ::close(fd);
  if (seconds) *seconds = secondsSince(start);
  return answer;
}

ScreenState WindowDriver::screen() { return parseScreen(ask("views")); }

double WindowDriver::probe(int* activity) {
  const Probe answer = probeLoop();
  if (activity) *activity = answer.busy;
  return answer.seconds;
}

WindowDriver::Probe WindowDriver::probeLoop() {
  Probe probe;
  double seconds = 0;
  std::string answer = ask("probe", &seconds);
  if (answer.rfind("ok ", 0) != 0) return probe;
  std::istringstream words(answer.substr(3));
  int focus = 0, moving = 0;
  words >> probe.busy >> focus >> probe.held >> moving;
  probe.seconds = seconds;
  probe.moving = moving == 1;
  pointerInWindow_ = focus == 1;
  return probe;
}

ScreenState WindowDriver::toastAndAlerts() { return parseScreen(ask("toast")); }

bool WindowDriver::renderTo(const std::string& path) { return ask("render " + path).rfind("ok", 0) == 0; }

namespace {

bool samePictures(const testsupport::ScreenPicture& a, const testsupport::ScreenPicture& b) {
  if (!a.image() || !b.image() || a.image()->pixelWidth() != b.image()->pixelWidth() ||
      a.image()->pixelHeight() != b.image()->pixelHeight())
    return false;
  return a.image()->pixels() == b.image()->pixels();
}

bool nearColour(uint32_t a, uint32_t b, int tolerance = 2) {
  namespace px = testsupport::pixels;
  return std::abs(px::red(a) - px::red(b)) <= tolerance && std::abs(px::green(a) - px::green(b)) <= tolerance &&
         std::abs(px::blue(a) - px::blue(b)) <= tolerance;
}

// Points of the box (whole window points) where the window shows none of
// the 2 x 2 device pixels of the program's drawing of the box (scale 2, the
// box's top left at its origin); -1 when the drawing does not cover the box.
long unlikePoints(const testsupport::ScreenPicture& shot, const ui::Rect& box, const ui::Image& drawing) {
  if (!shot.image()) return -1;
  const int x0 = static_cast<int>(box.x()), y0 = static_cast<int>(box.y());
  const int w = static_cast<int>(box.width()), h = static_cast<int>(box.height());
  if (drawing.pixelWidth() < 2 * w || drawing.pixelHeight() < 2 * h) return -1;
  long differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t shown = shot.image()->rgbaAt(x0 + x, y0 + y);
      bool match = false;
      for (int d = 0; d < 4 && !match; ++d) match = nearColour(drawing.rgbaAt(2 * x + d % 2, 2 * y + d / 2), shown);
      differ += !match;
    }
  return differ;
}

// Device pixels where two drawings differ plainly (a text's ink against what lies under it).
long inkBetween(const ui::Image& a, const ui::Image& b) {
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return 0;
  long ink = 0;
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x) ink += !nearColour(a.rgbaAt(x, y), b.rgbaAt(x, y), 24);
  return ink;
}

// Points of a box allowed to differ from the program's drawing of it: none
// but a few where antialiased edges fall between the window's points.
long allowedUnlike(const ui::Rect& box) { return 2 + static_cast<long>(box.width() * box.height() / 400); }

ui::Rect parseBox(std::istringstream& words) {
  double x = 0, y = 0, w = 0, h = 0;
  words >> x >> y >> w >> h;
  return {x, y, w, h};
}

}  // namespace

long WindowDriver::pointsUnlikeOwnFrame(double budget) {
  const std::string path = dir_ + "/own-frame.png";
  long differ = -1;
  waitFor(
      [&] {
        // The program quiet (its replies and pictures in, nothing moving)
        // and the window standing still.
        if (!waitForRest(budget)) return true;
        auto before = screenshot();
        if (!renderTo(path)) return false;
        auto after = screenshot();
        auto own = ui::Image::fromFile(path);
        // The frame stood still around the rendering (a carousel moves now and then).
        if (!own || !samePictures(before, after)) return false;
        const int w = after.image()->pixelWidth(), h = after.image()->pixelHeight();
        if (own->pixelWidth() != 2 * w || own->pixelHeight() != 2 * h) return false;
        // The window shows one of the 2 x 2 device pixels (scaled down by the nearest pixel).
        differ = unlikePoints(after, {0, 0, double(w), double(h)}, *own);
        return true;
      },
      budget);
  return differ;
}

std::string WindowDriver::textDrawn(const std::string& text, const ui::Rect& area, double budget) {
  const std::string path = dir_ + "/text";
  std::string seen = "no view shows \"" + text + "\"";
  bool drawn = false;
  waitFor(
      [&] {
        waitForRest(std::min(budget, 10.0));
        auto before = screenshot();
        std::ostringstream question;
        question << "text-drawing " << path << " " << area.x() << " " << area.y() << " " << area.width() << " "
                 << area.height() << " " << text;
        const std::string said = ask(question.str());
        std::istringstream answer(said);
        std::string head;
        answer >> head;
        if (head != "ok") {
          seen = "no view shows \"" + text + "\" (the program answered: " + said.substr(0, said.find('\n')) + ")";
          return false;
        }
        const ui::Rect box = parseBox(answer);
        std::string className;
        answer >> className;
        auto after = screenshot();
        auto shown = ui::Image::fromFile(path + ".shown.png");
        auto hidden = ui::Image::fromFile(path + ".hidden.png");
        if (!shown || !hidden) return false;
        const long ink = inkBetween(*shown, *hidden);
        const long unlike = std::min(unlikePoints(before, box, *shown), unlikePoints(after, box, *shown));
        std::ostringstream what;
        what << className << " \"" << text << "\" at " << box.x() << "," << box.y() << " " << box.width() << "x"
             << box.height() << ": ";
        if (ink < 8)
          what << "draws nothing of its own there (" << ink << " device pixels differ with it hidden)";
        else
          what << unlike << " points of the window unlike the program's drawing of it";
        seen = what.str();
        drawn = ink >= 8 && unlike >= 0 && unlike <= allowedUnlike(box);
        return drawn;
      },
      budget);
  return drawn ? "" : seen + " " + saveScreenshot("text-undrawn");
}

namespace {

// The toast centre's drawing of a text, over the frame as it stands.
struct ToastDrawing {
  ui::Rect box;
  ui::ImageRef image;
};

}  // namespace

std::optional<testsupport::ScreenPicture> WindowDriver::toastLookedAtWhole(const std::string& text) {
  // The main loop went round twice since the toast was whole: the frame it
  // drew then is on the window (a loaded machine leaves the window on an
  // older frame meanwhile).
  probe();
  probe();
  auto shot = screenshot();
  // Still whole after the screenshot: the window showed it whole all along
  // (a toast that has begun to go is no look at it whole).
  const ScreenState after = toastAndAlerts();
  if (!after.toast || after.toast->text != text || !after.toast->whole()) return std::nullopt;
  return shot;
}

std::string WindowDriver::toastSeen(const std::string& text, double budget) {
  const auto start = Clock::now();
  const std::string path = dir_ + "/toast.png";
  std::optional<ToastDrawing> drawing;
  auto drawingNow = [&] {
    std::istringstream answer(ask("toast-drawing " + path + " " + text));
    std::string head;
    answer >> head;
    if (head != "ok") return;
    const ui::Rect box = parseBox(answer);
    if (auto image = ui::Image::fromFile(path)) drawing = ToastDrawing{box, image};
  };
  std::vector<std::string> others;
  bool asked = false, seen = false;
  long closest = -1;
  int looks = 0;
  while (secondsSince(start) < budget) {
    const ScreenState state = toastAndAlerts();
    const bool ours = state.toast && state.toast->text == text;
    if (state.toast && !ours && std::find(others.begin(), others.end(), state.toast->text) == others.end())
      others.push_back(state.toast->text);
    if (!ours) {
      // Gone: seen whole before, or asked and never drawn so.
      if (asked) break;
      sleepFor(0.03);
      continue;
    }
    asked = true;
    if (!state.toast->whole()) {
      sleepFor(0.02);
      continue;
    }
    // The window looked at first, the program's drawing made after (on a
    // loaded machine the drawing takes longer than the toast shows).
    const auto shot = toastLookedAtWhole(text);
    if (!shot) continue;
    // The drawing over the frame as it stands (the screen under a toast
    // shows through it): made again now and then, the screen under it may change.
    if (!drawing || looks % 6 == 5) drawingNow();
    if (!drawing) break;
    const long unlike = unlikePoints(*shot, drawing->box, *drawing->image);
    ++looks;
    if (unlike >= 0 && (closest < 0 || unlike < closest)) closest = unlike;
    if (unlike >= 0 && unlike <= allowedUnlike(drawing->box)) {
      seen = true;
      break;
    }
  }
  std::string othersText;
  for (const auto& other : others) othersText += " \"" + other + "\"";
  if (!asked)
    return "no toast \"" + text + "\" was asked for in " + std::to_string(int(budget)) + " s" +
           (others.empty() ? std::string() : "; toasts asked for:" + othersText) + " " + saveScreenshot("no-toast");
  if (!seen)
    return "the toast \"" + text + "\" was asked for but the window never drew it as the toast centre draws it (" +
           std::to_string(looks) + " looks at it whole, the closest " + std::to_string(closest) + " points unlike) " +
           saveScreenshot("toast-undrawn");
  // Then gone: the centre takes it away and the window no longer shows it.
  const bool gone = waitFor(
      [&] {
        const ScreenState state = toastAndAlerts();
        return !(state.toast && state.toast->text == text) &&
               unlikePoints(screenshot(), drawing->box, *drawing->image) > allowedUnlike(drawing->box);
      },
      std::max(5.0, budget - secondsSince(start)));
  return gone ? "" : "the toast \"" + text + "\" never went " + saveScreenshot("toast-stays");
}

std::string WindowDriver::toastShownNowIsDrawn() {
  const ScreenState state = toastAndAlerts();
  if (!state.toast) return "";
  const std::string text = state.toast->text;
  const std::string path = dir_ + "/toast.png";
  std::optional<ToastDrawing> drawing;
  // Looks at it while it should be drawn whole: asked for a while (its
  // fade-in of a fraction of a second is over) and not yet shrinking away,
  // whatever alpha it is drawn with (a toast drawn transparent is not seen).
  int looks = 0;
  long closest = -1;
  const auto start = Clock::now();
  while (secondsSince(start) < kBudget) {
    const ScreenState now = toastAndAlerts();
    if (!now.toast || now.toast->text != text || now.toast->shrinking) break;
    if (secondsSince(start) < 0.4 && !now.toast->whole()) {
      sleepFor(0.02);
      continue;
    }
    // The window looked at first (after the main loop went round twice),
    // the look kept only when the toast had not begun to go after it.
    probe();
    probe();
    const auto shot = screenshot();
    const ScreenState after = toastAndAlerts();
    if (!after.toast || after.toast->text != text || after.toast->shrinking) break;
    // The drawing is made over the screen as it stands, so one made before a
    // look that failed (the screen under the toast changed since) is made again.
    if (!drawing || looks > 0) {
      std::istringstream answer(ask("toast-drawing " + path + " " + text));
      std::string head;
      answer >> head;
      if (head != "ok") return "";
      const ui::Rect box = parseBox(answer);
      if (auto image = ui::Image::fromFile(path)) drawing = ToastDrawing{box, image};
      if (!drawing) return "";
    }
    long unlike = unlikePoints(shot, drawing->box, *drawing->image);
    // The screen under the toast may have changed while the drawing was made
    // (a reply redrew it): the window looked at again, the toast still whole.
    if (unlike < 0 || unlike > allowedUnlike(drawing->box)) {
      const auto again = screenshot();
      const ScreenState still = toastAndAlerts();
      if (still.toast && still.toast->text == text && !still.toast->shrinking && still.toast->whole()) {
        const long second = unlikePoints(again, drawing->box, *drawing->image);
        if (second >= 0 && (unlike < 0 || second < unlike)) unlike = second;
      }
    }
    ++looks;
    if (unlike >= 0 && (closest < 0 || unlike < closest)) closest = unlike;
    if (unlike >= 0 && unlike <= allowedUnlike(drawing->box)) return "";
  }
  // Looked at twice at least, and never drawn so.
  if (looks < 2) return "";
  return "the toast \"" + text + "\" was asked for but the window never drew it as the toast centre draws it (" +
         std::to_string(looks) + " looks at it, the closest " + std::to_string(closest) + " points unlike) " +
         saveScreenshot("toast-undrawn");
}

std::string WindowDriver::alertDrawn(const ShownAlert& alert, const std::vector<std::string>& buttons) {
  if (!alert.drawn) return "the alert \"" + alert.text + "\" is not on the window " + saveScreenshot("alert-undrawn");
  // Its white box: most of it white (its titles and lines drawn on it).
  namespace px = testsupport::pixels;
  size_t white = 0;
  waitFor(
      [&] {
        white = screenshot().countWhere(
            alert.box, [](uint32_t p) { return px::red(p) > 240 && px::green(p) > 240 && px::blue(p) > 240; });
        return double(white) > alert.box.width() * alert.box.height() * 0.6;
      },
      10);
  if (double(white) <= alert.box.width() * alert.box.height() * 0.6)
    return "the alert's box is not drawn white (" + std::to_string(white) + " white points) " +
           saveScreenshot("alert-box");
  for (const auto& title : buttons)
    if (std::string failed = textDrawn(title); !failed.empty()) return "the alert's button: " + failed;
  return "";
}

// ---- Waits -------------------------------------------------------------------------------------------------

bool WindowDriver::waitFor(const std::function<bool()>& pred, double budget) {
  auto start = Clock::now();
  for (;;) {
    if (pred()) return true;
    if (secondsSince(start) > budget || (pid_ <= 0 && !ended_.empty())) return false;
    sleepFor(0.05);
  }
}

bool WindowDriver::waitForShown(const std::string& controllerClass, double budget) {
  return waitFor([&] { return screen().shows(controllerClass); }, budget);
}

std::optional<ShownView> WindowDriver::waitForView(const std::string& className, const std::string& text,
                                                   double budget) {
  std::optional<ShownView> found;
  waitFor(
      [&] {
        auto state = screen();
        if (const ShownView* v = state.find(className, text)) found = *v;
        return found.has_value();
      },
      budget);
  return found;
}

bool WindowDriver::waitForQuiet(double budget) {
  return waitFor(
      [&] {
        int busy = 0;
        return probe(&busy) >= 0 && busy == 0;
      },
      budget);
}

bool WindowDriver::waitForRest(double budget) {
  auto atRest = [&] {
    const Probe now = probeLoop();
    return now.seconds >= 0 && now.busy == 0 && !now.moving;
  };
  if (!waitFor(atRest, budget)) return false;
  // What moves by a timer of its own (a turning disc, a playing post's
  // progress) may never stand still: the pixels are given a few seconds.
  waitForStill(3, 0.15);
  return waitFor(atRest, budget);
}

bool WindowDriver::waitForStill(double budget, double interval) {
  return waitFor(
      [&] {
        // The main loop went round twice: the frame it drew after the first
        // answer is on the window (a loop drawing a heavy frame leaves the
        // window standing still on the last one meanwhile).
        probe();
        probe();
        auto a = screenshot();
        sleepFor(interval);
        probe();
        auto b = screenshot();
        if (!a.image() || !b.image()) return false;
        for (int y = 0; y < a.image()->pixelHeight(); ++y)
          for (int x = 0; x < a.image()->pixelWidth(); ++x)
            if (a.image()->rgbaAt(x, y) != b.image()->rgbaAt(x, y)) return false;
        return true;
      },
      budget);
}

// ---- Logs ----------------------------------------------------------------------------------------------------

std::string WindowDriver::log() const { return readFile(logPath_); }

std::string WindowDriver::problemInLog() const {
  const std::string text = log();
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                           "WARNING: ThreadSanitizer", "main-thread assertion", "Assertion `", "terminate called"}) {
    size_t at = text.find(mark);
    if (at != std::string::npos) {
      size_t from = text.rfind('\n', at);
      return text.substr(from == std::string::npos ? 0 : from + 1, 600);
    }
  }
  return "";
}

std::vector<int16_t> WindowDriver::speakerSamples() const {
  std::string bytes = readFile(speakerPath_);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

void WindowDriver::leaveArtefacts() {
  artefactsLeft_ = true;
  std::string folder = outputFolder();
  std::vector<std::string> left;
  if (running()) screenshot();
  int n = 0;
  for (const auto& picture : recent_) {
    std::string path = folder + "/" + options_.name + "-last-" + std::to_string(++n) + ".png";
    if (picture.image() && picture.image()->writeToFile(path)) left.push_back(path);
  }
  std::error_code ec;
  std::filesystem::copy_file(logPath_, folder + "/" + options_.name + ".log",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) left.push_back(folder + "/" + options_.name + ".log");
  if (options_.service) {
    std::ofstream(folder + "/service.log") << options_.service->log();
    left.push_back(folder + "/service.log");
  }
  std::string message = "window driver (" + options_.name + "): left for a person to look at:\n";
  for (const auto& path : left) message += "  " + path + "\n";
  std::fputs(message.c_str(), stderr);
}

}  // namespace windowtest
