// QVIntroManager: decides whether a first-use hint (an intro) is due, shows it
// once in the caller's view and remembers it in the user settings (flags
// shared by every account). It holds the overlay shown of each kind: the text
// overlay, the arrow bubble and the dimmed overlay with a confirm button;
// showing one of a kind first takes the previous one away. Leaving a screen
// hides the text and arrow overlays. An upgrade resets the hint flags it
// crossed.
//
// Also the rating prompt the main tabs offer on every appearance: due when no
// reference date is stored, or more than a day after it while signed in (two
// days signed out); every one of its buttons moves the date ten years ahead.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"

#include "Platform/UI/Geometry.h"

namespace ui {
class View;
}

class QVArrowIntroductionView;
class QVIntroductionView;
class QVIntroModalView;
class QVPartHitIntroductionView;

class QVIntroManager : public QVSingletonObject {
 public:
  static std::shared_ptr<QVIntroManager> getInstance() { return sharedInstance<QVIntroManager>(); }
  RUXI_CLASS(QVIntroManager, QVSingletonObject)
  // Hears kQVHideIntroOverlaysNotification (QVIntroOverlays.h) from the parts below.
  QVIntroManager();

  // The overlays held (nil when none).
  const std::shared_ptr<QVIntroductionView>& introductionView() const { return introductionView_; }
  const std::shared_ptr<QVArrowIntroductionView>& arrowIntroductionView() const { return arrowIntroductionView_; }
  const std::shared_ptr<QVPartHitIntroductionView>& parHitIntroductionView() const { return parHitIntroductionView_; }
  // The slot of the modal picture overlay (no flow fills it).
  const std::shared_ptr<QVIntroModalView>& introModalView() const { return introModalView_; }
  void setIntroModalView(std::shared_ptr<QVIntroModalView> view) { introModalView_ = std::move(view); }
  bool introModelViewShowing() const { return introModelViewShowing_; }

  // ---- The intros ----
  // The swipe-to-next hint of the post screen (feedDetail YES) or of the
  // full-screen player (NO), once each: a dimmed overlay with its picture and
  // confirm button. NO when seen or while a text overlay is held.
  bool showPlaylistNextIntroInViewFeedDetail(ui::View& view, bool feedDetail);
  // The alert that likes are shared too, once, while the server-side switch is
  // on and no upgrade record waits (then it comes on a later like).
  bool showLikeAutoSyncIntro();
  // An arrow bubble with the text of its type (0 to 3, each once; the flag is
  // set before the overlay exists); any other type shows a bubble without
  // text every time.
  bool showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(ui::View& view, const ui::Rect& frame,
                                                                    long arrowDirect, double arrowOffSet,
                                                                    long introViewType);
  // Dismisses the text and arrow overlays (the completion blocks run only
  // with YES) and forgets them; the dimmed overlay stays until its button.
  void hideIntroduceViewWithBlockExecuted(bool executeBlocks);
  void setPostIntroDisplayed() { introModelViewShowing_ = false; }
  // Every hint due again (the settings screen's reset).
  void resetIntroState();
  // Forgets the overlays (reset hooks).
  void resetForTesting();

  // After an upgrade: the constants' tab index goes back to 0; coming from
  // before 5.0.0 the user guide and the rating prompt are due again; reaching
  // no further than 4.0.0 the first-use hints are due again and the tab's
  // update badge goes up. Versions compare as plain strings.
  void updateResetIntroStateFormVersionToVersion(const std::string& from, const std::string& to);

  // ---- The rating prompt ----
  // Shows the prompt when due (see above). Its buttons: the cancel button does
  // nothing more, "👍..." opens the store page of the server constants, "👎..."
  // runs the feedback block (when given). Answers whether it showed.
  bool showAppraiseAlterWithFeedBackBlock(std::function<void()> feedBack);
  static constexpr double kAppraiseSignedInDelay = 86400;
  static constexpr double kAppraiseSignedOutDelay = 172800;
  // How far every button moves the reference date ahead of now (ten 365-day years).
  static constexpr double kAppraiseDateAhead = 315360000;

 private:
  fnd::NotificationCenter::Token hideObserver_;
  std::shared_ptr<QVIntroductionView> introductionView_;
  std::shared_ptr<QVArrowIntroductionView> arrowIntroductionView_;
  std::shared_ptr<QVPartHitIntroductionView> parHitIntroductionView_;
  std::shared_ptr<QVIntroModalView> introModalView_;
  bool introModelViewShowing_ = false;
};
