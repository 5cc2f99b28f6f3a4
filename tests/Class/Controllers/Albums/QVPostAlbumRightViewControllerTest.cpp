// The add-to-album side panel: its rows from the album list (create row, the
// default row without albums, the managed album left out); the name limit of
// its create alert checked against Python's GB 18030 encoder, and never cut
// while a composition is pending; then against the local service: revealed
// beside a screen in the side-menu container, it creates "新建个人专辑" with the
// post, adds to an album, creates the default album, takes the post out of a
// managed album, tells its opener, and after a logout shows the next user's
// albums. The post screen's album button reveals it. Drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "Class/Controllers/Albums/QVAlbumDeleting.h"
#include "Class/Controllers/Albums/QVAlbumNameLimit.h"
#include "Class/Controllers/Albums/QVPostAlbumCreateCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumRightCell.h"
#include "Class/Controllers/Albums/QVPostAlbumRightCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumRightEmptyCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailOperationView.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SideMenuController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

// The screen that reveals the panel, told of adds and removals.
class OpenerScreen : public QVRXBaseViewController, public QVAlbumDeleting {
 public:
  RUXI_CLASS(OpenerScreen, QVRXBaseViewController)
  void albumItemDidCreate() override { ++created; }
  void albumitemdidRmovePostItem(const std::shared_ptr<QVPostItem>& post) override { removed.push_back(post); }
  int created = 0;
  std::vector<std::shared_ptr<QVPostItem>> removed;
};

std::string albumJson(int id, const std::string& title, int posts = 3) {
  return R"({"id":")" + std::to_string(id) + R"(","title":")" + title + R"(","postCount":)" + std::to_string(posts) +
         R"(,"author":{"id":"me","name":"我"}})";
}

std::string albumsReply(const std::vector<std::string>& albums) {
  std::string list;
  for (const auto& a : albums) list += (list.empty() ? "" : ",") + a;
  return R"({"meta":{"status":200},"response":{"albums":{"list":[)" + list + R"(],"hasMore":false}}})";
}

std::vector<std::string> rowKinds(QVPostAlbumRightViewController& panel) {
  std::vector<std::string> kinds;
  auto rows = panel.rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = rows.cellItemForRow(i);
    if (std::dynamic_pointer_cast<QVPostAlbumCreateCellItem>(row))
      kinds.push_back("create");
    else if (std::dynamic_pointer_cast<QVPostAlbumRightEmptyCellItem>(row))
      kinds.push_back("default");
    else if (std::dynamic_pointer_cast<QVPostAlbumRightCellItem>(row))
      kinds.push_back(row->as<QVAlbumItem>()->title().value_or("?"));
    else if (std::dynamic_pointer_cast<FWTableMoreCellItem>(row))
      kinds.push_back("more");
    else if (std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(row))
      kinds.push_back("placeholder");
    else
      kinds.push_back("other");
  }
  return kinds;
}

std::shared_ptr<QVPostItem> postWithId(const std::string& id) {
  auto post = std::make_shared<QVPostItem>();
  post->setQvId(id);
  return post;
}

// A screen in the side-menu container the program makes at launch: the root
// navigation controller in front, the panel on the right.
class PanelTest : public testsupport::ScreenTest {
 protected:
  void openInContainer(const std::shared_ptr<ui::ViewController>& screen) {
    host.open(screen);
    panel = std::make_shared<QVPostAlbumRightViewController>();
    container = std::make_shared<ui::SideMenuController>(nullptr, host.navigationController());
    container->setRightViewController(panel);
    host.window().setRootViewController(container);
    host.settle();
  }
  void signInAs(const std::string& uid) {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("token-") + uid);
    WSQVAccountItem::getInstance()->setUid(uid);
  }
  std::shared_ptr<QVPostAlbumRightViewController> panel;
  std::shared_ptr<ui::SideMenuController> container;
};

TEST_F(PanelTest, RowsFollowTheAlbumsAndLeaveOutTheManagedOne) {
  struct Case {
    const char* name;
    std::vector<std::string> albums;
    const char* managed;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"no album", {}, nullptr, {"create", "default", "placeholder"}},
      {"three albums",
       {albumJson(1, "一"), albumJson(2, "二"), albumJson(3, "三")},
       nullptr,
       {"create", "一", "二", "三", "placeholder"}},
      {"managing the second",
       {albumJson(1, "一"), albumJson(2, "二"), albumJson(3, "三")},
       "2",
       {"create", "一", "三", "placeholder"}},
  };
  signInAs("me");
  auto opener = std::make_shared<OpenerScreen>();
  openInContainer(opener);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api.route("GET", "/api/v2/timeline/profile/album", albumsReply(c.albums));
    std::shared_ptr<QVAlbumItem> managed;
    if (c.managed) {
      managed = std::make_shared<QVAlbumItem>();
      managed->setQvId(std::string(c.managed));
    }
    const size_t asked = api.requestsTo("/api/v2/timeline/profile/album");
    ASSERT_TRUE(QVPostAlbumRightViewController::revealForPost(opener, postWithId("p1"), managed));
    ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/timeline/profile/album") > asked; }));
    ASSERT_TRUE(host.waitFor([&] { return rowKinds(*panel) == c.rows; })) << ::testing::PrintToString(rowKinds(*panel));
    EXPECT_TRUE(container->isRightPanelOpen());
    EXPECT_EQ(panel->bottomBar()->isHidden(), managed == nullptr);
    // The list asks for the signed-in user's albums, 21 on page one.
    auto request = api.requests().back();
    EXPECT_NE(request.target.find("user=me"), std::string::npos) << request.target;
    EXPECT_NE(request.target.find("count=21"), std::string::npos) << request.target;
    // The cover's tap closes the panel and takes the cover away.
    auto cover = panel->coverView();
    ASSERT_TRUE(cover);
    host.driver().tap({20, 300});
    host.waitFor([] { return false; }, 1);
    EXPECT_FALSE(container->isRightPanelOpen());
    EXPECT_FALSE(cover->superview());
  }
}

TEST_F(PanelTest, TheRemoveButtonIsOneRoundedRedShapeWithoutASeam) {
  signInAs("me");
  auto opener = std::make_shared<OpenerScreen>();
  openInContainer(opener);
  api.route("GET", "/api/v2/timeline/profile/album", albumsReply({albumJson(1, "一"), albumJson(2, "二")}));
  auto managed = std::make_shared<QVAlbumItem>();
  managed->setQvId(std::string("2"));
  ASSERT_TRUE(QVPostAlbumRightViewController::revealForPost(opener, postWithId("p1"), managed));
  ASSERT_TRUE(host.waitFor([&] {
    return rowKinds(*panel) == std::vector<std::string>{"create", "一", "placeholder"};
  })) << ::testing::PrintToString(rowKinds(*panel));
  host.waitFor([] { return false; }, 1);
  ASSERT_FALSE(panel->bottomBar()->isHidden());
  const auto& button = panel->removeButton();
  const ui::Rect box = button->convertRectToView(button->bounds(), nullptr);
  const ui::Rect title = button->convertRectToView(button->titleLabel()->frame(), nullptr);
  ASSERT_GT(box.height(), 20);
  ASSERT_GT(title.x() - box.x(), 16);
  auto picture = host.render();
  picture.write("remove-button");
  // Inside the rounded corners, left and right of "移出个人专辑": red from top to
  // bottom, with no line of the white bar showing through across the middle.
  const double inset = 5;
  for (const ui::Rect& side :
       {ui::Rect{box.x() + inset, box.y() + inset, title.x() - box.x() - inset - 2, box.height() - 2 * inset},
        ui::Rect{title.maxX() + 2, box.y() + inset, box.maxX() - title.maxX() - inset - 2, box.height() - 2 * inset}}) {
    const size_t notRed = picture.countWhere(side, [](uint32_t p) {
      using namespace testsupport::pixels;
      return std::abs(red(p) - 0xDA) > 12 || std::abs(green(p) - 0x37) > 12 || std::abs(blue(p) - 0x2A) > 12;
    });
    EXPECT_EQ(notRed, 0u)
        << "rows not red between " << side.y() << " and " << side.maxY() << ": "
        << picture.boundsWhere(side, [](uint32_t p) { return testsupport::pixels::green(p) > 0x50; }).y();
  }
}

TEST_F(PanelTest, NameLimitMatchesPythonsEncoderAndWaitsForTheComposition) {
  // Named cases, then random mixes of Latin letters, Chinese characters, a
  // four-byte character and an emoji (a surrogate pair).
  std::vector<std::string> samples = {std::string(41, 'a'), "a" + std::string(), std::string(40, 'b')};
  std::string chinese21, chinese20, mixed;
  for (int i = 0; i < 21; ++i) chinese21 += "中";
  for (int i = 0; i < 20; ++i) chinese20 += "字";
  mixed = "a" + chinese20;
  samples.push_back(chinese21);
  samples.push_back(chinese20);
  samples.push_back(mixed);
  std::mt19937 rng(20261215);
  const std::vector<std::string> pool = {"a", "Z", "7", " ", "中", "专", "辑", "é", "㐀", "😀", "𠀀"};
  for (int n = 0; n < 300; ++n) {
    std::string s;
    const int length = static_cast<int>(rng() % 40);
    for (int i = 0; i < length; ++i) s += pool[rng() % pool.size()];
    samples.push_back(s);
  }
  testsupport::TempDir dir;
  {
    std::ofstream(dir.file("program.py"))
        << "import sys\n"
           "for line in sys.stdin.read().split('\\n')[:-1]:\n"
           "    units, keep, at = 0, None, 0\n"
           "    for ch in line:\n"
           "        if len(line[:at].encode('gb18030')) >= 40:\n"
           "            keep = units\n"
           "            break\n"
           "        units += len(ch.encode('utf-16-le')) // 2\n"
           "        at += 1\n"
           "    total = len(line.encode('utf-16-le')) // 2\n"
           "    print(len(line.encode('gb18030')), total if keep is None else keep)\n";
    std::ofstream in(dir.file("input.txt"), std::ios::binary);
    for (const auto& s : samples) in << s << "\n";
  }
  std::string out;
  ASSERT_EQ(testsupport::runCommand("python3 " + dir.file("program.py") + " < " + dir.file("input.txt"), &out), 0);
  std::istringstream lines(out);
  for (const auto& s : samples) {
    SCOPED_TRACE(s);
    size_t bytes = 0, keep = 0;
    ASSERT_TRUE(lines >> bytes >> keep);
    EXPECT_EQ(albumname::byteLength(s), bytes);
    EXPECT_EQ(albumname::keptUnits(s), keep);
    EXPECT_LE(albumname::byteLength(albumname::cutForSending(s)), albumname::kMaxBytes);
  }
  EXPECT_EQ(albumname::keptUnits(chinese21), 20u);
  EXPECT_EQ(albumname::keptUnits(std::string(41, 'a')), 40u);
  EXPECT_EQ(albumname::keptUnits(mixed), fnd::utf16Length(mixed));

  // In the create alert: typed over the limit the name is cut with the toast,
  // but not while an input method composes.
  signInAs("me");
  api.route("GET", "/api/v2/timeline/profile/album", albumsReply({}));
  auto opener = std::make_shared<OpenerScreen>();
  openInContainer(opener);
  ASSERT_TRUE(QVPostAlbumRightViewController::revealForPost(opener, postWithId("p1")));
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*panel).size() == 3; }));
  panel->tableViewDidSelectRowAtIndexPathWithCellItem(*panel->tableView(), ui::IndexPath::forRow(0, 0),
                                                      panel->rows().cellItemForRow(0));
  EXPECT_TRUE(testsupport::alertSays(host, "创建个人专辑", "", {"取消", "完成"}));
  auto alert = ui::AlertView::topMostAlert();
  ASSERT_TRUE(alert);
  auto field = alert->textFieldAtIndex(0);
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "新建个人专辑");
  field->setText(chinese20);
  field->setMarkedText("zhong");
  EXPECT_EQ(field->text(), chinese20 + "zhong");  // composing: left whole, no toast yet
  EXPECT_TRUE(testsupport::noToastWithin(0.5));
  field->insertText("中");  // the candidate picked: now cut
  EXPECT_EQ(field->text(), chinese20);
  EXPECT_TRUE(testsupport::toastReads(host, "字数超出限制"));
  // A blank name sends nothing (a second later: the toast centre drops a
  // toast that follows the last within a second).
  host.waitFor([] { return false; }, 1.5);
  field->setText("   ");
  const size_t creates = api.requestsTo("/api/v2/album");
  ASSERT_TRUE(testsupport::tapAlertButton(host, "完成"));
  EXPECT_TRUE(testsupport::toastReads(host, "请输入专辑名称"));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(api.requestsTo("/api/v2/album"), creates);
}

// ---- Against the local service --------------------------------------------------------------------------

class PanelOnTheService : public testsupport::ServiceScreenTest<6, 12, 77, PanelTest> {
 protected:
  std::vector<std::string> albumTitlesOf(const std::string& uid) {
    return service_->query("SELECT title FROM albums WHERE user_id=" + uid + " ORDER BY id");
  }
  std::vector<std::string> postsOf(const std::string& album) {
    return service_->query("SELECT post_id FROM album_posts WHERE album_id=" + album + " ORDER BY position");
  }
  // The row of the album titled so (its index), after the panel's reload.
  uint64_t rowOf(const std::string& title) {
    auto rows = panel->rows();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
      if (auto album = rows.cellItemForRow(i)->as<QVAlbumItem>())
        if (album->title() == title) return i;
    return FWTableRows::kNotFound;
  }
  void tapRow(uint64_t row) {
    auto item = panel->rows().cellItemForRow(row);
    panel->tableViewDidSelectRowAtIndexPathWithCellItem(*panel->tableView(),
                                                        ui::IndexPath::forRow(static_cast<long>(row), 0), item);
  }
};

TEST_F(PanelOnTheService, CreatesAddsRemovesAndFollowsTheSignedInUser) {
  const std::string me = signInDemo("13800000001");
  ASSERT_FALSE(me.empty());
  // Start from no album at all.
  for (const auto& id : service_->query("SELECT id FROM albums WHERE user_id=" + me))
    devservertest::demoApi(service_->httpPort(), "13800000001").post("/api/v1/album/delete", {{"album", id}});
  ASSERT_TRUE(albumTitlesOf(me).empty());
  const auto posts = service_->query("SELECT id FROM posts WHERE deleted=0 ORDER BY id LIMIT 2");
  ASSERT_EQ(posts.size(), 2u);
  auto opener = std::make_shared<OpenerScreen>();
  openInContainer(opener);
  int changes = 0;
  auto token =
      fnd::NotificationCenter::defaultCenter().observe("AlbumChanged", [&](const fnd::Notification&) { ++changes; });

  // No album: create, default and placeholder rows; the panel is drawn.
  ASSERT_TRUE(QVPostAlbumRightViewController::revealForPost(opener, postWithId(posts[0])));
  ASSERT_TRUE(host.waitFor([&] {
    return rowKinds(*panel) == std::vector<std::string>{"create", "default", "placeholder"};
  }));
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("album-panel-empty");
  // The panel is the right half: its dark header bar and the create tile's
  // light grey square under the frame.
  EXPECT_TRUE(picture.isNear({375 * 0.75, 30}, 0x262626, 6));
  EXPECT_TRUE(picture.isNear({375 / 2.0 + 30, 64 + 60}, 0xF7F7F7, 6)) << std::hex << picture.rgbaAt({217, 124});
  // The front moved left by half the screen.
  EXPECT_LE(host.navigationController()->view()->frame().maxX(), 375 / 2.0 + 0.5);

  // The create alert confirmed unedited: "新建个人专辑" with the post.
  tapRow(0);
  ASSERT_TRUE(testsupport::tapAlertButton(host, "完成"));
  ASSERT_TRUE(host.waitFor([&] { return opener->created == 1; })) << service_->log();
  EXPECT_EQ(albumTitlesOf(me), std::vector<std::string>{"新建个人专辑"});
  const auto first = service_->query("SELECT id FROM albums WHERE user_id=" + me);
  EXPECT_EQ(postsOf(first.front()), std::vector<std::string>{posts[0]});
  EXPECT_TRUE(testsupport::toastReads(host, "创建并添加成功"));
  EXPECT_GE(changes, 1);
  ASSERT_TRUE(host.waitFor([&] { return rowOf("新建个人专辑") != FWTableRows::kNotFound; }));

  // An album row adds the second post to it: "添加成功" (a second later, past
  // the toast centre's gap).
  host.waitFor([] { return false; }, 1.5);
  panel->setPostItem(postWithId(posts[1]));
  tapRow(rowOf("新建个人专辑"));
  ASSERT_TRUE(host.waitFor([&] { return opener->created == 2; }));
  EXPECT_EQ(postsOf(first.front()), (std::vector<std::string>{posts[0], posts[1]}));
  EXPECT_TRUE(testsupport::toastReads(host, "添加成功"));

  // In the album's manage mode the bottom bar takes the post out again and
  // tells the opener; the managed album is not listed.
  QVPostAlbumRightViewController::callBackByGesture(*opener);
  auto managed = std::make_shared<QVAlbumItem>();
  managed->setQvId(first.front());
  ASSERT_TRUE(QVPostAlbumRightViewController::revealForPost(opener, postWithId(posts[1]), managed));
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*panel) == std::vector<std::string>{"create", "placeholder"}; }));
  EXPECT_FALSE(panel->bottomBar()->isHidden());
  panel->removeButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(host.waitFor([&] { return opener->removed.size() == 1; }));
  EXPECT_EQ(opener->removed.front()->qvId(), posts[1]);
  EXPECT_EQ(postsOf(first.front()), std::vector<std::string>{posts[0]});
  QVPostAlbumRightViewController::callBackByGesture(*opener);

  // A logout empties the panel; the next reveal lists the next user's albums.
  fnd::NotificationCenter::defaultCenter().post("QVRUXIDidLogoutNotification", nullptr);
  EXPECT_TRUE(panel->rows().isEmpty());
  const std::string other = signInDemo("13800000002");
  ASSERT_FALSE(other.empty());
  auto titles = albumTitlesOf(other);
  ASSERT_TRUE(QVPostAlbumRightViewController::revealForPost(opener, postWithId(posts[0])));
  ASSERT_TRUE(host.waitFor([&] {
    auto kinds = rowKinds(*panel);
    return !kinds.empty() && kinds.back() == "placeholder" &&
           (titles.empty() ? kinds.size() == 3 : kinds.size() == std::min<size_t>(titles.size(), 21) + 2);
  })) << ::testing::PrintToString(rowKinds(*panel));
  if (titles.size() <= 21) {
    for (const auto& title : titles) EXPECT_NE(rowOf(title), FWTableRows::kNotFound) << title;
  }

  // The default row creates "默认专辑" with the post ("添加成功").
  for (const auto& id : service_->query("SELECT id FROM albums WHERE user_id=" + other))
    devservertest::demoApi(service_->httpPort(), "13800000002").post("/api/v1/album/delete", {{"album", id}});
  fnd::NotificationCenter::defaultCenter().post("AlbumChanged", nullptr);
  ASSERT_TRUE(host.waitFor([&] {
    return rowKinds(*panel) == std::vector<std::string>{"create", "default", "placeholder"};
  }));
  tapRow(1);
  ASSERT_TRUE(host.waitFor([&] { return albumTitlesOf(other) == std::vector<std::string>{"默认专辑"}; }));
  ASSERT_TRUE(host.waitFor([&] { return opener->created == 3; }));
  EXPECT_FALSE(panel->isDefaultAlbum());
}

TEST_F(PanelOnTheService, ThePostScreensAlbumButtonRevealsThePanel) {
  ASSERT_FALSE(signInDemo("13800000001").empty());
  const auto posts = service_->query("SELECT id FROM posts WHERE deleted=0 ORDER BY id LIMIT 1");
  ASSERT_EQ(posts.size(), 1u);
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPostItem(postWithId(posts.front()));
  openInContainer(screen);
  host.waitFor([] { return false; }, 2);
  screen->qvFeedDetailOperationViewAlbumButtonPressed();
  ASSERT_TRUE(host.waitFor([&] { return container->isRightPanelOpen() && !rowKinds(*panel).empty(); }));
  EXPECT_EQ(panel->postItem()->qvId(), posts.front());
  EXPECT_EQ(panel->albumItem(), nullptr);
  EXPECT_TRUE(panel->bottomBar()->isHidden());
  EXPECT_EQ(panel->opener(), screen);
}

}  // namespace
