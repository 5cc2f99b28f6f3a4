// JXBasePublishViewController: the base of the full-screen compose screens (the
// cover camera screen, the record screen): the post's picture as a square on
// top, the three-slot tool bar below it, the publish job, the preview objects
// the subclasses make, and the job's cover shown on every appearance. The
// navigation bar is hidden and swipe-back is off: these screens are left through
// their own buttons. What both screens do alike lives here too: the tool bar's
// buttons, the sheet their back button opens, the sound preview over the
// picture (placed, played and paused), the player stopped when the screen goes
// and the draft saved through the publish home.
//
// Threading: main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/JXPublishToolbar.h"
#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"

class QVAudioFilterItem;
class QVPostSession;
class QVPublishPlayer;

namespace ui {
class ActionSheet;
class ActionSheetDelegate;
class Button;
class ImageView;
}  // namespace ui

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
  // The preview's sound stops when the screen goes.
  void viewWillDisappear(bool animated) override;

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

  // The sheet a back or capture button showed, while it is shown.
  const std::shared_ptr<ui::ActionSheet>& shownSheet() const { return sheet_; }

 protected:
  // How a tool bar button runs its action: when a finger lifts inside it, or
  // on a tap.
  enum class ToolbarPress { TouchUpInside, Tap };
  // The button in slot, made on first use: a 44-point tool bar button of the
  // theme type; widened, its touch area reaches 15 points past each side.
  // pressed runs while the screen lives.
  template <class Screen>
  const std::shared_ptr<ui::Button>& toolbarButton(std::shared_ptr<ui::Button>& slot, const std::string& themeType,
                                                   bool widened, ToolbarPress press, const std::string& actionName,
                                                   void (Screen::*pressed)()) {
    if (!slot) {
      auto run =
          fnd::guard(static_cast<Screen*>(this), [pressed](Screen& self, const fnd::ObjectRef&) { (self.*pressed)(); });
      slot = makeToolbarButton(themeType, widened, press, actionName, std::move(run));
    }
    return slot;
  }
  // The face of the tool bar's centre button: the title under the picture,
  // spacing points apart (the insets made from the parts as laid out), and the
  // pressed picture when one is named.
  static void dressCentreButton(ui::Button& button, const std::string& title, const char* image,
                                const char* highlighted, double spacing);
  // Shows a sheet over the window (the view when the screen is in none):
  // "取消" and the items, the first above the rest; each item runs its action
  // while the screen lives.
  template <class Screen>
  void showSheet(const std::vector<std::string>& items, std::initializer_list<void (Screen::*)()> actions) {
    std::vector<std::function<void()>> runs;
    for (auto action : actions) {
      runs.push_back(fnd::guard(static_cast<Screen*>(this), [action](Screen& self) { (self.*action)(); }));
    }
    presentSheet(items, std::move(runs));
  }
  // A new sound preview of the type (1: the recording's, 2: the chosen sound's)
  // over the picture in place of the earlier one, and a new player for it on
  // the regions; the screen is the preview's delegate.
  std::shared_ptr<QVPublishAudioPreviewButton> placePreviewButton(long type, const fnd::Value& regions);
  // Takes the preview off the picture.
  void removePreviewButton();
  // The preview's press: pauses a playing sound, resumes a paused one, else
  // plays the chosen sound from its start (given to the player again first
  // when chooseAgain, a filter keeping its place in the sound).
  void playOrPausePreview(bool playing, bool paused, bool chooseAgain);
  // The job becomes a draft through the publish home.
  void saveDraftAtHome();

 private:
  std::shared_ptr<ui::Button> makeToolbarButton(const std::string& themeType, bool widened, ToolbarPress press,
                                                const std::string& actionName, ui::ActionFn pressed);
  void presentSheet(const std::vector<std::string>& items, std::vector<std::function<void()>> actions);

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
  std::shared_ptr<ui::ActionSheetDelegate> sheetDelegate_;
  std::shared_ptr<ui::ActionSheet> sheet_;
};
