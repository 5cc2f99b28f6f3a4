// JXPublishIndexViewController: the publish home, the root of the compose
// flow's navigation stack and the one place where a publish job is finished.
// Its one row (JXPublishIndexTopCell) offers the ways to compose: record a
// voice, the device music library, recommended music, the catalogue search,
// the drafts box, or close. The home fills the job from the send screen and
// commits it (back to the followed timeline, where its progress row shows),
// saves it as a draft, or gives it up, and then closes the flow.
//
// Notifications posted: "QVPublishStarterDidFinishPublish" and
// "QVPublishStarterDidDraft" (object: boxed NO) after a draft was saved; "Send
// Fake Post" (a QVPublishProgressItem) after a commit.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Class/Controllers/Publish/JXBasePublishViewController.h"
#include "Class/RUXI-Common/Lists/JXBaseTableViewController.h"

class JXPublishCameraViewController;
class JXPublishIndexTopCell;
class JXPublishIndexTopCellItem;
class JXPublishRecordViewController;
class JXPublishShareViewController;
class QVPostSession;

namespace ui {
class Button;
}

inline constexpr const char* kQVPublishStarterDidDraftNotification = "QVPublishStarterDidDraft";
inline constexpr const char* kQVPublishStarterDidFinishPublishNotification = "QVPublishStarterDidFinishPublish";

class JXPublishIndexViewController : public JXBaseTableViewController,
                                     public JXPublishIndexDelegate,
                                     public QVTLocationManagerDelegate {
 public:
  RUXI_CLASS(JXPublishIndexViewController, JXBaseTableViewController)

  // The followed people's page of the home timelines, shown after a commit.
  static constexpr long kFollowedTimelinePage = 2;
  // The own profile tab, where the drafts box opens.
  static constexpr long kOwnProfileTab = 2;

  JXPublishIndexViewController();
  explicit JXPublishIndexViewController(std::shared_ptr<QVPostSession> session);
  static std::shared_ptr<JXPublishIndexViewController> initWithPostSession(std::shared_ptr<QVPostSession> session);

  void initSettings() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void generateDataSource() override;
  bool respondsToCellActionSelector(std::string_view selector) const override;
  void performCellActionSelector(std::string_view selector, const fnd::Value& info) override;

  const std::shared_ptr<QVPostSession>& postSession() const { return session_; }
  const std::shared_ptr<JXPublishIndexTopCellItem>& topCellItem();
  // The row's cell while it is shown (nil otherwise).
  std::shared_ptr<JXPublishIndexTopCell> topCell() const;
  const std::shared_ptr<JXPublishRecordViewController>& recordViewController() const { return recordViewController_; }
  const std::optional<std::string>& lastContentText() const { return lastContentText_; }

  // A new cover screen for the job; nil without a job.
  std::shared_ptr<JXPublishCameraViewController> createPublishCameraViewController();
  // A new send screen for the job (its channels, its cover file's image, its
  // caption), kept by the home; nil without a job.
  std::shared_ptr<JXPublishShareViewController> createPublishShareViewController();
  const std::shared_ptr<JXPublishShareViewController>& shareViewController() const { return shareViewController_; }

  // Fills the job from the send screen held (when any) and the sound choice;
  // a draft keeps no remote sound id.
  void makeupSessionWithDrafting(bool drafting);
  // Fills the job from the send screen, starts the photo upload and the sound
  // conversion, commits, announces the placeholder post and returns to the
  // followed timeline.
  void commitPublishWithShareController(const std::shared_ptr<JXPublishShareViewController>& share);
  // Saves the job into its row as an uncommitted draft and closes the flow
  // ("保存成功" once it has closed). When the store cannot take the row (a full
  // disk) the flow stays open and kDraftNotKeptTip shows instead.
  static constexpr const char* kDraftNotKeptTip = "草稿未能保存，请重试";
  void draftPublishWithShareController(const std::shared_ptr<JXPublishShareViewController>& share);
  // "重新编辑": keeps the send screen and fills the job as for a draft.
  void makeupSessionWithShareController(const std::shared_ptr<JXPublishShareViewController>& share);
  // Deletes the job's row when it has no sound choice and closes the flow.
  void cancelPublishAction();
  void publicIndexCancelSession() override { cancelPublishAction(); }

  // QVTLocationManagerDelegate: one fix, a refusal or a failure ends the updates
  // (the commit takes the service's last position).
  void locationDidFetched(QVTLocationManager& manager) override;
  void locationDidDenied(QVTLocationManager& manager) override;
  void locationDidFailed(QVTLocationManager& manager) override;

  // A new record screen for the job (an earlier one is stopped first).
  void loadRecordViewController();
  void unloadRecordViewController();
  void publishWillCancelSession();

  // The top row's actions (the "FWTableControl" of info is the tapped button).
  void jxPublishIndexCloseButtonPressed(const fnd::Value& info);
  void jxPublishIndexSearchButtonPressed(const fnd::Value& info);
  void jxPublishIndexBottomButtonPressed(const fnd::Value& info);
  void jxPublishIndexDraftBoxButtonPressed(const fnd::Value& info);

  // The row's buttons while it is shown (nil otherwise).
  std::shared_ptr<ui::Button> recordButton() const;
  std::shared_ptr<ui::Button> localMusicButton() const;
  std::shared_ptr<ui::Button> recommendMusicButton() const;
  std::shared_ptr<ui::Button> searchMusicButton() const;

 private:
  void pushScreen(const std::shared_ptr<ui::ViewController>& screen);

  std::shared_ptr<QVPostSession> session_;
  std::shared_ptr<JXPublishRecordViewController> recordViewController_;
  std::shared_ptr<JXPublishShareViewController> shareViewController_;
  std::shared_ptr<JXPublishIndexTopCellItem> topCellItem_;
  std::optional<std::string> lastContentText_;
  bool appearedOnce_ = false;
};
