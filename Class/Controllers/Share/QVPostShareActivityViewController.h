// QVPostShareActivityViewController: the older share panel for one post: the
// share targets over the post's operations: its cache control (the post's
// download state, tapped to start, pause or continue caching) and its repeat
// switch (single repeat or all), then delete (own post) or report, and for
// channel editors block, recommend, pin and channel pin. A post without sound
// shows the disabled cache and repeat pictures and carries no controls.
//
// Its delegate (the share panel's) may also adopt
// QVPostShareActivityViewControllerDelegate for the editors' operations, the
// repeat switch and whether actions may run now. The post is in the user info
// under "ShareItem".
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Class/Controllers/Playlist/QVPostPlayModeSwitchView.h"
#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"
#include "Class/Controllers/Share/QVShareActivityViewController.h"

class QVPostItem;

class QVPostShareActivityViewControllerDelegate {
 public:
  virtual ~QVPostShareActivityViewControllerDelegate() = default;
  virtual void postShareActivityViewControllerBlockButtonPressed() {}
  virtual void postShareActivityViewControllerRecommendButtonPressed(bool cancel) {}
  virtual void postShareActivityViewControllerTopButtonPressed(bool cancel) {}
  virtual void postShareActivityViewControllerTagTopButtonPressed(bool cancel) {}
  // Whether actions may run now; nil: the delegate does not say.
  virtual std::optional<bool> postShareActivityViewControllerEnable() { return std::nullopt; }
  virtual void postShareActivityViewControllerDidChangeRepeatModeToRepeatAll(bool repeatAll) {}
};

class QVPostShareActivityViewController : public QVShareActivityViewController,
                                          public QVPostDownloadAnimationViewDelgate,
                                          public QVPostPlayModeSwitchViewDelegate {
 public:
  QVPostShareActivityViewController(const std::shared_ptr<ui::ViewController>& controller,
                                    const std::shared_ptr<QVPostItem>& postItem, bool recommendAuth = false,
                                    bool recommended = false, bool blockAuth = false, bool topAuth = false,
                                    bool toped = false, bool hidenDownload = false, bool hidenRepeated = false,
                                    bool tagTopAuth = false, bool tagToped = false);
  RUXI_CLASS(QVPostShareActivityViewController, QVShareActivityViewController)

  bool repeatMode() const { return repeatMode_; }
  bool mute() const { return mute_; }
  bool recommendAuth() const { return recommendAuth_; }
  bool blockAuth() const { return blockAuth_; }
  bool topAuth() const { return topAuth_; }
  bool tagTopAuth() const { return tagTopAuth_; }
  bool hidenDownLoad() const { return hidenDownLoad_; }
  bool hidenRepeat() const { return hidenRepeat_; }
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  const std::shared_ptr<QVPostDownloadAnimationView>& postDownloadAnimationView() const {
    return postDownloadAnimationView_;
  }
  const std::shared_ptr<QVPostPlayModeSwitchView>& postPlaySwitchView() const { return postPlaySwitchView_; }
  // How many editor rights are given (recounted on every read).
  long tagOffset() const;

  void activityViewPressedWithActivity(const std::shared_ptr<QVActivity>& activity) override;
  bool activityViewPressedEnable() override;
  void postDownloadAnimationViewTapped(QVPostDownloadAnimationView& view) override;
  void postPlayModeSwitchRepeatModeToRepeatAll(bool repeatAll) override;
  void cacheFileDownloadDone(const fnd::Notification& notification);
  void viewDidLoad() override;

 private:
  std::shared_ptr<QVPostShareActivityViewControllerDelegate> postDelegate() const;
  long downloadState() const;

  bool repeatMode_ = false;
  bool mute_ = false;
  bool recommendAuth_ = false;
  bool blockAuth_ = false;
  bool topAuth_ = false;
  bool tagTopAuth_ = false;
  bool hidenDownLoad_ = false;
  bool hidenRepeat_ = false;
  std::shared_ptr<QVPostItem> postItem_;
  std::shared_ptr<QVPostDownloadAnimationView> postDownloadAnimationView_;
  std::shared_ptr<QVPostPlayModeSwitchView> postPlaySwitchView_;
  std::vector<fnd::NotificationCenter::Token> tokens_;
};
