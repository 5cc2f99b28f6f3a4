// The album create and edit screen over the loopback API: "完成" following the
// name and the description, the name limit as it is typed (20 Chinese
// characters whole, the 21st removed with "字数超出限制"), the description
// limit ("字数超过限制" at the 101st), an empty name sending nothing; a
// creation posting "AlbumChanged" and popping to the second screen; an edit
// telling the screen below; the delete warning's two answers; drawn.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "Class/Controllers/Albums/QVAlbumDeleting.h"
#include "Class/Controllers/Albums/QVPostCreatAlbumViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

class BelowScreen : public QVRXBaseViewController, public QVAlbumDeleting {
 public:
  RUXI_CLASS(BelowScreen, QVRXBaseViewController)
  void albumUpdate() override { ++updates; }
  int updates = 0;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The decoded fields of a form body.
std::map<std::string, std::string> formOfAlbumRequest(const std::string& body) {
  std::map<std::string, std::string> fields;
  size_t at = 0;
  while (at <= body.size()) {
    size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) fields[pair.substr(0, eq)] = fnd::percentDecode(pair.substr(eq + 1)).value_or("?");
    at = end + 1;
  }
  return fields;
}

const std::string kAlbumReply =
    R"({"meta":{"status":200},"response":{"album":{"id":"a9","title":"新专辑","author":{"id":"me"}}}})";

class CreateAlbumTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("token"));
    WSQVAccountItem::getInstance()->setUid(std::string("me"));
  }
  // [first, below, the form]: the form on a stack of three.
  std::shared_ptr<QVPostCreatAlbumViewController> openForm(std::shared_ptr<QVAlbumItem> album = nullptr) {
    first = std::make_shared<BelowScreen>();
    host.open(first);
    below = std::make_shared<BelowScreen>();
    host.navigationController()->pushViewController(below, false);
    auto form = std::make_shared<QVPostCreatAlbumViewController>();
    form->setAlbumItem(std::move(album));
    host.navigationController()->pushViewController(form, false);
    host.waitFor([] { return false; }, 1);
    return form;
  }
  void typeDescription(QVPostCreatAlbumViewController& form, const std::string& text) {
    form.descriptionTextView()->internalTextView()->becomeFirstResponder();
    host.driver().typeText(text);
  }
  // Whether the toast drawn reads this text.
  ::testing::AssertionResult toastReads(const std::string& text) { return testsupport::toastReads(host, text); }
  void pastToastGap() {
    host.waitFor([] { return false; }, 1.5);
  }
  std::shared_ptr<BelowScreen> first, below;
};

TEST_F(CreateAlbumTest, DoneFollowsTheFieldsAndAnEmptyNameSendsNothing) {
  auto form = openForm();
  EXPECT_EQ(form->title(), "创建个人专辑");
  EXPECT_TRUE(form->deleteButton()->isHidden());
  EXPECT_FALSE(form->isDoneEnabled());
  EXPECT_TRUE(form->nameTextField()->isFirstResponder());
  // "完成" at the bar's right end: drawn dimmed, then in full red.
  auto strongRed = [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 110; };
  const ui::Rect doneArea{375 - 80, 20, 80, 44};
  EXPECT_EQ(host.render().countWhere(doneArea, strongRed), 0u);
  typeDescription(*form, "好听");
  EXPECT_TRUE(form->isDoneEnabled());
  EXPECT_GT(host.render().countWhere(doneArea, strongRed), 20u);
  form->rightBarButtonPressed(nullptr);
  EXPECT_TRUE(toastReads("请输入专辑名称"));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(api.requestsTo("/api/v2/album"), 0u);
  auto picture = host.render();
  picture.write("create-album");
  // The white panel on the warm grey ground, the red-free form.
  EXPECT_TRUE(picture.isNear({200, 64 + 5}, 0xF0EEEC, 4)) << std::hex << picture.rgbaAt({200, 69});
  EXPECT_TRUE(picture.isNear({200, 64 + 100}, 0xFFFFFF, 2));
}

TEST_F(CreateAlbumTest, NameAndDescriptionLimits) {
  auto form = openForm();
  auto field = form->nameTextField();
  host.driver().typeText(repeat("中", 20));
  EXPECT_EQ(field->text(), repeat("中", 20));
  EXPECT_TRUE(testsupport::noToastWithin(0.5));
  host.driver().typeText("文");
  EXPECT_EQ(field->text(), repeat("中", 20));
  EXPECT_TRUE(toastReads("字数超出限制"));
  // While an input method composes nothing is cut; the pick is.
  field->setMarkedText("zi");
  EXPECT_EQ(field->text(), repeat("中", 20) + "zi");
  field->insertText("字");
  EXPECT_EQ(field->text(), repeat("中", 20));
  // One Latin letter and 20 Chinese characters (41 bytes) stay whole in the
  // field: no shorter start reaches the limit.
  field->setText("");
  host.driver().typeText("a" + repeat("中", 20));
  EXPECT_EQ(field->text(), "a" + repeat("中", 20));
  pastToastGap();
  typeDescription(*form, repeat("歌", 100));
  EXPECT_EQ(form->descriptionTextView()->text(), repeat("歌", 100));
  host.driver().typeText("!");
  EXPECT_EQ(form->descriptionTextView()->text(), repeat("歌", 100));
  EXPECT_TRUE(toastReads("字数超过限制"));
}

TEST_F(CreateAlbumTest, ACreationPostsTheChangeAndPopsToTheSecondScreen) {
  api.route("POST", "/api/v2/album", kAlbumReply);
  int changes = 0;
  auto token =
      fnd::NotificationCenter::defaultCenter().observe("AlbumChanged", [&](const fnd::Notification&) { ++changes; });
  auto form = openForm();
  host.driver().typeText("  我的歌  ");
  typeDescription(*form, " 夜里听 ");
  form->rightBarButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] { return changes == 1; }));
  auto request = api.requests().back();
  EXPECT_EQ(request.target, "/api/v2/album");
  auto fields = formOfAlbumRequest(request.body);
  EXPECT_EQ(fields["title"], "我的歌") << request.body;
  EXPECT_EQ(fields["summary"], "夜里听") << request.body;
  EXPECT_TRUE(toastReads("创建成功"));
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->topViewController() == below; }));
}

TEST_F(CreateAlbumTest, EditingTellsTheScreenBelowAndAsksBeforeLeaving) {
  auto album = std::make_shared<QVAlbumItem>();
  album->setQvId(std::string("a9"));
  album->setTitle(std::string("旧名字"));
  album->setSummary(std::string(""));
  auto form = openForm(album);
  EXPECT_EQ(form->title(), "编辑专辑");
  EXPECT_FALSE(form->deleteButton()->isHidden());
  EXPECT_EQ(form->nameTextField()->text(), "旧名字");
  // Retyping the same name leaves "完成" off; "取消" then leaves at once.
  host.driver().pressBackspace();
  EXPECT_TRUE(form->isDoneEnabled());
  host.driver().typeText("字");
  EXPECT_FALSE(form->isDoneEnabled());
  // A new name: "取消" asks first ("否" stays).
  host.driver().typeText("新");
  ASSERT_TRUE(form->isDoneEnabled());
  form->cancelBarButtonPressed(nullptr);
  EXPECT_TRUE(testsupport::alertSays(host, "", "编辑内容未保存，是否取消？", {"是", "否"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "否"));
  EXPECT_EQ(host.navigationController()->topViewController(), form);
  // Saved: the screen below hears of it and the form pops.
  api.route("POST", "/api/v2/album/update/meta", kAlbumReply);
  form->rightBarButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] { return below->updates == 1; }));
  EXPECT_TRUE(toastReads("编辑成功"));
  auto request = api.requests().back();
  auto fields = formOfAlbumRequest(request.body);
  EXPECT_EQ(fields["album"], "a9") << request.body;
  EXPECT_EQ(fields["title"], "旧名字新") << request.body;
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->topViewController() == below; }));
}

TEST_F(CreateAlbumTest, TheDeleteWarningDeletesOnlyOnItsFirstButton) {
  api.route("POST", "/api/v1/album/delete", R"({"meta":{"status":200},"response":{}})");
  auto album = std::make_shared<QVAlbumItem>();
  album->setQvId(std::string("a9"));
  album->setTitle(std::string("要删的"));
  auto form = openForm(album);
  host.driver().tapView(*form->deleteButton());
  EXPECT_TRUE(
      testsupport::alertSays(host, "警告", "专辑一旦删除就不能恢复了哦！要不要思考一下？", {"删除不后悔", "我再想想"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "我再想想"));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(api.requestsTo("/api/v1/album/delete"), 0u);
  int changes = 0;
  auto token =
      fnd::NotificationCenter::defaultCenter().observe("AlbumChanged", [&](const fnd::Notification&) { ++changes; });
  host.driver().tapView(*form->deleteButton());
  ASSERT_TRUE(testsupport::tapAlertButton(host, "删除不后悔"));
  ASSERT_TRUE(host.waitFor([&] { return changes == 1; }));
  EXPECT_EQ(api.requestsTo("/api/v1/album/delete"), 1u);
  EXPECT_TRUE(toastReads("删除成功"));
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->topViewController() == below; }));
}

TEST_F(CreateAlbumTest, AFailedCreationSaysSoAndStays) {
  api.route("POST", "/api/v2/album", R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})", 500);
  auto form = openForm();
  host.driver().typeText("名字");
  // The request layer speaks first (and the screen's own toast, coming in the
  // same second, is dropped by the toast centre).
  form->rightBarButtonPressed(nullptr);
  ASSERT_TRUE(toastReads("服务器出错了"));
  EXPECT_EQ(host.navigationController()->topViewController(), form);
  EXPECT_EQ(form->nameTextField()->text(), "名字");
  EXPECT_TRUE(form->isDoneEnabled());
  // Pressed again a little later, while the request layer keeps quiet: the
  // screen's own word.
  host.waitFor([] { return false; }, 1.2);
  form->rightBarButtonPressed(nullptr);
  ASSERT_TRUE(toastReads("创建失败"));
  EXPECT_EQ(api.requestsTo("/api/v2/album"), 2u);
  EXPECT_EQ(host.navigationController()->topViewController(), form);
}

}  // namespace
