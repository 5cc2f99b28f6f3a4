// The send screen's "发布" on the main thread, in the running client's shape
// (the main tabs under the application's navigation controller, the followed
// timeline listening): from the send screen's publish (the job filled from the
// screen, the photo upload and the sound conversion started, the row saved,
// the placeholder post built) to "Send Fake Post" heard on the main thread.
// The job holds a 640 x 640 cover and a 60-s recording; the signed-in user has
// `Arg` other drafts stored (the save walks the user's rows). Times are wall
// time on the main thread; the uploads and the post then finish on loopback,
// outside the measure, before the next round.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/Controllers/Publish/QVPublishShareView.h"
#include "Class/Controllers/Publish/QVPublishTitleTextView.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

namespace {

// The live jobs and the stores go at the end of a case, while its home exists.
struct SendBenchReset {
  ~SendBenchReset() { fnd::runResetHooks(); }
};

constexpr double kSendTakeSeconds = 60;

std::string sendBenchUpload(const std::string& id) {
  return "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":\"" + id + "\"}";
}

std::shared_ptr<JXNavigationController> sendBenchFlow() {
  auto home = JXPublishManager::getInstance()->publishIndexViewController();
  auto nav = home ? std::dynamic_pointer_cast<JXNavigationController>(home->navigationController()) : nullptr;
  return nav && nav->presentingViewController() ? nav : nullptr;
}

void BM_SendToFakePost(benchmark::State& state) {
  testsupport::SessionTestHome home;
  home.signIn("u1");
  SendBenchReset resetAtEnd;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
  api.route("POST", "/api/v1/upload/image", sendBenchUpload("image_1"));
  api.route("POST", "/api/v1/upload/audio", sendBenchUpload("audio_1"));
  api.route("POST", "/api/v1/post",
            "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"id\":\"9001\",\"caption\":\"c\"}}");
  media::AudioHardware::shared().setOutputDevice(std::make_shared<media::RecordingSink>(16000, 1));
  WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  // No channel prompt in the way.
  WSQVUserSettings::getInstance()->setPublishAddTag(2);
  testsupport::ScreenHost host;
  auto delegate = AppDelegate::sharedAppDelegate();
  auto tabs = QVMainTabViewController::getInstance();
  delegate->setStartScreenMaker([tabs] { return tabs; });
  delegate->setMainTabViewController(tabs);
  host.window().setRootViewController(delegate->navigationController());
  host.settle();

  // Other drafts of the user.
  for (int64_t i = 0; i < state.range(0); ++i) {
    auto draft = QVPostSession::init();
    draft->setTitle(std::string("草稿"));
    draft->syncToCoreData();
  }

  testsupport::TempDir dir;
  const std::string take = dir.file("take.caf");
  soundtest::writePcmCaf(take, soundtest::tone(440, kSendTakeSeconds));
  std::vector<uint32_t> pixels(640 * 640);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (i % 640 * 200 / 640 + 40) << 16 | 0x20C8u;
  const auto photo = ui::Image::fromPixels(640, 640, pixels);
  const auto jpeg = photo->jpegData(0.92);

  using Clock = std::chrono::steady_clock;
  Clock::time_point heard;
  bool fake = false;
  int succeeded = 0;
  auto fakeToken =
      fnd::NotificationCenter::defaultCenter().observe(kQVSendFakePostNotification, [&](const fnd::Notification&) {
        heard = Clock::now();
        fake = true;
      });
  auto doneToken = fnd::NotificationCenter::defaultCenter().observe(kQVSendFeedSuccessNotification,
                                                                    [&](const fnd::Notification&) { ++succeeded; });
  double toFake = 0, whole = 0;
  int rounds = 0;
  for (auto _ : state) {
    // A flow with its job as the record and cover steps leave it, the send screen on top.
    QVPublishSessionStarter().startPublishSessionWithViewControllerFromImagePickerTagsMentions(tabs, false, {"夜"}, {});
    if (!host.waitFor([] { return sendBenchFlow() != nullptr; })) {
      state.SkipWithError("the compose flow did not open");
      return;
    }
    host.waitFor([] { return false; }, 1);
    auto index = JXPublishManager::getInstance()->publishIndexViewController();
    auto job = index->postSession();
    const std::string source = job->fileDir() + "/take.caf";
    fnd::FileManager::copyItem(take, source);
    job->setSourceAudioPath(source);
    job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(source));
    const std::string cover = job->fileDir() + "/image_640_640.jpg";
    fnd::FileManager::writeFile(cover, jpeg, true);
    job->setImageFilePath(cover);
    sendBenchFlow()->pushViewController(index->createPublishCameraViewController(), false);
    host.settle();
    auto share = JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
        fnd::Value(fnd::Array()), job->tags(), photo, std::string("夜里的声音"), job);
    sendBenchFlow()->pushViewController(share, false);
    host.settle();
    share->shareView()->postTitleView()->setText("夜");
    const int before = succeeded;
    fake = false;

    const auto start = Clock::now();
    share->sendButtonPressed();
    const auto end = Clock::now();
    if (!fake) {
      state.SkipWithError("no \"Send Fake Post\"");
      return;
    }
    toFake += std::chrono::duration<double>(heard - start).count();
    whole += std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
    ++rounds;
    // The uploads, the conversion and the post finish before the next round.
    if (!host.waitFor([&] { return succeeded > before; }, 120)) {
      state.SkipWithError("the job did not finish");
      return;
    }
    host.settle();
  }
  if (rounds > 0) {
    state.counters["ms_to_fake_post"] = 1000 * toFake / rounds;
    state.counters["ms_whole_press"] = 1000 * whole / rounds;
  }
}
BENCHMARK(BM_SendToFakePost)->Arg(0)->Arg(1000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
