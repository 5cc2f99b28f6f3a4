/*
 * Builds the compose flow in layers: a job, the home screen made for it, and a navigation
 * controller around that home. The two entries that reopen a stored row share reopen, while a new
 * post makes its own job and goes straight to makeHome. Presenting comes last, so the home is
 * already registered with JXPublishManager when the flow appears. A null presenter or row ends an
 * entry first, leaving the player and the registered home as they were. The link query parser
 * stands apart and touches no screen.
 */
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"

#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Media/NowPlayingInfoCenter.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"

namespace {

std::shared_ptr<JXPublishIndexViewController> makeHome(const std::shared_ptr<QVPostSession>& job) {
  auto home = JXPublishIndexViewController::initWithPostSession(job);
  JXPublishManager::getInstance()->setPublishIndexViewController(home);
  return home;
}

std::shared_ptr<JXNavigationController> composeFlowWithRoot(const std::shared_ptr<ui::ViewController>& root) {
  auto flow = std::make_shared<JXNavigationController>(root);
  // Compose screens are left through their own buttons.
  if (auto pop = flow->interactivePopGestureRecognizer()) pop->setEnabled(false);
  return flow;
}

// Steps 1 to 3 of reopening a row: the player stopped, remote-control events
// off, the job rebuilt and marked a draft, its home registered.
std::shared_ptr<JXPublishIndexViewController> reopen(const std::shared_ptr<WaitingPost>& row) {
  QVTFeedPlayer::getInstance()->stop();
  media::NowPlayingInfoCenter::defaultCenter().endReceivingRemoteControlEvents();
  auto job = QVPostSession::initWithWaitingPost(row);
  // Set before the home is made, so anything the home reads from the job at creation already sees
  // a draft. The options view's sync row also picks its state by this flag.
  job->setEditingDraft(true);
  return makeHome(job);
}

}  // namespace

void QVPublishSessionStarter::startPublishSessionWithViewControllerFromImagePickerTagsMentions(
    const std::shared_ptr<ui::ViewController>& viewController, bool, const std::vector<std::string>& tags,
    const fnd::Value&) {
  fnd::assertMainThread();
  if (!viewController) return;
  QVTFeedPlayer::getInstance()->stop();
  auto job = QVPostSession::init();
  job->setTags(tags);
  auto home = makeHome(job);
  viewController->presentViewController(composeFlowWithRoot(home), true);
}

void QVPublishSessionStarter::startPublishSessionWithDraftControllerWaitingPost(
    const std::shared_ptr<ui::ViewController>& draftController, const std::shared_ptr<WaitingPost>& waitingPost) {
  fnd::assertMainThread();
  if (!draftController || !waitingPost) return;
  auto home = reopen(waitingPost);
  const auto& job = home->postSession();
  auto camera = home->createPublishCameraViewController();
  auto share = home->createPublishShareViewController();
  std::vector<std::shared_ptr<ui::ViewController>> stack{home, camera};
  if (const auto& cover = job->imageFilePath(); cover && !cover->empty() && ui::Image::fromFile(*cover)) {
    stack.push_back(share);
  }
  // Checked last because it overrides the cover: a job with a loadable cover but no sound drops
  // from three screens to the home alone.
  if (!job->checkHasAudio()) stack = {home};
  auto flow = composeFlowWithRoot(home);
  flow->setViewControllers(stack, false);
  draftController->presentViewController(flow, true);
}

void QVPublishSessionStarter::startPublishSessionWithViewControllerWaitingPost(
    const std::shared_ptr<ui::ViewController>& viewController, const std::shared_ptr<WaitingPost>& waitingPost) {
  fnd::assertMainThread();
  if (!viewController || !waitingPost) return;
  auto home = reopen(waitingPost);
  viewController->presentViewController(composeFlowWithRoot(home), true);
}

std::vector<std::string> QVPublishSessionStarter::channelNamesOfPublishLinkQuery(const std::string& query) {
  std::vector<std::string> names;
  for (const auto& pair : fnd::split(query, "&")) {
    const auto parts = fnd::split(pair, "=");
    if (parts.size() != 2 || parts[0] != "tag") continue;
    // Decoding follows the splits, so an encoded "&" or "=" stays inside its name, while a raw
    // second "=" gives three parts and drops the pair. Trimming and the comma test need the
    // decoded text: "tag=%20cats%20&tag=a%2Cb&x=1" yields just "cats". Repeated names are kept.
    const auto decoded = fnd::percentDecode(parts[1]);
    if (!decoded) continue;
    std::string name = fnd::trimWhitespaceAndNewlines(*decoded);
    if (name.empty() || name.find(',') != std::string::npos) continue;
    names.push_back(std::move(name));
  }
  return names;
}
