// The way into composing, driven as a person does in the running client: the
// publish item of the main tabs, channel names handed to a new job, drafts
// reopened on the right screen; the cover screen with covers checked by the
// JPEG tools and by pixels, the preview of the chosen sound, the leave sheet;
// the drafts box, also as the own profile's "我的草稿" tile opens it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCellItem.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/QVDraftFeedCellItem.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/Controllers/Publish/QVPublishSetting.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/GQImageCropViewController.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/NowPlayingInfoCenter.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Services/Camera.h"
#include "Platform/Services/MediaAuthorization.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using publishtest::PublishFixture;
using publishtest::run;
using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// A picture whose colour runs across it, so any part of it is colourful.
ui::ImageRef colourfulImage(int width, int height) {
  // The buffer is one row after another, width pixels to a row, so the pixel at x, y sits at y *
  // width + x. The cast to size_t before the multiplication keeps the product from being computed
  // as int.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red climbs from 40 at the left edge to at most 239, green falls from 220 at the top to no
      // less than 41, and blue stays at 48 under full alpha. In a 640 wide picture x = 320 gives
      // red 40 + 64000 / 640 = 140. Width and height must not be zero, but with either at zero the
      // loops never reach this division.
      pixels[static_cast<size_t>(y) * width + x] =
          0xFF000000u | (40u + x * 200u / width) << 16 | (220u - y * 180u / height) << 8 | 0x30u;
    }
  }
  return ui::Image::fromPixels(width, height, pixels);
}

// A failed ASSERT here returns from this helper only. The calling test is marked failed but runs
// on, so later failures in it can be mere consequences of a file that was not written.
void writeJpeg(const std::string& path, int width, int height) {
  auto bytes = colourfulImage(width, height)->jpegData(0.9);
  ASSERT_TRUE(fnd::FileManager::writeFile(path, fnd::Bytes(bytes.begin(), bytes.end()), true));
}

// The limits are those of a near-black colour with red at least as strong as green, so pure black
// passes too. It tells the empty cover area from a colourful picture, not brown from other dark
// shades.
bool isBrown(uint32_t p) { return red(p) < 60 && green(p) < 50 && blue(p) < 50 && red(p) >= green(p); }

// Shared ground of all the tests here: a hosted screen, folders that feed the photo library and
// the camera, and a sink that keeps the samples played. The helpers build stored drafts and find
// or present the compose flow, so that the tests read as user steps.
class PublishEntry : public PublishFixture {
 protected:
  // Alerts, toasts, authorizations and the output device belong to the process, not to the
  // fixture, so each test starts by clearing or replacing them. Otherwise an alert or a refusal
  // left by one test could decide the outcome of the next.
  void SetUp() override {
    ui::AlertView::resetForTesting();
    TZAlertCenter::resetForTesting();
    svc::MediaAuthorization::resetForTesting();
    media::AudioHardware::shared().setOutputDevice(sink);
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    // Requests without a route of their own get an empty success, so that a screen which loads
    // something in passing does not fail the test. Only the recommended timeline is answered with
    // real rows.
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    api.routeFile("GET", "/api/v2/timeline/recommend", "bench/fixtures/feed20.json");
    // Both folders start empty. A test puts a picture in by writing a file there, which then
    // appears as a library asset or as the photo the camera takes.
    svc::PhotoLibrary::setFolder(pictures.path());
    svc::Camera::setFolder(shots.path());
  }
  // The folder settings outlive the fixture while the temporary directories are its members and go
  // with it, so the settings are undone here, before those members are destroyed.
  void TearDown() override {
    svc::PhotoLibrary::setFolder("");
    svc::Camera::setFolder("");
    svc::MediaAuthorization::resetForTesting();
  }

  // A job saved as a draft: a recording with its choice, the converted sound
  // file (unless soundPath is off), and a 640 x 640 cover when asked.
  std::shared_ptr<WaitingPost> draft(bool cover, bool soundPath = true) {
    // Each file is written into the job's own folder before its path is set on the job. Drafts can
    // thus be told apart by folder, and the deletion tests can check a whole folder at once.
    auto job = QVPostSession::init();
    const std::string take = job->fileDir() + "/take.caf";
    soundtest::writePcmCaf(take, soundtest::tone(440, 1.0));
    job->setSourceAudioPath(take);
    job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(take));
    if (soundPath) {
      const std::string sound = job->fileDir() + "/take.m4a";
      // The content is 4000 letters, no real audio. The draft cases turn on whether this file is
      // there, not on what it would sound like; the part that can be played is take.caf.
      fnd::FileManager::writeFile(sound, std::string(4000, 's'), true);
      job->setAudioFilePath(sound);
    }
    if (cover) {
      const std::string path = job->fileDir() + "/image_640_640.jpg";
      // The file carries the same name that the cover screen gives a 640 x 640 cover, so a draft
      // looks as if its cover had been made there.
      writeJpeg(path, 640, 640);
      job->setImageFilePath(path);
    }
    job->setTags({"夜"});
    // This has to come last: it copies the job's fields into its row, and a field set afterwards
    // would not be in the draft. The caller gets the row looked up by session id, while the job
    // object itself ends with this function.
    job->syncToCoreData();
    return DatabaseManager::getInstance()->waitingPostWithId(job->sessionId());
  }

  // The compose flow presented over the host's screen.
  std::shared_ptr<JXNavigationController> flow() const {
    // Null is an answer here, not an error: it means that no home is known, that the home is in no
    // navigation controller, or that this controller is not presented. Tests use it both to wait
    // for the flow to open and to wait for it to close, so check it before using the result.
    auto home = JXPublishManager::getInstance()->publishIndexViewController();
    auto nav = home ? std::dynamic_pointer_cast<JXNavigationController>(home->navigationController()) : nullptr;
    return nav && nav->presentingViewController() ? nav : nullptr;
  }
  std::shared_ptr<JXPublishCameraViewController> openCoverScreen(std::shared_ptr<QVPostSession> job) {
    // This goes straight to the cover screen, without the publish home beneath it. Tests that need
    // the way back to the home or the closing of the flow open it through the starter instead.
    auto camera = JXPublishCameraViewController::initWithPostSession(std::move(job));
    auto navigation = std::make_shared<JXNavigationController>(camera);
    // Something must be there to present from. A test that opened no screen gets a plain one, and
    // a second call in the same test uses the one already hosted.
    if (!host.navigationController()) host.open<JXBaseViewController>();
    host.navigationController()->presentViewController(navigation, false);
    host.settle();
    return camera;
  }

  testsupport::ScreenHost host;
  testsupport::TempDir pictures;
  testsupport::TempDir shots;
  // The sink takes 16000 samples a second on one channel, so a second of sound is 16000 entries in
  // samples(). The preview test relies on this figure.
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(16000, 1);
};

// ---- Starting ----

TEST_F(PublishEntry, ThePublishItemOpensThePublishHomeAndALongPressActsAsATap) {
  AppDelegate::installPublishing();
  auto tabs = QVMainTabViewController::make();
  host.open(tabs);
  host.settle();
  // The screen is 375 x 667 points with three tab items of 125 each. The middle of the second is
  // 125 * 1.5 = 187.5 across, and 667 - 25 = 642 down lies in the bar at the foot.
  const ui::Point item{375.0 / 3 * 1.5, 667 - 25};
  host.driver().tap(item);
  ASSERT_TRUE(host.waitFor([&] { return flow() != nullptr; }));
  // The condition never holds, so this waits out the full second and lets the presentation finish.
  // The result is ignored on purpose; the same idiom is used throughout these tests.
  host.waitFor([] { return false; }, 1);
  auto home = std::dynamic_pointer_cast<JXPublishIndexViewController>(flow()->viewControllers().front());
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(JXPublishManager::getInstance()->publishIndexViewController(), home);
  ASSERT_NE(home->postSession(), nullptr);
  EXPECT_TRUE(home->postSession()->tags().empty()) << "the tab passes no channel";
  ASSERT_NE(home->topCell(), nullptr);
  EXPECT_FALSE(home->postSession()->editingDraft());
  // The id is copied before the flow is dismissed, so the comparison with the second job does not
  // depend on the first home still being alive.
  const auto first = home->postSession()->sessionId();

  flow()->dismissViewController(false);
  // The first flow has to be gone before the long press. With it still up, the wait below would be
  // met by the old flow and prove nothing about the press.
  host.settle();
  host.driver().longPress(item);
  ASSERT_TRUE(host.waitFor([&] { return flow() != nullptr; }));
  auto second = std::dynamic_pointer_cast<JXPublishIndexViewController>(flow()->viewControllers().front());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->postSession()->sessionId(), first) << "a new job, as for a tap";
}

TEST_F(PublishEntry, ChannelNamesReachTheNewJobInOrderAndMentionsDoNot) {
  auto base = host.open<JXBaseViewController>();
  QVPublishSessionStarter starter;
  // The names go in as an ordered list, and the mention is a well-formed entry. When it turns out
  // absent below, that is because the starter does not pass it on, not because it was malformed.
  starter.startPublishSessionWithViewControllerFromImagePickerTagsMentions(
      base, false, {"a", "b"}, fnd::Value::array({fnd::Value::dict({{"id", "u2"}})}));
  host.settle();
  ASSERT_NE(flow(), nullptr);
  auto home = std::dynamic_pointer_cast<JXPublishIndexViewController>(flow()->viewControllers().front());
  ASSERT_NE(home, nullptr);
  const auto& job = home->postSession();
  EXPECT_EQ(job->tags(), (std::vector<std::string>{"a", "b"}));
  // Both nil and an empty array count as no mentions. Nil is asked first because only an array has
  // an array pointer to look into.
  EXPECT_TRUE(job->mentions().isNil() || job->mentions().arrayPtr()->empty());
  // The row does not follow the job by itself. Without this copy the query below would not see the
  // names just checked on the job.
  job->syncToCoreData();
  // The helper joins columns with a bar. The names are stored in one column with a comma between
  // them, which is why a channel name must never contain a comma itself. A new job stores its
  // place as 0.0 and 0.0 and its mentions as SQL null.
  EXPECT_EQ(sql("SELECT tags, latitude, longitude, ifnull(at,'<nil>') FROM WaitingPost WHERE qvId='" +
                job->sessionId() + "'"),
            "a,b|0.0|0.0|<nil>");
  // The round trip through the row: the comma-joined text has to split again into the same two
  // names in the same order.
  auto back = QVPostSession::initWithWaitingPost(DatabaseManager::getInstance()->waitingPostWithId(job->sessionId()));
  EXPECT_EQ(back->tags(), (std::vector<std::string>{"a", "b"}));
}

// Tests the parser alone, with no screen open: from the query part of a link to the list of names
// that a new job would receive.
TEST_F(PublishEntry, APublishLinkGivesItsChannelNamesTrimmedWithoutEmptyOrSplittingOnes) {
  struct Case {
    std::string query;
    std::vector<std::string> names;
  };
  // Names keep the order of the link, so b comes before a in the second case. Escapes are decoded
  // before trimming, which turns %20c%20 into c. Blank names go, and so does a%2Cb, since its
  // comma would make two names of it once stored. A tag without a value, one with a second equals
  // sign, and the key tags all yield nothing.
  const std::vector<Case> cases = {
      {"tag=a&tag=b", {"a", "b"}},
      {"tag=b&x=1&tag=a", {"b", "a"}},
      {"tag=%E5%A4%9C%E6%99%9A&tag=%20c%20", {"夜晚", "c"}},
      {"tag=&tag=%20&tag=a%2Cb&tag=d", {"d"}},
      {"tag&tag=e=f&tags=g", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(QVPublishSessionStarter::channelNamesOfPublishLinkQuery(c.query), c.names);
  }
}

// ---- Reopening drafts ----

TEST_F(PublishEntry, ADraftReopensOnTheScreenItsFilesAllow) {
  // One screen serves all the cases. Each case presents its flow over it and dismisses it again.
  auto box = host.open<JXBaseViewController>();
  struct Case {
    const char* name;
    bool cover;
    bool soundPath;
    bool deleteSound;
    // The class names expected in the navigation stack, from the publish home at the bottom to the
    // screen the user sees.
    std::vector<std::string> stack;
  };
  // How far the stack reaches depends on what the draft still has. Cover and sound lead to the
  // share screen, a draft without a cover stops at the cover screen, and one whose sound file is
  // gone falls back to the home even though it has a cover.
  const std::vector<Case> cases = {
      {"cover and sound",
       true,
       true,
       false,
       {"JXPublishIndexViewController", "JXPublishCameraViewController", "JXPublishShareViewController"}},
      {"sound, no cover", false, true, false, {"JXPublishIndexViewController", "JXPublishCameraViewController"}},
      {"no sound path (a song)",
       false,
       false,
       false,
       {"JXPublishIndexViewController", "JXPublishCameraViewController"}},
      {"sound file deleted", true, true, true, {"JXPublishIndexViewController"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = draft(c.cover, c.soundPath);
    // The file is removed only after the draft was stored, so its row still names a path at which
    // nothing exists. That is a different case from a row without any sound path, which still
    // reaches the cover screen.
    if (c.deleteSound) fnd::FileManager::removeItem(row->audioUrl().string());
    // Remote control events are switched on beforehand so that the check below means something: it
    // passes only if opening the flow switches them off.
    media::NowPlayingInfoCenter::defaultCenter().beginReceivingRemoteControlEvents();
    std::make_shared<QVPublishSessionStarter>()->startPublishSessionWithDraftControllerWaitingPost(box, row);
    ASSERT_TRUE(host.waitFor([&] { return flow() != nullptr; }));
    host.waitFor([] { return false; }, 1);
    std::vector<std::string> stack;
    // The class names of the whole stack are compared, so a wrong screen underneath is noticed as
    // well as a wrong one on top.
    for (const auto& vc : flow()->viewControllers()) stack.push_back(vc->className());
    EXPECT_EQ(stack, c.stack);
    EXPECT_FALSE(media::NowPlayingInfoCenter::defaultCenter().isReceivingRemoteControlEvents());
    auto home = std::dynamic_pointer_cast<JXPublishIndexViewController>(flow()->viewControllers().front());
    // The home clears the mark when it shows; the screens above it still see a draft.
    EXPECT_EQ(home->postSession()->editingDraft(), c.stack.size() > 1);
    EXPECT_EQ(home->postSession()->tags(), std::vector<std::string>{"夜"});
    // Only the converted file was deleted; take.caf is still in the folder. The job nevertheless
    // loses both its choice and its recording path, so the user starts again from choosing a
    // sound.
    if (c.deleteSound) {
      EXPECT_EQ(home->postSession()->audioFilterItem(), nullptr);
      EXPECT_FALSE(home->postSession()->sourceAudioPath().has_value());
    }
    auto picture = host.render();
    if (c.stack.size() == 3) {
      // The share screen shows the cover.
      auto share = std::dynamic_pointer_cast<JXPublishShareViewController>(flow()->viewControllers().back());
      const auto& cover = share->previewImageView();
      // The cover's bounds are converted to window coordinates, because the rendered picture is
      // the window. The threshold is 90 * 90 / 2 = 4050 pixels, half of a picture 90 points
      // square.
      EXPECT_GT(picture.countWhere(cover->convertRectToView(cover->bounds(), nullptr),
                                   [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
                90u * 90 / 2);
    }
    // Swipe-back never leaves a compose screen.
    const auto top = flow()->topViewController();
    host.driver().edgePan(300, 300, 800);
    host.waitFor([] { return false; }, 1);
    EXPECT_EQ(flow()->topViewController(), top);
    // Each case closes its own flow. If it stayed up, the next case's wait for a flow would end at
    // once on the old screens.
    flow()->dismissViewController(false);
    host.settle();
  }
}

// ---- The cover screen ----

TEST_F(PublishEntry, ACoverIsFittedSquaredAndSavedAsAJpegNamedByItsSize) {
  // The second cover is made on the same job as the first, so the test also covers replacing a
  // cover.
  auto job = QVPostSession::init();
  auto camera = openCoverScreen(job);
  struct Case {
    int width, height;
    std::string file;
  };
  // The first picture is larger than the cover and has to come out 640 on each side. The second is
  // already square and smaller, and it keeps its 300 rather than being enlarged, with the file
  // name following the actual size.
  const std::vector<Case> cases = {{1280, 960, "image_640_640.jpg"}, {300, 300, "image_300_300.jpg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(camera->makeImageSource(colourfulImage(c.width, c.height)));
    const std::string path = job->fileDir() + "/" + c.file;
    EXPECT_EQ(job->imageFilePath(), path);
    const auto side = std::to_string(c.file == "image_640_640.jpg" ? 640 : 300);
    EXPECT_NE(run("file -b '" + path + "'").find("JPEG image data"), std::string::npos);
    // The quality printed by identify is worked out from the file's quantization tables, so 92 is
    // checked in the written JPEG and not in a setting of the program.
    EXPECT_EQ(run("identify -format '%w %h %Q' '" + path + "'"), side + " " + side + " 92");
    // djpeg decodes the whole picture and throws it away. The word ok is printed only when it
    // exits with success, so a truncated file that merely has a valid header would be caught here.
    EXPECT_EQ(run("djpeg -outfile /dev/null '" + path + "' && echo ok"), "ok");
  }
  // Both covers stay in the folder; the job names the newer.
  EXPECT_TRUE(fnd::FileManager::fileExists(job->fileDir() + "/image_640_640.jpg"));
  // With a cover in place the button offers to change it, and the done button can be used. Both
  // follow from makeImageSource, without the screen being opened again.
  EXPECT_EQ(camera->captureButton()->titleForState(ui::ControlState::Normal), "更换封面");
  EXPECT_TRUE(camera->doneButon()->isEnabled());
}

TEST_F(PublishEntry, ACameraPhotoIsScaledTo640WideAndPaddedWithBands) {
  auto job = QVPostSession::init();
  auto camera = openCoverScreen(job);
  // The photo is wider than it is high, so a square crop and a plain fit give different results.
  // The steps below check the one through the camera and the other through coverImageOf.
  writeJpeg(shots.file("IMG_1.jpg"), 1500, 1000);
  host.driver().tapView(*camera->captureButton());
  host.settle();
  ASSERT_TRUE(camera->shownSheet() && camera->shownSheet()->isVisible());
  EXPECT_EQ(camera->shownSheet()->buttonTitleAtIndex(0), "拍照");
  EXPECT_EQ(camera->shownSheet()->buttonTitleAtIndex(1), "从手机相册选择");
  host.driver().chooseActionSheetButton(0);
  // The picker appears some time after the sheet button is chosen. Its pointer is set before the
  // presentation has ended, hence the further second before the picture is taken.
  ASSERT_TRUE(host.waitFor([&] { return camera->imagePickerController() != nullptr; }));
  host.waitFor([] { return false; }, 1);
  ASSERT_TRUE(camera->imagePickerController()->takePicture());
  // The path on the job is the sign that the photo has gone all the way: taken, cropped, fitted
  // and written.
  ASSERT_TRUE(host.waitFor([&] { return job->imageFilePath().has_value(); }));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(job->imageFilePath(), job->fileDir() + "/image_640_640.jpg");
  // The camera's square crop (1000 x 1000) at 640 wide, on the black padding:
  // a 640 x 640 picture. The 3:2 photo itself fits as 640 x 427 between bands.
  auto banded = JXPublishCameraViewController::coverImageOf(colourfulImage(1500, 1000));
  // This takes the photo past the camera's crop. At 640 wide, 1500 x 1000 becomes 640 x 427, which
  // leaves 640 - 427 = 213 rows to share between the two bands.
  ASSERT_NE(banded, nullptr);
  EXPECT_EQ(banded->size().width, 640);
  EXPECT_EQ(banded->size().height, 640);
  const std::string path = job->fileDir() + "/banded.png";
  auto png = banded->pngData();
  // PNG loses nothing, so the bands are measured as they were drawn. JPEG would blur the edge
  // between band and photo.
  ASSERT_TRUE(fnd::FileManager::writeFile(path, fnd::Bytes(png.begin(), png.end()), true));
  // Rows 0..105 and 534..639 are the padding; 107..532 the photo.
  EXPECT_EQ(run("convert '" + path + "' -crop 640x100+0+2 -colorspace gray -format '%[fx:maxima<0.2]' info:"), "1");
  // Rows 538 to 637 lie inside the lower band, a few rows clear of its edge. The expression prints
  // 1 when even the brightest pixel stays under a fifth of full brightness, so one stray row of
  // the photo would make it fail.
  EXPECT_EQ(run("convert '" + path + "' -crop 640x100+0+538 -colorspace gray -format '%[fx:maxima<0.2]' info:"), "1");
  // Rows 120 to 519 lie well inside the photo. Its red reaches 239 of 255 at the right edge, about
  // 0.94, so the photo passes easily and black padding could not.
  EXPECT_EQ(run("convert '" + path + "' -crop 640x400+0+120 -format '%[fx:maxima.r>0.5]' info:"), "1");
  // On screen: the new cover fills the square above the tool bar.
  auto picture = host.render();
  picture.write("cover-camera");
  // The area checked is 335 x 280 = 93800 pixels, so more than half of it has to be colourful.
  // That leaves room for controls drawn over the cover.
  EXPECT_GT(picture.countWhere({20, 20, 335, 280}, [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
            50000u);
}

TEST_F(PublishEntry, TheCoverComesFromThePhotoLibraryFolderThroughThePickerAndCropper) {
  writeJpeg(pictures.file("beach.jpg"), 800, 600);
  auto job = QVPostSession::init();
  auto camera = openCoverScreen(job);
  auto empty = host.render();
  // The brown background has to be seen first. Only then does the colourful picture at the end
  // show that the cover really replaced it.
  EXPECT_GT(empty.countWhere({20, 20, 335, 300}, isBrown), 50000u) << "no cover: publish_background_nomal";
  EXPECT_FALSE(camera->doneButon()->isEnabled());
  // The button is tapped although it reports itself disabled: the tap has to be answered with the
  // request for a cover and must not be swallowed.
  host.driver().tapView(*camera->doneButon());
  host.settle();
  EXPECT_TRUE(testsupport::toastReads(host, "请添加封面。"));
  // The toast has to be gone before the next steps, so that it is not still lying over the screen
  // they use.
  EXPECT_TRUE(testsupport::noToastAfter(1));

  host.driver().tapView(*camera->captureButton());
  host.settle();
  host.driver().chooseActionSheetButton(1);
  ASSERT_TRUE(host.waitFor([&] { return camera->imagePicker() != nullptr; }));
  host.waitFor([] { return false; }, 1);
  // Exactly one asset shows that the library lists the fixture's folder and nothing else, so the
  // first asset is the beach picture.
  auto assets = svc::PhotoLibrary().assets();
  ASSERT_EQ(assets.size(), 1u);
  camera->imagePicker()->imagePickerController()->pickAsset(assets.front());
  ASSERT_TRUE(host.waitFor([&] {
    // The picker can be absent at any moment of the wait, so it is tested for before its
    // controller is asked for the top screen.
    auto top = camera->imagePicker() ? camera->imagePicker()->imagePickerController()->topViewController() : nullptr;
    return top && top->className() == "GQImageCropViewController";
  }));
  host.waitFor([] { return false; }, 1);
  auto crop = std::dynamic_pointer_cast<GQImageCropViewController>(
      camera->imagePicker()->imagePickerController()->topViewController());
  ASSERT_NE(crop, nullptr);
  // The crop screen can be on top before its button exists or is enabled. Tapping only once both
  // hold keeps the test from depending on how fast the picture loads.
  ASSERT_TRUE(host.waitFor([&] { return crop->useButton() && crop->useButton()->isEnabled(); }));
  host.driver().tapView(*crop->useButton());
  ASSERT_TRUE(host.waitFor([&] { return job->imageFilePath().has_value(); }));
  host.waitFor([] { return false; }, 1);
  // The screen lets go of the picker once the cover is taken. A second change of cover therefore
  // starts with a new one.
  EXPECT_EQ(camera->imagePicker(), nullptr);
  EXPECT_TRUE(camera->doneButon()->isEnabled());
  auto picture = host.render();
  picture.write("cover-library");
  EXPECT_GT(picture.countWhere({20, 20, 335, 280}, [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
            50000u);
}

TEST_F(PublishEntry, RefusedCameraOrLibraryShowsTheAuthorizationAlertAndOpensNothing) {
  // Both are refused before the screen is opened, so that neither permission can have been asked
  // for and granted on the way.
  svc::MediaAuthorization::set(svc::MediaKind::Camera, svc::MediaAuthorizationStatus::Denied);
  svc::MediaAuthorization::set(svc::MediaKind::PhotoLibrary, svc::MediaAuthorizationStatus::Denied);
  auto camera = openCoverScreen(QVPostSession::init());
  // The two entry points are called directly and not through the sheet, so that what is tested is
  // their own check of the permission.
  camera->takePhotoWithCamera();
  host.settle();
  EXPECT_EQ(camera->imagePickerController(), nullptr);
  EXPECT_TRUE(testsupport::alertSays(host, "是酱紫的", "请在iPhone的“设置-隐私-相机”选项中，允许Korvo访问你的相机。",
                                     {"造啦"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "造啦"));
  // The first alert has to leave the screen before the library is tried. Otherwise the second
  // check could be reading an alert that was already there.
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  camera->pickPhotoFromLibrary();
  host.settle();
  EXPECT_EQ(camera->imagePicker(), nullptr);
  EXPECT_TRUE(testsupport::alertSays(host, "是酱紫的", "请在iPhone的“设置-隐私-照片”选项中，允许Korvo访问你的照片。",
                                     {"造啦"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "造啦"));
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
}

// The job's folder replaced by a plain file: nothing can be written inside it.
class BlockedFolder {
 public:
  // Renaming keeps the folder's contents intact for the return. The checks are EXPECT because a
  // constructor cannot contain gtest's ASSERT, which returns from its function.
  explicit BlockedFolder(std::string folder) : folder_(std::move(folder)) {
    EXPECT_EQ(std::rename(folder_.c_str(), (folder_ + ".away").c_str()), 0);
    EXPECT_TRUE(fnd::FileManager::writeFile(folder_, std::string("not a folder"), true));
  }
  ~BlockedFolder() {
    // The plain file goes first, because a directory cannot be renamed onto an existing file.
    // Leaving the scope thus puts the folder back with all it held.
    fnd::FileManager::removeItem(folder_);
    std::rename((folder_ + ".away").c_str(), folder_.c_str());
  }

 private:
  std::string folder_;
};

TEST_F(PublishEntry, ACoverThatCannotBeWrittenIsNotTakenAndSaysSo) {
  auto job = QVPostSession::init();
  auto camera = openCoverScreen(job);
  ASSERT_TRUE(camera->makeImageSource(colourfulImage(300, 300)));
  // The path of the first cover, kept to show that the failed second attempt leaves the job
  // exactly as it was.
  const auto kept = job->imageFilePath();
  {
    // The block ends before the files are looked at. The checks after it therefore see the real
    // folder again; inside the block any file in it would seem to be absent, written or not.
    BlockedFolder blocked(job->fileDir());
    EXPECT_FALSE(camera->makeImageSource(colourfulImage(1280, 960)));
  }
  EXPECT_EQ(job->imageFilePath(), kept);
  EXPECT_FALSE(fnd::FileManager::fileExists(job->fileDir() + "/image_640_640.jpg"));
  // The picture shown has to stay in step with the file. After the failure it is still the 300
  // wide one, not the new one that could not be saved.
  EXPECT_EQ(camera->sourceImage()->size().width, 300);
  EXPECT_TRUE(testsupport::toastReads(host, "封面保存失败，请重试"));
  EXPECT_TRUE(camera->doneButon()->isEnabled()) << "the earlier cover still stands";

  // The same failure with nothing to fall back on. Here no path, no picture and no enabled done
  // button may result.
  auto fresh = QVPostSession::init();
  auto second = openCoverScreen(fresh);
  {
    BlockedFolder blocked(fresh->fileDir());
    EXPECT_FALSE(second->makeImageSource(colourfulImage(300, 300)));
  }
  EXPECT_FALSE(fresh->imageFilePath().has_value());
  EXPECT_EQ(second->sourceImage(), nullptr);
  EXPECT_FALSE(second->doneButon()->isEnabled()) << "no cover, no done";
}

TEST_F(PublishEntry, ThePreviewPlaysTheChosenSoundWithItsRegionsAtHalfBackgroundVolume) {
  auto job = QVPostSession::init();
  const std::string take = job->fileDir() + "/take.caf";
  // Three seconds are recorded so that the one second kept below is clearly shorter than the take.
  soundtest::writePcmCaf(take, soundtest::tone(440, 3.0));
  job->setSourceAudioPath(take);
  auto choice = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(take);
  choice->setAudioTitle(std::string("夜曲"));
  choice->setAudioDuration(3);
  job->setAudioFilterItem(choice);
  // One region of 16000 samples from the start, which at 16000 samples a second is the first
  // second of the take.
  job->setAudioRegionListWithRegionArray(fnd::Value::array({fnd::Value::array({0, 16000})}));
  auto camera = openCoverScreen(job);
  auto button = camera->audioPreviewButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->miniTitle(), "夜曲");
  // The button shows the duration set on the choice in two forms, as whole seconds with a tick
  // mark and as minutes and seconds. It stays 3 although the region keeps only one second.
  EXPECT_EQ(button->durationLabel()->text(), "3\"");
  EXPECT_EQ(button->totalTimeLabel()->text(), "00:03");
  ASSERT_NE(camera->player(), nullptr);
  // The player already exists and is set up when the screen appears, before any press. Volume and
  // regions can therefore be checked without playing.
  EXPECT_FLOAT_EQ(camera->player()->backgroundMusicVolume(), 0.5f);
  EXPECT_EQ(camera->player()->audioRegions(), fnd::Value::array({fnd::Value::array({0, 16000})}));

  // The mini face takes presses on its small play button only.
  host.driver().tapView(*button);
  host.settle();
  EXPECT_FALSE(camera->player()->isPlaying());
  host.driver().tapView(*button->miniPlayButton());
  host.settle();
  EXPECT_TRUE(camera->player()->isPlaying());
  EXPECT_FLOAT_EQ(camera->player()->mixFilterVolume(), 0.5f);
  EXPECT_TRUE(button->playing());
  host.driver().tapView(*button->miniPlayButton());
  host.settle();
  // The second press has to pause and not stop, so that the third goes on with the sound. Player
  // and button are both checked, since each keeps a state of its own.
  EXPECT_TRUE(camera->player()->isPaused());
  EXPECT_TRUE(button->paused());
  host.driver().tapView(*button->miniPlayButton());
  host.settle();
  EXPECT_TRUE(camera->player()->isPlaying());
  // Only the kept region (1 s of the 3 s take) is heard.
  ASSERT_TRUE(host.waitFor([&] { return !camera->player()->isPlaying(); }, 10));
  size_t heard = 0;
  // A tone crosses zero twice in every cycle, so some of its samples are always quiet. Counting
  // only those above 1500 leaves those out, and any silence written while paused.
  for (int16_t v : sink->samples()) heard += std::abs(v) > 1500;
  // About nine tenths of 16000 samples are expected to be loud, so 12000 to 16800 pass. Playing
  // the whole take would give roughly three times as many and fail.
  EXPECT_NEAR(static_cast<double>(heard), 16000.0 * 0.9, 2400.0);
}

TEST_F(PublishEntry, TheLeaveSheetChoosesTheSoundAgainSavesADraftOrCancels) {
  // A reopened draft: choosing the sound again drops the recording and choice.
  auto box = host.open<JXBaseViewController>();
  // A draft without a cover reopens with two screens, the home and the cover screen. The leave
  // sheet is therefore reached with its back button.
  auto row = draft(false);
  QVPublishSessionStarter().startPublishSessionWithDraftControllerWaitingPost(box, row);
  ASSERT_TRUE(host.waitFor([&] { return flow() && flow()->viewControllers().size() == 2; }));
  host.waitFor([] { return false; }, 1);
  auto camera = std::dynamic_pointer_cast<JXPublishCameraViewController>(flow()->topViewController());
  ASSERT_NE(camera, nullptr);
  // The path is copied now, because choosing the sound again takes it off the job while the test
  // still has to look for the file.
  const std::string take = *camera->session()->sourceAudioPath();
  host.driver().tapView(*camera->backButton());
  host.settle();
  ASSERT_TRUE(camera->shownSheet() && camera->shownSheet()->isVisible());
  EXPECT_EQ(camera->shownSheet()->buttonTitleAtIndex(0), "重选音频");
  EXPECT_EQ(camera->shownSheet()->buttonTitleAtIndex(1), "保存草稿");
  EXPECT_EQ(camera->shownSheet()->buttonTitleAtIndex(2), "取消发布");
  EXPECT_EQ(camera->shownSheet()->buttonTitleAtIndex(3), "取消");
  host.driver().chooseActionSheetButton(0);
  // Going down to one screen means the cover screen was popped and the publish home is showing
  // again.
  ASSERT_TRUE(host.waitFor([&] { return flow()->viewControllers().size() == 1; }));
  EXPECT_EQ(camera->session()->audioFilterItem(), nullptr);
  // For a reopened draft the recording itself is deleted from disk, not just forgotten by the job.
  EXPECT_FALSE(fnd::FileManager::fileExists(take));
  flow()->dismissViewController(false);
  host.settle();

  // A new job keeps its sound; "保存草稿" stores it as a draft and closes.
  publishtest::PublishLog log;
  std::vector<std::string> drafts;
  // Each announcement adds one entry, so the comparison further down fails if the draft is
  // announced twice just as it does if it is not announced.
  auto token = fnd::NotificationCenter::defaultCenter().observe(
      kQVPublishStarterDidDraftNotification, [&](const fnd::Notification&) { drafts.push_back("draft"); });
  QVPublishSessionStarter().startPublishSessionWithViewControllerFromImagePickerTagsMentions(box, false, {}, {});
  host.settle();
  auto home = JXPublishManager::getInstance()->publishIndexViewController();
  const auto& job = home->postSession();
  const std::string song = job->fileDir() + "/song.caf";
  soundtest::writePcmCaf(song, soundtest::tone(330, 1.0));
  // The sound is a local song this time and not a recording, and its file lies in the job's
  // folder.
  job->setAudioFilterItem(QVAudioFilterProvider::localMusicFilterWithNameArtistAudioPath("歌", std::nullopt, song));
  auto cover = home->createPublishCameraViewController();
  flow()->pushViewController(cover, false);
  host.settle();
  // The call pops the cover screen just as the sheet's first button did above. The different
  // outcome for the choice comes from the job being new and not a reopened draft.
  cover->chooseSoundAgain();
  host.settle();
  EXPECT_NE(job->audioFilterItem(), nullptr) << "a new job keeps its sound";
  flow()->pushViewController(cover, false);
  host.settle();
  cover->saveDraft();
  // Saving closes the whole flow and not only the cover screen, which flow() reports as null.
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  EXPECT_EQ(drafts, std::vector<std::string>{"draft"});
  // The result 0|1 means not committed and with a stored sound choice. Those are the two marks by
  // which the drafts box tells a draft from an upload and from a bare job.
  EXPECT_EQ(
      sql("SELECT committed, audioFilterItemPath IS NOT NULL FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"),
      "0|1");
  // The toast comes once the flow has gone.
  ASSERT_TRUE(testsupport::toastReads(host, "保存成功"));

  // "取消发布" of a job without a sound choice deletes its row.
  QVPublishSessionStarter().startPublishSessionWithViewControllerFromImagePickerTagsMentions(box, false, {}, {});
  host.settle();
  auto bare = JXPublishManager::getInstance()->publishIndexViewController();
  auto bareCover = bare->createPublishCameraViewController();
  flow()->pushViewController(bareCover, false);
  host.settle();
  bareCover->cancelPublishing();
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  // The local pointer keeps the home and its job alive after the flow has closed, so the id can
  // still be read. The row must be gone, because without a sound there is nothing worth keeping as
  // a draft.
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + bare->postSession()->sessionId() + "'"), "0");
}

// ---- The drafts box ----

TEST_F(PublishEntry, AnEmptyDraftsBoxSaysSo) {
  auto box = host.open<QVDraftboxViewController>();
  host.settle();
  EXPECT_EQ(box->title(), "草稿箱");
  // The empty list still has one row, the one that carries the tip. A row count of 1 therefore
  // does not mean one draft; the type of the row decides.
  ASSERT_EQ(box->rows().cellItemsCount(), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<FWTableEmptyCellItem>(box->rows().topCellItem()), nullptr);
  auto picture = host.render();
  picture.write("drafts-empty");
  // The grey tip in the middle of the list, and no icon above it.
  auto grey = [](uint32_t p) { return red(p) < 215 && std::abs(red(p) - blue(p)) < 30; };
  // The limits accept pixels that are darker than the background and nearly neutral in colour.
  // Thirty of them are enough for thin text while ruling out a blank list.
  EXPECT_GT(picture.countWhere({60, 64, 255, 600}, grey), 30u) << "the tip is drawn";
  EXPECT_FALSE(std::dynamic_pointer_cast<FWTableEmptyCellItem>(box->rows().topCellItem())->tipImageName());
}

TEST_F(PublishEntry, TheDraftsBoxListsTheUsersDraftsNewestFirst) {
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    // Only the draft made second gets a cover. It stays in the middle of the three whether they
    // are listed newest or oldest first.
    ids.push_back(draft(i == 1)->qvId().string());
    // The clock is moved on by 5 after each draft, so that no two share a time and newest first
    // has a single right answer.
    time.clock().advanceBy(5);
  }
  // Not drafts: a job being uploaded, a row without a sound choice, another user's draft.
  auto committed = draft(true);
  // A committed row is a job on its way out. It has a cover and a sound like a real draft, so only
  // this flag can keep it off the list.
  committed->setCommitted(true);
  time.clock().advanceBy(5);
  // (A new job's row names no sound choice until the job is copied into it.)
  auto bare = QVPostSession::init();
  DatabaseManager::getInstance()->commitDatabase();
  time.clock().advanceBy(5);
  auto other = draft(false);
  // The draft is complete in every other respect, so its absence from the list shows that the
  // owner is compared.
  other->setPersonId(std::string("u2"));
  DatabaseManager::getInstance()->commitDatabase();

  auto box = host.open<QVDraftboxViewController>();
  host.settle();
  EXPECT_EQ(box->listedDraftIds(), (std::vector<std::string>{ids[2], ids[1], ids[0]}));
  // Three drafts and one blank row of height 50 at the end. Code that counts rows to learn the
  // number of drafts would be off by one.
  ASSERT_EQ(box->rows().cellItemsCount(), 4u);
  auto blank = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(box->rows().lastCellItem());
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->cellHeight(), 50);
  auto picture = host.render();
  picture.write("drafts-listed");
  // The middle draft has its cover; the rows show their photos.
  const auto second = box->tableView()->rectForRowAtIndexPath({0, 1});
  const auto inWindow = box->tableView()->convertRectToView(second, nullptr);
  // The row is mostly text and background, so 500 colourful pixels are asked for, enough to show
  // the cover without depending on its exact size.
  EXPECT_GT(picture.countWhere(inWindow, [](uint32_t p) { return testsupport::pixels::isColourful(p); }), 500u);
}

// A take recorded and stopped on the record screen, then the client killed
// there (the job's row never stored): at the next launch the folder is a
// draft in the drafts box, and the launch after keeps it; tapped, it goes on
// at the cover's camera with the take as its sound.
TEST_F(PublishEntry, ATakeLeftOnTheRecordScreenIsADraftAfterTheNextLaunch) {
  auto job = QVPostSession::init();
  const std::string id = job->sessionId(), folder = job->fileDir();
  // The recording is named after the session id, inside the folder of the same job. No row was
  // stored, so the folder with this file is what is left to rebuild the draft from.
  const std::string take = folder + "/" + id + ".caf";
  soundtest::writePcmCaf(take, soundtest::tone(440, 2.0));
  job->setSourceAudioPath(take);
  job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(take));
  // Killed: the job and its row in memory go with the process.
  job.reset();
  // Dropping the pointer alone is not enough, as state held for the class would survive it. This
  // clears that too, as the end of the process would.
  QVPostSession::resetForTesting();
  // Two launches are needed: the first turns the left folder into a draft, the second shows that
  // the rescue does not take its own result for rubbish and remove it.
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE(launch);
    home.relaunchStore();
    // The rescue runs after the store has been opened again and before the commit, so the row it
    // makes is on disk for the next round.
    QVPostSession::rescueFailedWaitingPost();
    DatabaseManager::getInstance()->commitDatabase();
    EXPECT_TRUE(fnd::FileManager::isDirectory(folder));
  }
  auto box = host.open<QVDraftboxViewController>();
  host.settle();
  ASSERT_EQ(box->listedDraftIds(), std::vector<std::string>{id});
  auto cell = box->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_NE(cell, nullptr);
  host.driver().tapView(*cell);
  ASSERT_TRUE(host.waitFor([&] { return flow() != nullptr; }));
  // There is no cover, so the draft has to reopen at the cover screen and not at the share screen.
  host.finishAnimations();
  EXPECT_NE(std::dynamic_pointer_cast<JXPublishCameraViewController>(flow()->topViewController()), nullptr)
      << "the cover step";
  auto reopened = JXPublishManager::getInstance()->publishIndexViewController()->postSession();
  ASSERT_TRUE(reopened && reopened->audioFilterItem());
  // The path must be the very one recorded to. The rescue leaves the take where it was and under
  // its name.
  EXPECT_EQ(reopened->sourceAudioPath(), take);
  EXPECT_EQ(reopened->audioFilterItem()->localOriginalAudioPath(), take) << "the take is its sound";
}

TEST_F(PublishEntry, DeletingADraftGivesUpItsRowAndFolder) {
  auto first = draft(false);
  time.clock().advanceBy(5);
  auto second = draft(true);
  // Folders and ids are copied as plain strings, because the rows they come from are deleted
  // during the test.
  const std::string firstDir = first->fileDir().string(), secondDir = second->fileDir().string();
  const std::string firstId = first->qvId().string(), secondId = second->qvId().string();
  auto box = host.open<QVDraftboxViewController>();
  host.settle();
  ASSERT_EQ(box->listedDraftIds(), (std::vector<std::string>{secondId, firstId}));
  // This is the message a cell sends when its delete control is used: a dictionary with the index
  // path as a boxed object. Row 0 is the newer draft, so second is the one deleted.
  box->draftFeedCellDelete(
      fnd::Value::dict({{"FWTableIndexPath", fnd::Value(fnd::ObjectRef(ui::IndexPathObject::make({0, 0})))}}));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(box->listedDraftIds(), std::vector<std::string>{firstId});
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + secondId + "'"), "0");
  // Row and folder go together, while the other draft's folder must be untouched, so the deletion
  // must work from the row's own folder.
  EXPECT_FALSE(fnd::FileManager::fileExists(secondDir));
  EXPECT_TRUE(fnd::FileManager::fileExists(firstDir));
  // The remaining draft has moved up to row 0. This second deletion goes by index directly,
  // without the cell's message, and has to bring the list to its empty state.
  box->deleteDraftitemAtIndex({0, 0});
  host.waitFor([] { return false; }, 1);
  ASSERT_EQ(box->rows().cellItemsCount(), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<FWTableEmptyCellItem>(box->rows().topCellItem()), nullptr);
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "0");
  EXPECT_FALSE(fnd::FileManager::fileExists(firstDir));
}

TEST_F(PublishEntry, ClearingGivesUpTheListedDraftsOnlyAndCancelChangesNothing) {
  auto mine = draft(true);
  time.clock().advanceBy(5);
  auto mine2 = draft(false);
  time.clock().advanceBy(5);
  auto uploading = draft(true);
  uploading->setCommitted(true);
  time.clock().advanceBy(5);
  auto theirs = draft(false);
  theirs->setPersonId(std::string("u2"));
  DatabaseManager::getInstance()->commitDatabase();
  // The folders are noted while all four rows exist. Afterwards there is no row left from which
  // mineDir could be read.
  const std::string mineDir = mine->fileDir().string(), uploadingDir = uploading->fileDir().string(),
                    theirsDir = theirs->fileDir().string();
  auto box = host.open<QVDraftboxViewController>();
  host.settle();
  ASSERT_EQ(box->listedDraftIds().size(), 2u);

  box->clearWaitingPost();
  host.settle();
  EXPECT_TRUE(testsupport::alertSays(host, "", "确定要清空草稿吗?", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  host.settle();
  EXPECT_EQ(box->listedDraftIds().size(), 2u);
  // All four rows are counted, not just the two listed, so cancelling is shown to leave the hidden
  // ones alone too.
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "4");

  box->clearWaitingPost();
  host.settle();
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  host.settle();
  EXPECT_TRUE(box->listedDraftIds().empty());
  EXPECT_NE(std::dynamic_pointer_cast<FWTableEmptyCellItem>(box->rows().topCellItem()), nullptr);
  // What remains is the current user's upload, u1 with committed 1, and the other user's draft, u2
  // with 0. Clearing by user alone would lose the first, and clearing all uncommitted rows would
  // lose the second.
  EXPECT_EQ(sql("SELECT personId || ':' || committed FROM WaitingPost ORDER BY personId"), "u1:1\nu2:0");
  EXPECT_FALSE(fnd::FileManager::fileExists(mineDir));
  // The folders have to agree with the rows: an upload still reads its files from its folder, so
  // losing it would break the job in progress.
  EXPECT_TRUE(fnd::FileManager::fileExists(uploadingDir));
  EXPECT_TRUE(fnd::FileManager::fileExists(theirsDir));
}

TEST_F(PublishEntry, TheDraftsBoxFollowsPublishingAndSavedDrafts) {
  auto first = draft(false);
  time.clock().advanceBy(5);
  auto second = draft(true);
  const std::string firstId = first->qvId().string(), secondId = second->qvId().string();
  auto box = host.open<QVDraftboxViewController>();
  host.settle();
  ASSERT_EQ(box->listedDraftIds().size(), 2u);

  // Published: the draft leaves before the screen appears again.
  fnd::NotificationCenter::defaultCenter().post(
      kQVSendFeedSuccessNotification, fnd::BoxedValue::make(fnd::Value::dict({{"sessionId", fnd::Value(secondId)}})));
  host.waitFor([] { return false; }, 1);
  // The box takes the entry off its list by the session id in the notification. The row in the
  // store is not touched by that.
  EXPECT_EQ(box->listedDraftIds(), std::vector<std::string>{firstId});

  // A draft saved elsewhere: the list is read again.
  time.clock().advanceBy(5);
  auto third = draft(false);
  fnd::NotificationCenter::defaultCenter().post(kQVPublishStarterDidDraftNotification,
                                                fnd::BoxedValue::make(fnd::Value(false)));
  host.settle();
  // The three are first, second and third. The second comes back because the whole list is read
  // from the store again, which here still holds its row.
  EXPECT_EQ(box->listedDraftIds().size(), 3u) << "the published one's row is still stored here";

  // Opened from the publish home, the box closes instead.
  auto fromHome = std::make_shared<QVDraftboxViewController>(true);
  // The second box is pushed on top of the first, so both hear the next notification. Only the one
  // made with true may leave the stack.
  host.navigationController()->pushViewController(fromHome, false);
  host.settle();
  fnd::NotificationCenter::defaultCenter().post(kQVPublishStarterDidDraftNotification,
                                                fnd::BoxedValue::make(fnd::Value(false)));
  host.settle();
  EXPECT_EQ(host.navigationController()->topViewController(), box);
}

TEST_F(PublishEntry, ATapReopensADraftAndAVanishedOneRereadsTheList) {
  auto row = draft(true);
  const std::string id = row->qvId().string();
  auto box = host.open<QVDraftboxViewController>();
  host.settle();
  // The place of the row is worked out once in window coordinates and used again for the second
  // tap, when the box is back on the same spot.
  const auto rect = box->tableView()->convertRectToView(box->tableView()->rectForRowAtIndexPath({0, 0}), nullptr);
  host.driver().tap({rect.midX(), rect.midY()});
  ASSERT_TRUE(host.waitFor([&] { return flow() != nullptr; }));
  host.waitFor([] { return false; }, 1);
  // This draft has a cover and a sound, so the tap has to lead all the way to the share screen,
  // three screens deep.
  EXPECT_EQ(flow()->viewControllers().size(), 3u);
  EXPECT_EQ(JXPublishManager::getInstance()->publishIndexViewController()->postSession()->sessionId(), id);
  flow()->dismissViewController(false);
  host.settle();

  // The row goes away behind the list's back: nothing is reopened or recreated.
  DatabaseManager::getInstance()->deleteObject(DatabaseManager::getInstance()->waitingPostWithId(id));
  DatabaseManager::getInstance()->commitDatabase();
  // The manager still knows the home of the first flow. Clearing it makes sure that a flow found
  // below could only be a newly opened one.
  JXPublishManager::getInstance()->setPublishIndexViewController(nullptr);
  host.driver().tap({rect.midX(), rect.midY()});
  host.waitFor([] { return false; }, 1);
  // The tap hits a row that is still drawn although its draft is gone. It must neither open a flow
  // nor store a new row under the old id, and the list is read again so that the dead row
  // disappears.
  EXPECT_EQ(flow(), nullptr);
  EXPECT_TRUE(box->listedDraftIds().empty());
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "0");
}

TEST_F(PublishEntry, AnUploadProgressRowOfTheFollowedTimelineOpensTheDraftsBox) {
  auto row = draft(true);
  AppDelegate::installPublishing();
  // The box is pushed and not presented, so there must already be a screen with a navigation
  // controller to push onto.
  auto below = host.open<JXBaseViewController>();
  QVHomeTimelineServices::pushDrafts(host.navigationController());
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVDraftboxViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  host.waitFor([] { return false; }, 1);
  auto box = std::dynamic_pointer_cast<QVDraftboxViewController>(host.navigationController()->topViewController());
  // The box has to know that it was not opened from the publish home. With the flag set it would
  // close itself as soon as a draft is saved.
  EXPECT_FALSE(box->fromPublishIndex());
  EXPECT_EQ(box->listedDraftIds(), std::vector<std::string>{row->qvId().string()});
  auto picture = host.render();
  picture.write("drafts-from-progress-row");
  const auto first = box->tableView()->convertRectToView(box->tableView()->rectForRowAtIndexPath({0, 0}), nullptr);
  EXPECT_GT(picture.countWhere(first, [](uint32_t p) { return testsupport::pixels::isColourful(p); }), 500u)
      << "the draft's cover shows in its row";
}

TEST_F(PublishEntry, TheOwnProfilesDraftsTileOpensTheDraftsBox) {
  auto row = draft(true);
  size_t announced = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe("Will Enter DraftBox",
                                                                [&](const fnd::Notification&) { ++announced; });
  // The running client: the main tabs; the third tab item is the own profile.
  auto delegate = AppDelegate::sharedAppDelegate();
  auto tabs = QVMainTabViewController::getInstance();
  // The maker is set before the navigation controller is asked for, so that the client starts on
  // these tabs. The lambda holds its own pointer to them.
  delegate->setStartScreenMaker([tabs] { return tabs; });
  delegate->setMainTabViewController(tabs);
  auto root = delegate->navigationController();
  host.window().setRootViewController(root);
  host.settle();
  // The middle of the third item is 125 * 2.5 = 312.5 points across, at the same height as in the
  // publish item test.
  host.driver().tap({375.0 / 3 * 2.5, 667 - 25});
  ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 2; }));
  auto profile = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs->viewControllerForIndex(2));
  ASSERT_NE(profile, nullptr);
  // The value -1 means not found yet. The tile is looked up by its type and not by a fixed place,
  // so adding or reordering tiles does not break the test.
  long tile = -1;
  ASSERT_TRUE(host.waitFor([&] {
    for (size_t i = 0; i < profile->dataSource().size(); ++i) {
      if (profile->dataSource()[i]->type() == QVMyProfileFounctionCollectionCellItem::kDrafts) tile = long(i);
    }
    // The index alone is not enough: the collection view returns a cell only once it has laid that
    // item out, so the wait goes on until there is one to tap.
    return tile >= 0 && profile->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(tile, 0));
  }));
  host.waitFor([] { return false; }, 1);
  // The cell is fetched again after the pause, since the collection view may have replaced it in
  // the meantime.
  auto cell = profile->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(tile, 0));
  auto tiles = host.render();
  tiles.write("own-tab-drafts-tile");
  // The tile's title under its picture.
  const ui::Rect drawn = cell->convertRectToView(cell->bounds(), nullptr);
  // Dark pixels anywhere in the cell count, so 40 of them show that something is drawn there, not
  // that the title has the right words.
  EXPECT_GT(tiles.countWhere(drawn, [](uint32_t p) { return red(p) < 160 && green(p) < 160 && blue(p) < 160; }), 40u);

  // The point is given in the cell's own coordinates and converted to the window, so the tap lands
  // on the tile wherever the collection view has put it.
  host.driver().tap(cell->convertPointToView({35, 35}, nullptr));
  std::shared_ptr<QVDraftboxViewController> box;
  ASSERT_TRUE(host.waitFor([&] {
    auto nav = profile->navigationController();
    // Each try assigns the outer variable, so when the wait ends box already holds the screen that
    // was found.
    box = nav ? std::dynamic_pointer_cast<QVDraftboxViewController>(nav->topViewController()) : nullptr;
    return box != nullptr;
  }));
  host.waitFor([] { return false; }, 1);
  // The count is exact: the box must be announced once, neither skipped nor repeated by the tile
  // and the box both posting.
  EXPECT_EQ(announced, 1u) << "\"Will Enter DraftBox\" before the box";
  EXPECT_FALSE(box->fromPublishIndex());
  EXPECT_EQ(box->title(), "草稿箱");
  EXPECT_EQ(box->listedDraftIds(), std::vector<std::string>{row->qvId().string()});
  auto picture = host.render();
  picture.write("drafts-from-own-profile");
  const auto first = box->tableView()->convertRectToView(box->tableView()->rectForRowAtIndexPath({0, 0}), nullptr);
  EXPECT_GT(picture.countWhere(first, [](uint32_t p) { return testsupport::pixels::isColourful(p); }), 500u)
      << "the draft's cover shows in its row";
}

}  // namespace
