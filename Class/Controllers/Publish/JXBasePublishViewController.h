// JXBasePublishViewController: the base of the full-screen compose screens (the
// cover camera screen, the record screen): the post's picture as a square on
// top, the three-slot tool bar below it, the publish job, the preview objects
// the subclasses make, and the job's cover shown on every appearance. The
// navigation bar is hidden and swipe-back is off: these screens are left through
// their own buttons.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Publish/JXPublishToolbar.h"
#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Platform/UI/Image.h"

class QVAudioFilterItem;
class QVPostSession;
class QVPublishPlayer;

namespace ui {
class ImageView;
}

// The publish home, told when a compose screen gives the job up.
class JXPublishIndexDelegate {
 public:
  virtual ~JXPublishIndexDelegate() = default;
  virtual void publicIndexCancelSession() = 0;
};

class JXBasePublishViewController : public JXBaseViewController,
                                    public JXPublishToolbarComponentProvider,
                                    public QVPublishAudioPreviewButtonDelegate {
 public:
  RUXI_CLASS(JXBasePublishViewController, JXBaseViewController)

  JXBasePublishViewController();
  explicit JXBasePublishViewController(std::shared_ptr<QVPostSession> session);

  void initSettings() override;
  bool prefersStatusBarHidden() const override { return false; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  virtual void loadToolbar();
  // Shows the job's cover; makes a job when the screen has none.
  void setupSession();
  virtual void stopPlayer();
  void publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing, bool paused) override {}

  const std::shared_ptr<QVPostSession>& session() const { return session_; }
  void setSession(std::shared_ptr<QVPostSession> s) { session_ = std::move(s); }
  const std::shared_ptr<QVPublishPlayer>& player() const { return player_; }
  void setPlayer(std::shared_ptr<QVPublishPlayer> p) { player_ = std::move(p); }
  const std::shared_ptr<QVPublishAudioPreviewButton>& audioPreviewButton() const { return audioPreviewButton_; }
  void setAudioPreviewButton(std::shared_ptr<QVPublishAudioPreviewButton> b) { audioPreviewButton_ = std::move(b); }
  const ui::ImageRef& sourceImage() const { return sourceImage_; }
  void setSourceImage(ui::ImageRef i) { sourceImage_ = std::move(i); }
  const std::shared_ptr<QVAudioFilterItem>& lastSelectedFilter() const { return lastSelectedFilter_; }
  void setLastSelectedFilter(std::shared_ptr<QVAudioFilterItem> f) { lastSelectedFilter_ = std::move(f); }
  std::shared_ptr<JXPublishIndexDelegate> indexDelegate() const { return indexDelegate_.lock(); }
  void setIndexDelegate(const std::shared_ptr<JXPublishIndexDelegate>& d) { indexDelegate_ = d; }

  const std::shared_ptr<ui::View>& topContainerView();
  const std::shared_ptr<JXPublishToolbar>& toolbar();
  const std::shared_ptr<ui::ImageView>& photoImageView();
  const std::vector<ui::Point>& initialToolbarViewCenters();

 private:
  std::shared_ptr<QVPostSession> session_;
  std::shared_ptr<QVPublishPlayer> player_;
  std::shared_ptr<QVPublishAudioPreviewButton> audioPreviewButton_;
  ui::ImageRef sourceImage_;
  std::shared_ptr<QVAudioFilterItem> lastSelectedFilter_;
  std::weak_ptr<JXPublishIndexDelegate> indexDelegate_;
  std::shared_ptr<ui::View> topContainerView_;
  std::shared_ptr<JXPublishToolbar> toolbar_;
  std::shared_ptr<ui::ImageView> photoImageView_;
  std::vector<ui::Point> initialToolbarViewCenters_;
};
