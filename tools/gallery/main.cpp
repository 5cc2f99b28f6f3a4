// ruxi-gallery: draws every screen of the client, in its main states, at the
// widths of the phones it runs on, against the local service with demo
// content, and writes the pictures with an index page grouped by subsystem:
//
//   ruxi-gallery [--out DIR] [--only REGEX] [--widths 320,375,414] [--states LIST]
//                [--scale N] [--rotate] [--check] [--list]
//
// --rotate draws each screen's state at one of the widths only, the width
// turning from one picture to the next (every width sees every state across
// the screens): the cheap run CI makes.
// --check also checks each picture: not blank, and the screen's title drawn
// (its region of the picture is not of one colour); a filled state shows its
// content, not a load failure, a loading row or a spinner, nor an empty list,
// grid or search or a text saying nothing is there; any screen class of the
// program with neither an entry nor a reason to be left out fails it too. The
// exit status is 0 when every check held.
//
// Each screen opens alone: the shared state is reset (the reset hooks), the
// application home is fresh and the clock virtual, as in the screen tests.
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Albums/QVPostAlbumCreateView.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCell.h"
#include "Class/Controllers/Albums/QVPostAlbumOneView.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-Common/Lists/FWTableViewPlaceholderCell.h"
#include "Class/RUXI-Common/Lists/QVPlaceholderCell.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Web/WebView.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/FloatingPoint.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/MusicLibrary.h"
#include "Platform/Net/Reachability.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenHost.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

// The topmost shown label (or segmented control) of the window reading the text.
std::shared_ptr<ui::View> findTitle(const std::shared_ptr<ui::View>& root, const std::string& text) {
  std::shared_ptr<ui::View> best;
  double bestY = 1e9;
  std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    bool match = false;
    if (auto* label = dynamic_cast<ui::Label*>(view.get()))
      match = label->text() == text || (label->attributedText() && label->attributedText()->string() == text);
    if (auto* segments = dynamic_cast<ui::SegmentedControl*>(view.get()))
      for (size_t i = 0; i < segments->numberOfSegments(); ++i) match = match || segments->titleForSegment(i) == text;
    if (match) {
      double y = view->convertRectToView(view->bounds(), nullptr).y();
      if (y < bestY) bestY = y, best = view;
    }
    for (const auto& sub : view->subviews()) visit(sub);
  };
  visit(root);
  return best;
}

namespace {

// ---- Services that do not answer ---------------------------------------------------------------

// Takes connections and reads what comes, never answering: every request stays
// in flight, as on a slow network. Counts the connections it took.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~SilentServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : open_) ::close(fd);
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }
  // Drops the connections taken so far (a screen that went leaves them).
  void dropConnections() {
    std::lock_guard<std::mutex> lock(mutex_);
    drop_ = true;
  }

 private:
  void serve() {
    char buf[4096];
    while (!stop_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (drop_) {
          for (int fd : open_) ::close(fd);
          open_.clear();
          drop_ = false;
        }
      }
      std::vector<pollfd> fds{{fd_, POLLIN, 0}};
      for (int fd : open_) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c >= 0) open_.push_back(c);
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (::read(fds[i].fd, buf, sizeof buf) <= 0) {
          ::close(fds[i].fd);
          open_.erase(std::find(open_.begin(), open_.end(), fds[i].fd));
        }
      }
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  bool drop_ = false;
  std::vector<int> open_;
};

// A loopback port nothing listens on: connections to it are refused.
int refusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

// ---- The demo content --------------------------------------------------------------------------

constexpr int kGalleryPeople = 8;
constexpr unsigned long kGallerySeed = 75;
constexpr const char* kDemoMobile = "13800000001";
constexpr const char* kOtherMobile = "13800000002";
constexpr const char* kDemoPassword = "ruxi2026";
// Seconds of the clock a picture waits at most for its animations to end.
constexpr double kAnimationBound = 3;

// The API spoken raw as a demo account, for the content the screens are given.
class DemoApi {
 public:
  explicit DemoApi(int port) : client_("127.0.0.1", port) {
    client_.set_read_timeout(60);
    auto res = client_.Get("/oauth/token?grant_type=mobile&client_id=" + kWS_OAuthClientId() +
                           "&client_secret=" + kWS_OAuthClientSecret() + "&mobile=" + kDemoMobile +
                           "&password=" + testsupport::md5HexForTest(kDemoPassword));
    if (res && res->status == 200) {
      auto reply = fnd::parseJson(res->body);
      token_ = reply["access_token"].string();
    }
  }
  // The reply's "response" (nil on failure).
  fnd::Value get(const std::string& pathAndQuery) {
    auto res = client_.Get("/api/" + pathAndQuery, {{"Authorization", "Bearer " + token_}});
    if (!res || res->status != 200) return fnd::Value();
    return fnd::parseJson(res->body)["response"];
  }
  // A file of the service (a picture), empty on failure.
  std::vector<uint8_t> raw(const std::string& path) {
    auto res = client_.Get(path);
    if (!res || res->status != 200) return {};
    return std::vector<uint8_t>(res->body.begin(), res->body.end());
  }
  // The entries of the reply's list (replies keep it under a key of their own: "feeds", "tags"...).
  static std::vector<fnd::Value> all(const fnd::Value& response) {
    std::vector<fnd::Value> out;
    if (!response.isDict()) return out;
    for (const auto& key : response.dictPtr()->keys()) {
      const fnd::Value& list = response[key]["list"];
      if (!list.isArray() || list.count() == 0) continue;
      for (size_t i = 0; i < list.count(); ++i) out.push_back(list[i]);
      break;
    }
    return out;
  }
  // The first of them.
  static fnd::Value first(const fnd::Value& response) {
    auto entries = all(response);
    return entries.empty() ? fnd::Value() : entries.front();
  }

 private:
  httplib::Client client_;
  std::string token_;
};

Demo fetchDemo(int port) {
  DemoApi api(port);
  Demo demo;
  demo.myself = api.get("v2/profile")["user"];
  // The other demo account is the seed's second person.
  demo.person = api.get("v2/profile?user=1002")["user"];
  demo.post = DemoApi::first(api.get("v2/timeline/recommend"))["post"];
  const fnd::Value channels = api.get("v2/tag/hot1");
  demo.tag = DemoApi::first(channels)["tag"];
  // The hot channel: the one whose information says so.
  for (const auto& entry : DemoApi::all(channels))
    if (entry["tag"]["hot"].boolValue()) demo.hotTag = entry["tag"];
  demo.album = DemoApi::first(api.get("v2/timeline/profile/album?user=1002"));
  demo.session = DemoApi::first(api.get("v2/inbox/sessions"));
  for (const auto& entry : DemoApi::all(api.get("v2/timeline/recommend"))) {
    const std::string key = entry["post"]["image"]["key"].string();
    if (!key.empty() && demo.photoKeys.size() < 5) demo.photoKeys.push_back(key);
  }
  if (!demo.photoKeys.empty()) demo.photoJpeg = api.raw("/img/" + demo.photoKeys.front() + ".jpg");
  if (demo.post.isDict()) demo.gift = DemoApi::first(api.get("v2/gift/list?post=" + demo.post["id"].string()));
  // The demo account's newest post (the demo gives its posts gifts).
  demo.myPost = DemoApi::first(api.get("v2/timeline/profile?user=1001"))["post"];
  demo.musicCatalogue = api.raw("/music/catalogue.json");
  demo.songPost = DemoApi::first(api.get("v2/timeline/profile?user=1002"))["post"];
  demo.constants = api.get("v1/extra/constants");
  return demo;
}

// The demo phone as scripts/run makes it (scripts/demo-phone), in `folder`: its address book and music library,
// and the drafts it gives a client home of its own there. Answers whether it was made.
bool makeDemoPhone(const std::string& folder, const std::string& serviceData, Demo& demo) {
  const std::string home = folder + "/home";
  const std::string command = "'" + testsupport::sourceDir() + "/scripts/demo-phone' '" + folder + "/phone' '" +
                              serviceData + "' '" + home + "' >/dev/null";
  if (testsupport::runCommand(command) != 0) return false;
  demo.phone = folder + "/phone";
  demo.draftsFolder = home + "/Documents/RUXI_Publish_v1";
  return fnd::FileManager::fileExists(demo.draftsFolder);
}

// The demo phone in the client's fresh home: the address book (its use allowed), the music library, the drafts
// (kept by the client at its start as the signed-in person's) and the music service's catalogue.
void putDemoPhone(const Demo& demo) {
  if (demo.phone.empty()) return;
  svc::AddressBook::loadPeopleFromFile(demo.phone + "/contacts.json");
  svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  media::MusicLibrary::setFolder(demo.phone + "/Music");
  const std::string drafts = fnd::AppHome::documentsPath() + "/RUXI_Publish_v1";
  testsupport::runCommand("mkdir -p '" + fnd::AppHome::documentsPath() + "' && cp -R '" + demo.draftsFolder + "' '" +
                          drafts + "'");
  fnd::FileManager::writeFile(fnd::AppHome::libraryPath() + "/music-catalogue.json", demo.musicCatalogue, true);
}

// ---- One screen in one state --------------------------------------------------------------------

struct Services {
  devservertest::DevServerProcess* filled = nullptr;
  devservertest::DevServerProcess* empty = nullptr;
  SilentServer* silent = nullptr;
  int refused = 0;
  Demo filledDemo;
};

std::string hostOf(int port) { return "127.0.0.1:" + std::to_string(port); }

// Signs a demo account in on the client through the password grant, as the
// login screen does, and reads which outside networks it is bound to, as the
// client does once signed in; answers whether both held.
bool signIn(const char* mobile) {
  auto outcome = std::make_shared<int>(0);
  auto token = std::make_shared<WSQVLoginOAuthToken>(
      "mobile", [outcome] { *outcome = 1; }, [outcome] { *outcome = -1; });
  token->setMobileNumber(mobile);
  token->setMobilePassword(testsupport::md5HexForTest(kDemoPassword));
  token->setAccessToken(std::string("placeholder"));
  token->load();
  fnd::RunLoop::main().runUntil([outcome] { return *outcome != 0; }, 60);
  if (*outcome != 1) return false;
  auto bound = std::make_shared<int>(0);
  WSQVUserSettings::getInstance()->refreshBindStateWithSuccessBlockFailureBlock([bound] { *bound = 1; },
                                                                                [bound] { *bound = -1; });
  fnd::RunLoop::main().runUntil([bound] { return *bound != 0; }, 60);
  return *bound == 1;
}

struct Shot {
  const Screen* screen = nullptr;
  State state = State::Filled;
  int width = 0;
  std::string file;  // relative to the output folder
  std::vector<std::string> problems;
};

// The navigation bar's title of the screen's navigation controller, when it shows.
std::shared_ptr<ui::View> navigationTitle(testsupport::ScreenHost& host) {
  auto nav = host.navigationController();
  if (!nav || nav->isNavigationBarHidden()) return nullptr;
  auto bar = nav->navigationBar();
  if (!bar) return nullptr;
  if (auto item = bar->topItem(); item && item->titleView()) return item->titleView();
  return bar->titleLabel();
}

// Whether a controller of the class shows on the window: the one given, one of
// its children (a container's page, a navigation stack's screens) or one it presents.
bool controllerShown(const std::shared_ptr<ui::ViewController>& vc, const std::string& name, int depth = 0) {
  if (!vc || depth > 12) return false;
  if (vc->className() == name && vc->isViewLoaded() && vc->view()->window()) return true;
  for (const auto& child : vc->childViewControllers())
    if (controllerShown(child, name, depth + 1)) return true;
  return controllerShown(vc->presentedViewController(), name, depth + 1);
}

// Whether a view is on the window and drawn (itself and its ancestors shown).
bool isShown(const ui::View& view) {
  if (!view.window()) return false;
  for (const ui::View* v = &view; v; v = v->superview().get())
    if (v->isHidden() || v->alpha() < 0.01) return false;
  return true;
}

// Texts a screen draws instead of its content: a page that failed to load, a
// list's failure row, a list still loading its page.
constexpr const char* kNotContentTexts[] = {"加载失败，轻触屏幕重新加载", "加载失败, 请重试", "正在加载...",
                                            "正在加载播放列表"};

// Texts a list or page draws when it holds nothing: the lists' empty row ("这里什么都没有"), a screen's own
// "还没有…" ("还没有草稿", "你还没有收到聊天", "这张专辑内还没有音乐哦！"), a search or library that found
// nothing ("没有找到音乐", "暂时没有相关好友…").
bool saysNothingIsThere(const std::string& text) {
  return text == "这里什么都没有" || text.find("还没有") != std::string::npos || text.rfind("没有找到", 0) == 0 ||
         text.rfind("暂时没有", 0) == 0;
}

// The rows of a list, the items of a grid.
long rowsOf(ui::TableView& table) {
  long rows = 0;
  for (long section = 0, n = table.numberOfSections(); section < n; ++section)
    rows += table.numberOfRowsInSection(section);
  return rows;
}
long itemsOf(ui::CollectionView& grid) {
  long items = 0;
  for (long section = 0, n = grid.numberOfSections(); section < n; ++section)
    items += grid.numberOfItemsInSection(section);
  return items;
}

// Whether a list's rows on screen are blank spacers only (the top spacer of a list that found nobody), with
// no header above them holding content of its own.
bool onlyBlankRowsShown(ui::TableView& table) {
  if (const auto& header = table.tableHeaderView(); header && !header->isHidden() && header->frame().height() > 60)
    return false;
  const auto cells = table.visibleCells();
  return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const auto& cell) {
    return dynamic_cast<FWTableViewPlaceholderCell*>(cell.get()) || dynamic_cast<QVPlaceholderCell*>(cell.get());
  });
}

// Whether a list of albums shows the tile that makes a new album and no album.
bool onlyTheCreateTileShown(ui::TableView& table) {
  bool create = false;
  for (const auto& cell : table.visibleCells()) {
    auto* albums = dynamic_cast<QVPostAlbumOneCell*>(cell.get());
    if (!albums) continue;
    if (!albums->leftView()->isHidden() || !albums->rightView()->isHidden()) return false;
    create = create || !albums->createView()->isHidden();
  }
  return create;
}

// What stands where a filled screen's content should be, inside the window's
// bounds: a shown label with one of those texts or saying nothing is there, a
// turning spinner, a list or grid over a good part of the window (a quarter)
// without a row or with blank spacer rows only, a list of albums holding only
// the tile that makes one. Empty when the content shows.
std::vector<std::string> notContentShown(ui::Window& window) {
  std::vector<std::string> found;
  // A web page shown over a screen's own (empty) list is the screen's content.
  std::vector<ui::Rect> pages;
  std::function<void(const std::shared_ptr<ui::View>&)> findPages = [&](const std::shared_ptr<ui::View>& view) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    if (dynamic_cast<web::WebView*>(view.get())) pages.push_back(view->convertRectToView(view->bounds(), nullptr));
    for (const auto& sub : view->subviews()) findPages(sub);
  };
  findPages(std::static_pointer_cast<ui::View>(window.shared_from_this()));
  auto underAPage = [&](const ui::Rect& box) {
    return std::any_of(pages.begin(), pages.end(), [&](const ui::Rect& page) {
      const ui::Rect both = page.intersection(box);
      return !both.isNull() && both.width() * both.height() >= box.width() * box.height() / 2;
    });
  };
  std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    // What is left of it on the window once every clipping ancestor has cut it.
    ui::Rect box = view->convertRectToView(view->bounds(), nullptr).intersection(window.bounds());
    for (const ui::View* v = view->superviewPtr(); v; v = v->superviewPtr())
      if (v->clipsToBounds()) box = box.intersection(v->convertRectToView(v->bounds(), nullptr));
    bool onScreen = !box.isNull() && box.width() > 0 && box.height() > 0;
    if (auto* label = dynamic_cast<ui::Label*>(view.get()); label && onScreen) {
      for (const char* text : kNotContentTexts)
        if (label->text() == text) found.push_back(std::string("drawn as \"") + text + "\"");
      if (saysNothingIsThere(label->text())) found.push_back("drawn as \"" + label->text() + "\"");
    }
    const bool large = onScreen && box.width() * box.height() >= window.bounds().width() * window.bounds().height() / 4;
    if (auto* table = dynamic_cast<ui::TableView*>(view.get()); table && large && !underAPage(box)) {
      if (rowsOf(*table) == 0 || onlyBlankRowsShown(*table)) found.push_back("drawn as an empty list");
      if (onlyTheCreateTileShown(*table)) found.push_back("drawn as only the tile that makes a new album");
    }
    if (auto* grid = dynamic_cast<ui::CollectionView*>(view.get()); grid && large && itemsOf(*grid) == 0)
      found.push_back("drawn as an empty grid");
    if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(view.get());
        spinner && spinner->isAnimating() && onScreen)
      found.push_back("drawn as a spinner");
    for (const auto& sub : view->subviews()) visit(sub);
  };
  visit(std::static_pointer_cast<ui::View>(window.shared_from_this()));
  return found;
}

// Device pixels of a region unlike its most common colour (by more than a
// faint anti-aliased edge): ink drawn on a background. Colours are counted in
// 4,096 bins (4 bits a channel).
size_t inkPixels(const ui::Image& image, int x0, int y0, int x1, int y1) {
  x0 = std::max(0, x0), y0 = std::max(0, y0);
  x1 = std::min(image.pixelWidth(), x1), y1 = std::min(image.pixelHeight(), y1);
  if (x1 <= x0 || y1 <= y0) return 0;
  std::vector<size_t> bins(4096, 0);
  auto bin = [](uint32_t rgba) { return (rgba >> 20 & 0xF00) | (rgba >> 16 & 0xF0) | (rgba >> 12 & 0xF); };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++bins[bin(image.rgbaAt(x, y))];
  size_t background = static_cast<size_t>(std::max_element(bins.begin(), bins.end()) - bins.begin());
  size_t ink = 0;
  for (size_t b = 0; b < bins.size(); ++b) {
    int d = 0;
    for (int shift : {8, 4, 0})
      d += std::abs(static_cast<int>(b >> shift & 0xF) - static_cast<int>(background >> shift & 0xF));
    if (d >= 4) ink += bins[b];
  }
  return ink;
}

class Gallery {
 public:
  Gallery(Services& services, std::string out, double scale, bool check)
      : services_(services), out_(std::move(out)), scale_(scale), check_(check) {}

  Shot run(const Screen& screen, State state, int width) {
    Shot shot;
    shot.screen = &screen;
    shot.state = state;
    shot.width = width;
    auto started = std::chrono::steady_clock::now();
    fnd::runResetHooks();
    {
      testsupport::TempAppHome home;
      testsupport::VirtualTime time;
      {
        WSDownloadCache::getInstance()->reset();
        ui::AlertView::resetForTesting();
        // The network as the screen tests have it (LoopbackApi): Wi-Fi, the
        // response and picture cache in this home.
        net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        setWSURLStringScheme("http");
        auto cache = NQDownloadCache::sharedCache();
        cache->setStoragePath(fnd::AppHome::cachesPath() + "/NQHTTPRequestCache");
        cache->setShouldRespectCacheControlHeaders(false);
        cache->setDefaultCachePolicy(NQCachePolicyRevalidateWhenStale);
        NQHTTPRequest::setDefaultCache(cache);
        const bool empty = state == State::Empty;
        setWSURLStringHost(hostOf((empty ? services_.empty : services_.filled)->httpPort()));
        // The phone of the demo holds its content where the service does.
        const bool demoPhone = state == State::Filled || state == State::SignedOut;
        if (demoPhone) putDemoPhone(services_.filledDemo);
        if (state != State::SignedOut && !signIn(screen.otherAccount ? kOtherMobile : kDemoMobile))
          shot.problems.push_back("the demo account could not sign in");
        if (demoPhone && state != State::SignedOut) {
          // As the client starts signed in: publish folders without a row become the person's drafts.
          QVPostSession::rescueFailedWaitingPost();
          // As a phone sign-in ends: the address book goes to the service, which then knows the members in it.
          auto uploaded = std::make_shared<int>(0);
          QVAddressBookManager::getInstance()->uploadAddressBookWithSuccessBlockFailureBlock(
              [uploaded] { *uploaded = 1; }, [uploaded] { *uploaded = -1; });
          fnd::RunLoop::main().runUntil([uploaded] { return *uploaded != 0; }, 60);
          if (*uploaded != 1) shot.problems.push_back("the demo phone's address book did not reach the service");
        }
        if (state == State::Loading) setWSURLStringHost(hostOf(services_.silent->port()));
        if (state == State::Error) setWSURLStringHost(hostOf(services_.refused));
        // The product's web pages (the terms, the recommended apps, the
        // microblog's sign-in page) are the local service's too, as the
        // program run against it has them.
        NSStringRUXI::setWebHost(kWS_URLString_Host());
        QVSocialSettings::setWeiboOAuthOrigin("http://" + kWS_URLString_Host());
        testsupport::ScreenHost host(testsupport::ScreenHost::Options{{double(width), heightFor(width)}, scale_});
        Context context;
        context.state = state;
        context.demo = &services_.filledDemo;
        ScreenRef made = screen.make
                             ? screen.make(context)
                             : std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make(screen.className));
        if (std::getenv("RUXI_GALLERY_TIMES"))
          std::fprintf(stderr, "  set up %.3f s\n",
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (made) {
          draw(screen, context, width, host, made, shot);
        } else {
          shot.problems.push_back("the screen could not be made");
        }
      }
      // What the screen left runs, and the shared state is put back, while its home still stands.
      services_.silent->dropConnections();
      fnd::RunLoop::main().drain();
      NQHTTPRequest::setDefaultCache(nullptr);
      NSStringRUXI::setWebHost("");
      QVSocialSettings::setWeiboOAuthOrigin("");
      net::Reachability::forceStatusForTesting(std::nullopt);
      fnd::runResetHooks();
    }
    return shot;
  }

  void draw(const Screen& screen, const Context& context, int width, testsupport::ScreenHost& host,
            const ScreenRef& made, Shot& shot) {
    const State state = context.state;
    auto t0 = std::chrono::steady_clock::now();
    auto lap = [&t0](const char* what) {
      if (!std::getenv("RUXI_GALLERY_TIMES")) return;
      auto t1 = std::chrono::steady_clock::now();
      std::fprintf(stderr, "  %s %.3f s\n", what, std::chrono::duration<double>(t1 - t0).count());
      t0 = t1;
    };
    if (screen.show)
      screen.show(host, made, context);
    else
      host.open(made);
    if (state == State::Loading)
      host.settle();
    else
      host.waitFor([] { return false; }, screen.settleSeconds);
    // What slides or fades in comes to rest before the picture, as in the
    // screen tests. A loading screen holds its request open, so the clock
    // moves past it here; the bound stays far below any request's time-out.
    if (screen.animationsEndFirst) host.finishAnimations(kAnimationBound, state == State::Loading);
    lap("open and load");
    if (screen.drawn) {
      auto vc = screen.drawn(host, made);
      if (!vc || vc->className() != screen.className || !vc->isViewLoaded() || !isShown(*vc->view()))
        shot.problems.push_back("the screen is not on the window");
    } else if (!controllerShown(host.window().rootViewController(), screen.className)) {
      shot.problems.push_back("the screen is not on the window");
    }
    auto picture = host.render();
    lap("render");
    shot.file =
        folderOf(screen) + "/" + screen.className + "-" + std::to_string(width) + "-" + stateName(state) + ".png";
    fnd::FileManager::createDirectory(out_ + "/" + folderOf(screen), true);
    if (!picture.image() || !picture.image()->writeToFile(out_ + "/" + shot.file))
      shot.problems.push_back("the picture could not be written");
    lap("png");
    if (check_ && picture.image()) checkPicture(screen, context, host, made, *picture.image(), shot);
    lap("check");
  }

  static double heightFor(int width) { return width == 320 ? 568 : width == 414 ? 736 : 667; }
  static std::string folderOf(const Screen& screen) { return std::to_string(screen.subsystem); }

 private:
  void checkPicture(const Screen& screen, const Context& context, testsupport::ScreenHost& host, const ScreenRef& made,
                    const ui::Image& image, Shot& shot) {
    if (inkPixels(image, 0, 0, image.pixelWidth(), image.pixelHeight()) < 200) shot.problems.push_back("blank");
    // A filled screen shows its content: not a load failure, not a loading row or spinner.
    if (context.state == State::Filled)
      for (const auto& p : notContentShown(host.window())) shot.problems.push_back("filled, yet " + p);
    if (!screen.untitled.empty()) return;
    std::shared_ptr<ui::View> title;
    if (screen.title)
      title = screen.title(host, made, context);
    else if (!screen.titleText.empty() || screen.titleOf)
      title = findTitle(host.windowRef(), screen.titleOf ? screen.titleOf(context) : screen.titleText);
    else
      title = navigationTitle(host);
    if (!title || !isShown(*title)) {
      std::string text = screen.titleOf ? screen.titleOf(context) : screen.titleText;
      shot.problems.push_back(text.empty() ? "no title shown" : "no title \"" + text + "\" shown");
      return;
    }
    ui::Rect r = title->convertRectToView(title->bounds(), nullptr);
    if (auto* label = dynamic_cast<ui::Label*>(title.get()); label && label->text().empty() && !label->attributedText())
      shot.problems.push_back("the title is empty");
    size_t ink =
        inkPixels(image, static_cast<int>(r.x() * scale_), static_cast<int>(r.y() * scale_),
                  static_cast<int>((r.x() + r.width()) * scale_), static_cast<int>((r.y() + r.height()) * scale_));
    if (ink < 12) shot.problems.push_back("the title's region is blank");
  }

  Services& services_;
  std::string out_;
  double scale_;
  bool check_;
};

// ---- The screens of the program ---------------------------------------------------------------

// Every class of the registry that is a screen: its root class (the first
// without a declared superclass) makes a view controller.
std::vector<std::string> screenClassesOfTheProgram() {
  std::map<std::string, bool> rootIsScreen;
  std::vector<std::string> out;
  for (const std::string& name : fnd::classes::declaredNames()) {
    std::string root = name;
    for (auto super = fnd::classes::superclassName(root); super && !super->empty();
         super = fnd::classes::superclassName(root))
      root = *super;
    auto known = rootIsScreen.find(root);
    if (known == rootIsScreen.end()) {
      bool screen = root == "QVActivityViewController";  // made only with its presenter
      if (!screen && root.find("Controller") != std::string::npos)
        screen = std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make(root)) != nullptr;
      known = rootIsScreen.emplace(root, screen).first;
    }
    if (known->second) out.push_back(name);
  }
  fnd::RunLoop::main().drain();
  return out;
}

// ---- A screen that never settles -----------------------------------------------------------------

// Ends the program, naming the picture, when one picture takes longer than a
// minute of real time (a screen waiting forever on something): the check fails
// instead of hanging.
class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void begin(std::string what) {
    std::lock_guard<std::mutex> lock(mutex_);
    what_ = std::move(what);
    started_ = std::chrono::steady_clock::now();
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      wake_.wait_for(lock, std::chrono::seconds(1));
      if (!what_.empty() && std::chrono::steady_clock::now() - started_ > std::chrono::seconds(60)) {
        std::fprintf(stderr, "ruxi-gallery: %s did not settle within a minute\n", what_.c_str());
        std::_Exit(3);
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::string what_;
  std::chrono::steady_clock::time_point started_;
  std::thread thread_;
};

// ---- The index ----------------------------------------------------------------------------------

std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void writeIndex(const std::string& out, const std::vector<Screen>& screens, const std::vector<Shot>& shots,
                const std::vector<Unshown>& unshown, const std::vector<int>& widths) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>ruxi gallery</title>\n"
          "<style>body{font-family:sans-serif;margin:24px}h2{border-bottom:1px solid #ccc}"
          "table{border-collapse:collapse}td,th{padding:4px;vertical-align:top;font-size:12px}"
          "img{border:1px solid #ddd}.bad{color:#c00}</style></head><body>\n<h1>ruxi gallery</h1>\n";
  std::set<int> subsystems;
  for (const auto& s : screens) subsystems.insert(s.subsystem);
  for (const auto& u : unshown) subsystems.insert(u.subsystem);
  html << "<p>";
  for (int n : subsystems) html << "<a href=\"#s" << n << "\">" << escapeHtml(subsystemTitle(n)) << "</a> &middot; ";
  html << "</p>\n";
  for (int n : subsystems) {
    html << "<h2 id=\"s" << n << "\">" << escapeHtml(subsystemTitle(n)) << "</h2>\n";
    for (const auto& screen : screens) {
      if (screen.subsystem != n) continue;
      bool any = false;
      for (const auto& shot : shots) any = any || shot.screen == &screen;
      if (!any) continue;
      html << "<h3>" << escapeHtml(screen.className) << "</h3><p>" << escapeHtml(screen.caption) << "</p>\n<table>";
      html << "<tr><th></th>";
      std::vector<State> states;
      for (State st : allStates())
        for (const auto& shot : shots)
          if (shot.screen == &screen && shot.state == st) {
            states.push_back(st);
            break;
          }
      for (State st : states) html << "<th>" << stateName(st) << "</th>";
      html << "</tr>\n";
      for (int w : widths) {
        html << "<tr><th>" << w << "</th>";
        for (State st : states) {
          html << "<td>";
          for (const auto& shot : shots) {
            if (shot.screen != &screen || shot.state != st || shot.width != w) continue;
            if (!shot.file.empty())
              html << "<a href=\"" << shot.file << "\"><img src=\"" << shot.file << "\" width=\"" << w / 2 << "\"></a>";
            for (const auto& p : shot.problems) html << "<div class=\"bad\">" << escapeHtml(p) << "</div>";
          }
          html << "</td>";
        }
        html << "</tr>\n";
      }
      html << "</table>\n";
    }
    bool header = false;
    for (const auto& u : unshown) {
      if (u.subsystem != n) continue;
      if (!header) html << "<h3>Not shown</h3><ul>\n";
      header = true;
      html << "<li><b>" << escapeHtml(u.className) << "</b>: " << escapeHtml(u.reason) << "</li>\n";
    }
    if (header) html << "</ul>\n";
  }
  html << "</body></html>\n";
  std::ofstream(out + "/index.html") << html.str();
}

std::vector<int> parseWidths(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) out.push_back(std::atoi(part.c_str()));
  return out;
}

int usage() {
  std::fprintf(stderr,
               "usage: ruxi-gallery [--out DIR] [--only REGEX] [--widths 320,375,414] [--states LIST] [--scale N]"
               " [--rotate] [--check] [--list]\n");
  return 2;
}

}  // namespace
}  // namespace gallery

int main(int argc, char** argv) {
  using namespace gallery;
  fnd::restoreFloatingPointDefaults();
  std::string out = "gallery";
  std::string only;
  std::vector<int> widths = {320, 375, 414};
  std::set<State> states(allStates().begin(), allStates().end());
  double scale = 2;
  bool check = false, list = false, rotate = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--out") {
      out = value();
    } else if (arg == "--only") {
      only = value();
    } else if (arg == "--widths") {
      widths = parseWidths(value());
    } else if (arg == "--states") {
      states.clear();
      std::stringstream in(value());
      for (std::string part; std::getline(in, part, ',');)
        for (State st : allStates())
          if (part == stateName(st)) states.insert(st);
    } else if (arg == "--scale") {
      scale = std::atof(value().c_str());
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--rotate") {
      rotate = true;
    } else if (arg == "--list") {
      list = true;
    } else {
      return usage();
    }
  }
  if (out.empty() || widths.empty() || states.empty() || scale <= 0) return usage();

  std::vector<Screen> screens = catalogue();
  std::vector<Unshown> unshown = unshownScreens();
  std::regex filter(only.empty() ? ".*" : only);
  int failures = 0;

  // Every screen class of the program has an entry or a reason.
  std::set<std::string> known;
  for (const auto& s : screens) known.insert(s.className);
  for (const auto& u : unshown) {
    if (known.count(u.className)) {
      std::fprintf(stderr, "ruxi-gallery: %s is in the gallery and left out of it\n", u.className.c_str());
      ++failures;
    }
  }
  for (const auto& u : unshown) known.insert(u.className);
  std::vector<std::string> program = screenClassesOfTheProgram();
  std::set<std::string> programSet(program.begin(), program.end());
  for (const auto& name : program) {
    if (!known.count(name)) {
      std::fprintf(stderr, "ruxi-gallery: %s is a screen with no gallery entry and no reason to leave it out\n",
                   name.c_str());
      ++failures;
    }
  }
  for (const auto& name : known) {
    if (!programSet.count(name)) {
      std::fprintf(stderr, "ruxi-gallery: %s is in the gallery but is no screen of the program\n", name.c_str());
      ++failures;
    }
  }
  if (list) {
    for (const auto& s : screens) std::printf("%d %s\n", s.subsystem, s.className.c_str());
    return failures ? 1 : 0;
  }

  // The services: the demo content, one without content, one that never
  // answers and a port that refuses.
  devservertest::DevServerProcess filled(kGalleryPeople, 24, kGallerySeed);
  devservertest::DevServerProcess empty(kGalleryPeople, 1, kGallerySeed);
  if (!filled.ok() || !empty.ok()) {
    std::fprintf(stderr, "ruxi-gallery: the local service did not start\n%s\n%s\n", filled.log().c_str(),
                 empty.log().c_str());
    return 1;
  }
  // The empty one keeps its people (the same as the filled one's: one seed) and
  // its channels, without a post or anything made of posts.
  std::string wipe;
  for (const char* table :
       {"posts",       "post_tags",         "comments",     "likes",        "follows",        "checkins",
        "albums",      "album_posts",       "messages",     "album_favors", "hidden_notices", "gift_sends",
        "footprints",  "blacklist",         "push_watches", "profile_tops", "person_reads",   "tag_subscriptions",
        "tag_editors", "channel_listeners", "positions",    "places",       "shares",         "invites",
        "contacts",    "outside_friends",   "plays"})
    wipe += std::string("DELETE FROM ") + table + ";";
  if (!empty.execute(wipe)) std::fprintf(stderr, "ruxi-gallery: the empty service kept some content\n");
  // The other demo account invited the demo account by its number: the onboarding's people have someone to show.
  if (!filled.execute(std::string("INSERT OR IGNORE INTO invites(user_id, network, invitee, message, create_time)"
                                  " VALUES(1002, 'mobile', '") +
                      kDemoMobile + "', '', 1700000000000);"))
    std::fprintf(stderr, "ruxi-gallery: the demo invitation could not be stored\n");
  SilentServer silent;
  Services services;
  services.filled = &filled;
  services.empty = &empty;
  services.silent = &silent;
  services.refused = refusedPort();
  services.filledDemo = fetchDemo(filled.httpPort());
  testsupport::TempDir phoneFolder;
  if (!makeDemoPhone(phoneFolder.path(), filled.dataDir(), services.filledDemo)) {
    std::fprintf(stderr, "ruxi-gallery: the demo phone was not made (scripts/demo-phone)\n");
    ++failures;
  }
  fnd::FileManager::createDirectory(out, true);
  Gallery gallery(services, out, scale, check);
  std::vector<Shot> shots;
  Watchdog watchdog;
  size_t turn = 0;
  for (const auto& screen : screens) {
    if (!std::regex_search(screen.className, filter)) continue;
    for (State state : allStates()) {
      if (!states.count(state)) continue;
      if (screen.local && state != State::Filled && state != State::SignedOut) continue;
      if (!screen.onlyStates.empty() &&
          std::find(screen.onlyStates.begin(), screen.onlyStates.end(), state) == screen.onlyStates.end())
        continue;
      ++turn;
      for (int width : widths) {
        if (rotate && width != widths[turn % widths.size()]) continue;
        watchdog.begin(screen.className + " " + stateName(state) + " " + std::to_string(width));
        Shot shot = gallery.run(screen, state, width);
        for (const auto& p : shot.problems) {
          std::fprintf(stderr, "ruxi-gallery: %s %s %d: %s\n", screen.className.c_str(), stateName(state), width,
                       p.c_str());
          ++failures;
        }
        shots.push_back(std::move(shot));
      }
    }
    std::fprintf(stderr, "ruxi-gallery: %s\n", screen.className.c_str());
  }
  writeIndex(out, screens, shots, unshown, widths);
  std::fprintf(stderr, "ruxi-gallery: %zu pictures of %zu screens in %s/index.html; %d problems\n", shots.size(),
               screens.size(), out.c_str(), failures);
  return failures && check ? 1 : 0;
}
