// JXPublishIndexViewController: the publish home, the root of the compose
// flow's navigation stack. It owns the publish job of the flow, builds the
// cover and share screens for it, saves the job as a draft or gives it up and
// closes the flow. Its body offers the device music library, the recommended
// music and the catalogue search as the sound.
//
// Notifications posted: "QVPublishStarterDidFinishPublish" and
// "QVPublishStarterDidDraft" (object: boxed NO) after a draft was saved.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Publish/JXBasePublishViewController.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"

class JXPublishCameraViewController;
class JXPublishShareViewController;
class QVPostSession;

namespace ui {
class Button;
}

inline constexpr const char* kQVPublishStarterDidDraftNotification = "QVPublishStarterDidDraft";
inline constexpr const char* kQVPublishStarterDidFinishPublishNotification = "QVPublishStarterDidFinishPublish";

class JXPublishIndexViewController : public JXBaseViewController, public JXPublishIndexDelegate {
 public:
  RUXI_CLASS(JXPublishIndexViewController, JXBaseViewController)

  explicit JXPublishIndexViewController(std::shared_ptr<QVPostSession> session);
  static std::shared_ptr<JXPublishIndexViewController> initWithPostSession(std::shared_ptr<QVPostSession> session);

  void viewDidLoad() override;
  void updateNavigationBar(bool animated) override;

  const std::shared_ptr<QVPostSession>& postSession() const { return session_; }
  // A new cover screen for the job; nil without a job.
  std::shared_ptr<JXPublishCameraViewController> createPublishCameraViewController();
  // A new share screen for the job (its channels, its cover file's image, its
  // caption), kept by the home; nil without a job.
  std::shared_ptr<JXPublishShareViewController> createPublishShareViewController();
  const std::shared_ptr<JXPublishShareViewController>& shareViewController() const { return shareViewController_; }

  // Saves the job into its row as an uncommitted draft and closes the flow.
  void draftPublishWithShareController(const std::shared_ptr<JXPublishShareViewController>& share);
  // Deletes the job's row when it has no sound choice and closes the flow.
  void cancelPublishAction();
  void publicIndexCancelSession() override { cancelPublishAction(); }

  // Push the device music library's list and the recommended music for the job.
  void openLocalMusicList();
  void openRecommendMusicList();
  void openSearchMusic();
  const std::shared_ptr<ui::Button>& localMusicButton() const { return localMusicButton_; }
  const std::shared_ptr<ui::Button>& recommendMusicButton() const { return recommendMusicButton_; }
  const std::shared_ptr<ui::Button>& searchMusicButton() const { return searchMusicButton_; }

 private:
  void closeComposeFlow();

  std::shared_ptr<QVPostSession> session_;
  std::shared_ptr<JXPublishShareViewController> shareViewController_;
  std::shared_ptr<ui::Button> localMusicButton_;
  std::shared_ptr<ui::Button> recommendMusicButton_;
  std::shared_ptr<ui::Button> searchMusicButton_;
};
