// The profile editor over the loopback API: the name and signature limits
// (UTF-16 units, 30 and 150 pass); a 1000 x 600 picture uploaded as the
// centred 600 x 600 square in WebP and a 2000 x 1500 one as 640 x 640
// (webpinfo on the captured part "image"); "正在上传头像" while the upload
// runs, then "v1/update" with "name", "signature" and "avatar"; the fields
// locked meanwhile; a failed upload unlocks and uploads again before the
// update; no camera; the QR code decoded by zbarimg to the profile address;
// the code saved to the album; the own profile's edit button opens the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVProfileCell.h"
#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileInfoView.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Profile/QVUpdateProfileViewController.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonItemWrapper.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/RecordingKit.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TextField.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// The bytes of one part of a multipart body, by its name ("" when absent).
std::string multipartPart(const testsupport::ScriptedServer::Request& request, const std::string& name) {
  const std::string type = request.header("Content-Type");
  const size_t b = type.find("boundary=");
  if (b == std::string::npos) return "";
  std::string boundary = "--" + type.substr(b + 9);
  if (boundary.size() > 2 && boundary[2] == '"') boundary = "--" + boundary.substr(3, boundary.size() - 4);
  const std::string& body = request.body;
  const size_t at = body.find("name=\"" + name + "\"");
  if (at == std::string::npos) return "";
  const size_t start = body.find("\r\n\r\n", at);
  if (start == std::string::npos) return "";
  const size_t end = body.find("\r\n" + boundary, start + 4);
  return body.substr(start + 4, end == std::string::npos ? std::string::npos : end - start - 4);
}

class QVUpdateProfileViewControllerTest : public testsupport::ScreenTest {
 protected:
  ~QVUpdateProfileViewControllerTest() override { profiletest::signOut(); }
  void SetUp() override {
    me = profiletest::signIn("me7");
    me->setSignature(std::string("旧签名"));
  }
  std::shared_ptr<QVUpdateProfileViewController> openEditor() {
    auto editor = QVUpdateProfileViewController::initWithPersonItem(me);
    host.open(editor);
    return editor;
  }
  // After "完成": the alert drawn says this message with its one button
  // "好" (then answered by a tap on it), or, for "", no alert shows.
  ::testing::AssertionResult doneAlertSays(const std::shared_ptr<QVUpdateProfileViewController>& editor,
                                           const std::string& message) {
    editor->doneButtonPressed(nullptr);
    host.settle();
    if (message.empty())
      return testsupport::alertDrawn(host.window()) ? ::testing::AssertionFailure() << "an alert shows"
                                                    : ::testing::AssertionSuccess();
    auto says = testsupport::alertSays(host, "", message, {"好"});
    if (!testsupport::tapAlertButton(host, "好")) return ::testing::AssertionFailure() << "no \"好\" was tapped";
    return says;
  }
  // The part "image" of the latest upload.
  std::string uploadedImage() {
    std::string part;
    for (const auto& r : api.requests())
      if (testsupport::ApiRoutes::pathOf(r.target) == "/api/v1/upload/image") part = multipartPart(r, "image");
    return part;
  }
  // webpinfo's "Width"/"Height" of a WebP file's bytes.
  std::string webpInfo(const std::string& bytes) {
    const std::string path = home.path() + "/part.webp";
    std::ofstream(path, std::ios::binary) << bytes;
    std::string out;
    testsupport::runCommand("webpinfo '" + path + "'", &out);
    return out;
  }
  std::shared_ptr<QVPersonItem> me;
};

TEST_F(QVUpdateProfileViewControllerTest, FieldLimits) {
  auto editor = openEditor();
  struct Row {
    std::string name, signature, alert;
  };
  std::string thirty, thirtyOne, spaceThirty = " ", s150, s151;
  for (int i = 0; i < 30; ++i) thirty += "名";
  thirtyOne = thirty + "字";
  for (int i = 0; i < 29; ++i) spaceThirty += "名";
  for (int i = 0; i < 150; ++i) s150 += "签";
  s151 = s150 + "名";
  // An emoji counts two units.
  std::string emojiName;
  for (int i = 0; i < 16; ++i) emojiName += "😀";
  const std::vector<Row> rows = {
      {"   ", "", "必须填写一个名字"},     {" \n", "", "必须填写一个名字"},   {thirtyOne, "", "用户名最多30个字"},
      {emojiName, "", "用户名最多30个字"}, {"名字", s151, "签名最多150个字"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.alert);
    editor->nameTextField()->setText(row.name);
    editor->signatureTextView()->setText(row.signature);
    EXPECT_TRUE(doneAlertSays(editor, row.alert));
    EXPECT_FALSE(editor->updatingUserInfo());
  }
  // Exactly 30 (a leading space included) and 150 pass.
  api.route("POST", "/api/v1/update", profiletest::envelope(R"({"id":"me7","name":"x"})"));
  editor->nameTextField()->setText(spaceThirty);
  editor->signatureTextView()->setText(s150);
  EXPECT_TRUE(doneAlertSays(editor, ""));
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/update") == 1; }));
  for (const auto& r : api.requests())
    if (testsupport::ApiRoutes::pathOf(r.target) == "/api/v1/update") {
      auto form = profiletest::formOf(r.body);
      EXPECT_EQ(form["name"], spaceThirty);
      EXPECT_EQ(form["signature"], s150);
      EXPECT_EQ(form.count("avatar"), 0u);
    }
  ASSERT_TRUE(testsupport::anyToastReads(host, "更新成功", 30));
}

TEST_F(QVUpdateProfileViewControllerTest, PickedPicturesUploadAsSquaresInWebP) {
  struct Row {
    int width, height, side;
  };
  for (const Row& row : {Row{1000, 600, 600}, Row{2000, 1500, 640}}) {
    SCOPED_TRACE(row.width);
    api.route("POST", "/api/v1/upload/image", profiletest::envelope(R"("img-9")"));
    auto editor = openEditor();
    const size_t before = api.requestsTo("/api/v1/upload/image");
    // Left half red, right half blue: the centred square shows both.
    std::vector<uint8_t> rgba(static_cast<size_t>(row.width) * row.height * 4, 255);
    for (int y = 0; y < row.height; ++y)
      for (int x = 0; x < row.width; ++x) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * row.width + x) * 4];
        p[0] = x < row.width / 2 ? 220 : 20;
        p[1] = 30;
        p[2] = x < row.width / 2 ? 20 : 220;
      }
    editor->avatarPicked(ui::Image::fromRGBA(row.width, row.height, rgba.data()));
    ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/upload/image") == before + 1; }));
    ASSERT_TRUE(host.waitFor([&] { return editor->avatarResponseId().has_value(); }));
    EXPECT_EQ(editor->avatarResponseId(), "img-9");
    const std::string part = uploadedImage();
    ASSERT_FALSE(part.empty());
    const std::string info = webpInfo(part);
    EXPECT_NE(info.find("Width: " + std::to_string(row.side)), std::string::npos) << info;
    EXPECT_NE(info.find("Height: " + std::to_string(row.side)), std::string::npos) << info;
    auto decoded = ui::Image::fromData(std::vector<uint8_t>(part.begin(), part.end()));
    ASSERT_TRUE(decoded);
    // The centre column parts red from blue.
    auto left = decoded->rgbaAt(row.side / 4, row.side / 2), right = decoded->rgbaAt(row.side * 3 / 4, row.side / 2);
    EXPECT_GT(left >> 24 & 0xFF, 150u);
    EXPECT_GT(right >> 8 & 0xFF, 150u);
    // The private file is gone after the upload.
    std::error_code ec;
    auto folder = std::filesystem::path(fnd::FileManager::temporaryDirectory()) / "picked";
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder, ec));
    host.navigationController()->popViewController(false);
    host.settle();
  }
}

TEST_F(QVUpdateProfileViewControllerTest, UpdateWaitsForTheUploadAndLocksTheFields) {
  api.routes.add("POST", "/api/v1/upload/image", {200, profiletest::envelope(R"("img-77")"), {}, true});
  api.route("POST", "/api/v1/update", profiletest::envelope(R"({"id":"me7","name":"新名字","signature":"新签名"})"));
  auto editor = openEditor();
  editor->avatarPicked(ui::Image::filled({800, 800}, 0.1, 0.6, 0.2, 1));
  editor->nameTextField()->setText("新名字");
  editor->signatureTextView()->setText("新签名");
  editor->doneButtonPressed(nullptr);
  // The held upload keeps the clock still unless told to move on.
  fnd::RunLoop::main().runUntil([] { return false; }, 0.5, fnd::RunLoop::RunOptions{.advanceWhileBusy = true});
  EXPECT_TRUE(editor->updatingUserInfo());
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  EXPECT_EQ(ui::ProgressHUD::status(), "正在上传头像");
  EXPECT_EQ(api.requestsTo("/api/v1/update"), 0u);
  // Locked: the avatar and the fields do not react.
  editor->avatarViewTapped();
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
  EXPECT_FALSE(editor->textFieldShouldBeginEditing(*editor->nameTextField()));
  EXPECT_FALSE(editor->textViewShouldBeginEditing(*editor->signatureTextView()));
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/update") == 1; }));
  for (const auto& r : api.requests())
    if (testsupport::ApiRoutes::pathOf(r.target) == "/api/v1/update") {
      auto form = profiletest::formOf(r.body);
      EXPECT_EQ(form["name"], "新名字");
      EXPECT_EQ(form["signature"], "新签名");
      EXPECT_EQ(form["avatar"], "img-77");
    }
  ASSERT_TRUE(testsupport::anyToastReads(host, "更新成功", 30));
  auto account = WSQVAccountItem::getInstance()->myselfPersonItem();
  ASSERT_TRUE(account);
  EXPECT_EQ(account->name(), "新名字");
  EXPECT_EQ(account->signature(), "新签名");
}

TEST_F(QVUpdateProfileViewControllerTest, FailedUploadUnlocksAndUploadsAgainBeforeTheUpdate) {
  api.route("POST", "/api/v1/upload/image", R"({"meta":{"status":500,"msg":"x"}})", 500);
  api.route("POST", "/api/v1/update", profiletest::envelope(R"({"id":"me7","name":"我"})"));
  auto editor = openEditor();
  editor->avatarPicked(ui::Image::filled({300, 300}, 0.9, 0.1, 0.1, 1));
  ASSERT_TRUE(testsupport::anyToastReads(host, "上传图片失败", 30));
  // "完成" uploads the kept picture again; it fails again: no update, unlocked.
  editor->doneButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/upload/image") == 2; }));
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(editor->updatingUserInfo());
  EXPECT_FALSE(editor->uploadingAvatar());
  EXPECT_TRUE(editor->hasPickedAvatar());
  EXPECT_EQ(api.requestsTo("/api/v1/update"), 0u) << "never an update without the new avatar";
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  // The next "完成" uploads the kept picture first, then updates with it.
  api.route("POST", "/api/v1/upload/image", profiletest::envelope(R"("img-2")"));
  editor->doneButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/update") == 1; }));
  EXPECT_EQ(api.requestsTo("/api/v1/upload/image"), 3u);
  for (const auto& r : api.requests())
    if (testsupport::ApiRoutes::pathOf(r.target) == "/api/v1/update") {
      EXPECT_EQ(profiletest::formOf(r.body)["avatar"], "img-2");
    }
}

TEST_F(QVUpdateProfileViewControllerTest, AvatarSheetHasNoCamera) {
  auto editor = openEditor();
  editor->avatarViewTapped();
  host.settle();
  auto sheets = ui::ActionSheet::visibleSheets();
  ASSERT_EQ(sheets.size(), 1u);
  std::vector<std::string> titles;
  for (long i = 0; i < sheets[0]->numberOfButtons(); ++i) titles.push_back(sheets[0]->buttonTitleAtIndex(i));
  EXPECT_EQ(titles, (std::vector<std::string>{"从相册上传", "取消"}));
}

TEST_F(QVUpdateProfileViewControllerTest, QRCodeDecodesToTheProfileAddressAndSaves) {
  auto code = QVUpdateProfileViewController::generateQRCodeWithQrcodeImageDimension(320);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->size().width, 320);
  const std::string path = home.path() + "/qr.png";
  auto png = code->pngData();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  std::string out;
  ASSERT_EQ(testsupport::runCommand("zbarimg --quiet --raw '" + path + "'", &out), 0);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  EXPECT_EQ(out, NSStringRUXI::stringWithRXUserId("me7"));
  EXPECT_EQ(out.find("/profile/me7"), out.size() - std::string("/profile/me7").size());
  // Saving puts a picture in the album and says so.
  const std::string album = home.path() + "/album";
  std::filesystem::create_directories(album);
  svc::PhotoLibrary::setFolder(album);
  auto editor = openEditor();
  editor->saveQRCodeImage();
  ASSERT_TRUE(testsupport::anyToastReads(host, "已保存至系统相册", 30));
  EXPECT_EQ(svc::PhotoLibrary().assets().size(), 1u);
  svc::PhotoLibrary::setFolder("");
  auto picture = host.render();
  picture.write("editor");
  // The code shows under the signature: dark modules on white.
  auto box = editor->QRCodeImageView()->convertRectToView(editor->QRCodeImageView()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(box, [](uint32_t p) { return testsupport::pixels::red(p) < 40; }), 500u);
}

TEST_F(QVUpdateProfileViewControllerTest, TheShareButtonsSendTheCodesPictureToWeChat) {
  kits::WeChatKit::setAppInstalled(true);
  kits::WeChatKit::setAppSupportApi(true);
  kits::WeChatKit::registerApp("wx-test");
  auto editor = openEditor();
  host.settle();
  std::vector<std::shared_ptr<ui::Button>> buttons;
  for (const auto& sub : editor->qrContenterView()->subviews())
    if (auto button = std::dynamic_pointer_cast<ui::Button>(sub); button && button->currentImage())
      buttons.push_back(button);
  ASSERT_EQ(buttons.size(), 2u);
  struct Row {
    size_t button;
    int scene;
  };
  for (const Row& row : {Row{0, kits::WeChatKit::kSceneTimeline}, Row{1, kits::WeChatKit::kSceneSession}}) {
    SCOPED_TRACE(row.scene);
    kits::WeChatKit::recorder().resetForTesting();
    // A tap just outside the 33-point button still lands (its touch area is grown by 10).
    const auto& b = buttons[row.button];
    host.driver().tap(b->convertPointToView({-6, 16}, nullptr));
    host.settle();
    ASSERT_EQ(kits::WeChatKit::recorder().callsNamed("sendMessageRequest").size(), 1u);
    const auto message = kits::WeChatKit::lastMessage();
    EXPECT_EQ(message.scene, row.scene);
    EXPECT_EQ(message.mediaKind, kits::WeChatMessageRequest::MediaKind::Image);
    EXPECT_FALSE(message.thumbData.empty());
    // The picture is the profile's code.
    const std::string path = home.path() + "/shared.jpg";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(message.imageData.data()), std::streamsize(message.imageData.size()));
    std::string out;
    ASSERT_EQ(testsupport::runCommand("zbarimg --quiet --raw '" + path + "'", &out), 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    EXPECT_EQ(out, NSStringRUXI::stringWithRXUserId("me7"));
  }
  // Without WeChat: nothing is sent.
  kits::WeChatKit::setAppInstalled(false);
  kits::WeChatKit::recorder().resetForTesting();
  editor->shareToWeChatFriends();
  EXPECT_TRUE(kits::WeChatKit::recorder().callsNamed("sendMessageRequest").empty());
  kits::WeChatKit::reset();
}

// The signature kept above the keyboard while it is edited, on a short screen
// (320 x 480) where the keyboard would cover it, and on a tall one where it does not.
struct KeyboardLiftCase {
  ui::Size size;
  bool lifts;
};

class SignatureKeyboardLiftTest : public ::testing::TestWithParam<KeyboardLiftCase> {
 protected:
  ~SignatureKeyboardLiftTest() override { profiletest::signOut(); }
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host{testsupport::ScreenHost::Options{GetParam().size, 2}};
};

TEST_P(SignatureKeyboardLiftTest, TheSignatureStaysAboveTheKeyboard) {
  profiletest::signIn("me7");
  auto editor = QVUpdateProfileViewController::initWithPersonItem(WSQVAccountItem::getInstance()->myselfPersonItem());
  host.open(editor);
  host.settle();
  auto panel = editor->panelView();
  const double rest = panel->frame().y();
  auto signature = editor->signatureTextView();
  // The caret's line starts above the keyboard's top, and the whole signature
  // view shows above it.
  auto caretTop = [&] {
    ui::Rect caret = signature->caretRectForPosition(signature->selectedRange().location);
    return signature->convertRectToView(caret, nullptr).y();
  };
  auto signatureBottom = [&] { return signature->convertRectToView(signature->bounds(), nullptr).maxY(); };
  const double keyboardTop = GetParam().size.height - ui::Keyboard::kHeight;
  host.driver().tapView(*signature);
  host.waitFor([] { return false; }, 1);
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  auto caretBottom = [&] {
    ui::Rect caret = signature->caretRectForPosition(signature->selectedRange().location);
    return signature->convertRectToView(caret, nullptr).maxY();
  };
  EXPECT_LE(caretBottom(), keyboardTop);
  if (GetParam().lifts) {
    EXPECT_LT(panel->frame().y(), rest);
  } else {
    EXPECT_EQ(panel->frame().y(), rest);
  }
  // Lines typed: the caret still shows above the keyboard, the panel never below its place.
  ASSERT_TRUE(host.driver().pasteText("第一行\n第二行\n第三行\n第四行\n第五行\n第六行"));
  host.waitFor([] { return false; }, 1);
  EXPECT_LT(caretTop(), keyboardTop - 10);
  EXPECT_LE(signatureBottom(), keyboardTop + 1);
  EXPECT_LE(panel->frame().y(), rest);
  if (GetParam().lifts) {
    // The signature's bottom meets the keyboard's top.
    EXPECT_NEAR(signatureBottom(), keyboardTop, 1);
  }
  // A touch on the screen takes the keyboard away; the panel goes back.
  host.driver().tap({GetParam().size.width - 20, 80});
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(panel->frame().y(), rest);
}

INSTANTIATE_TEST_SUITE_P(Screens, SignatureKeyboardLiftTest,
                         ::testing::Values(KeyboardLiftCase{{320, 480}, true}, KeyboardLiftCase{{375, 667}, false}));

TEST_F(QVUpdateProfileViewControllerTest, OwnProfileEditButtonOpensTheEditor) {
  api.route("GET", "/api/v2/profile", profiletest::envelope(R"({"user":{"id":"me7","name":"我"},"postCount":0})"));
  api.route("GET", "/api/v2/timeline/profile/postandlike", profiletest::envelope(R"({"feeds":{"list":[]}})"));
  api.route("GET", "/api/v2/timeline/profile/post/top", profiletest::envelope(R"({"feeds":{"list":[]}})"));
  auto profile = QVProfileRootViewController::initWithPersonItem(me);
  host.open(profile);
  ASSERT_TRUE(host.waitFor([&] { return profile->nowPlayingPartnerItem() != nullptr; }));
  profile->settingButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVUpdateProfileViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  host.waitFor([] { return false; }, 1);
  auto editor =
      std::dynamic_pointer_cast<QVUpdateProfileViewController>(host.navigationController()->topViewController());
  EXPECT_EQ(editor->title(), "我");
  EXPECT_EQ(editor->nameTextField()->text(), "我");
  EXPECT_EQ(editor->signatureTextView()->text(), "旧签名");
  auto picture = host.render();
  picture.write("editor-from-profile");
  // The titles and the QR code are drawn.
  EXPECT_GT(picture.countWhere({20, 64 + 30, 40, 30}, [](uint32_t p) { return testsupport::pixels::red(p) < 100; }),
            10u);
}

// The editor's update reaches the profile it was opened from: the profile
// shows the new name and signature when it is back, and an editor opened from
// it again starts from them, so "完成" without changes sends the first edit.
TEST_F(QVUpdateProfileViewControllerTest, AnEditShowsOnTheProfileItReturnsToAndIsNotUndoneByTheNextEdit) {
  api.route("GET", "/api/v2/profile", profiletest::envelope(R"({"user":{"id":"me7","name":"我"},"postCount":0})"));
  api.route("GET", "/api/v2/timeline/profile/postandlike", profiletest::envelope(R"({"feeds":{"list":[]}})"));
  api.route("GET", "/api/v2/timeline/profile/post/top", profiletest::envelope(R"({"feeds":{"list":[]}})"));
  api.route("POST", "/api/v1/update",
            profiletest::envelope(R"({"id":"me7","name":"新名字很长","signature":"一个新的签名很长很长"})"));
  // The user's person is the identity map's, as the account's person read from the store is.
  QVPersonItemFactory::getInstance()->personItemWrappersDict()["me7"] = std::make_shared<QVPersonItemWrapper>(me);
  auto profile = QVProfileRootViewController::initWithPersonItem(me);
  host.open(profile);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/profile") == 1; }));
  host.waitFor([] { return false; }, 1);
  auto info = [&] {
    auto page = std::dynamic_pointer_cast<QVProfileFeedsViewController>(profile->currentChildViewController());
    auto cell = page ? std::dynamic_pointer_cast<QVProfileCell>(
                           page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)))
                     : nullptr;
    return cell ? cell->profileInfoView() : nullptr;
  };
  ASSERT_TRUE(info());
  // The white text of a centred label outside the middle `half` points on each
  // side of its centre: how far the text reaches (the header is dark).
  auto inkBeyond = [&](const testsupport::ScreenPicture& picture, const ui::Label& label, double half) {
    ui::Rect box = label.convertRectToView(label.bounds(), host.windowRef().get());
    auto white = [](uint32_t p) {
      return testsupport::pixels::red(p) > 200 && testsupport::pixels::green(p) > 200 &&
             testsupport::pixels::blue(p) > 200;
    };
    const double middle = box.x() + box.width() / 2;
    return picture.countWhere({box.x(), box.y(), middle - half - box.x(), box.height()}, white) +
           picture.countWhere({middle + half, box.y(), box.maxX() - middle - half, box.height()}, white);
  };
  auto before = host.render();
  EXPECT_EQ(inkBeyond(before, *info()->nameLabel(), 20), 0u) << "\"我\" is one character";
  EXPECT_EQ(inkBeyond(before, *info()->signatureLabel(), 30), 0u) << "\"旧签名\" is three";

  auto edit = [&](const char* name, const char* signature) {
    profile->settingButtonPressed(nullptr);
    std::shared_ptr<QVUpdateProfileViewController> editor;
    EXPECT_TRUE(host.waitFor([&] {
      editor =
          std::dynamic_pointer_cast<QVUpdateProfileViewController>(host.navigationController()->topViewController());
      return editor != nullptr;
    }));
    host.waitFor([] { return false; }, 1);
    if (!editor) return std::make_pair(std::string(), std::string());
    auto shown = std::make_pair(editor->nameTextField()->text(), editor->signatureTextView()->text());
    if (name) editor->nameTextField()->setText(name);
    if (signature) editor->signatureTextView()->setText(signature);
    const size_t updates = api.requestsTo("/api/v1/update");
    editor->doneButtonPressed(nullptr);
    EXPECT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/update") == updates + 1; }));
    EXPECT_TRUE(host.waitFor([&] { return host.navigationController()->topViewController() == profile; }));
    host.waitFor([] { return false; }, 1);
    return shown;
  };
  auto firstShown = edit("新名字很长", "一个新的签名很长很长");
  EXPECT_EQ(firstShown.first, "我");
  // Back on the profile: the new name and signature are drawn.
  auto after = host.render();
  after.write("profile-after-edit");
  EXPECT_GT(inkBeyond(after, *info()->nameLabel(), 20), 50u) << "five characters";
  EXPECT_GT(inkBeyond(after, *info()->signatureLabel(), 30), 50u) << "ten characters";

  // The editor opened again starts from the edit; "完成" without changes sends it again.
  auto secondShown = edit(nullptr, nullptr);
  EXPECT_EQ(secondShown, std::make_pair(std::string("新名字很长"), std::string("一个新的签名很长很长")));
  std::vector<testsupport::ScriptedServer::Request> updates;
  for (const auto& r : api.requests())
    if (testsupport::ApiRoutes::pathOf(r.target) == "/api/v1/update") updates.push_back(r);
  ASSERT_EQ(updates.size(), 2u);
  auto form = profiletest::formOf(updates[1].body);
  EXPECT_EQ(form["name"], "新名字很长");
  EXPECT_EQ(form["signature"], "一个新的签名很长很长");
  EXPECT_EQ(WSQVAccountItem::getInstance()->myselfPersonItem()->name(), std::optional<std::string>("新名字很长"));
}

}  // namespace
