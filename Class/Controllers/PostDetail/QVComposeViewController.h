// QVComposeViewController: a list screen with the comment bar pinned to its
// bottom edge (the post screen's base). It owns the toolbar (text and voice
// modes), the mention bar above it, the keyboard choreography (the bar rides
// on the keyboard with the keyboard's duration and curve, a drag of more than
// 70 points or near the ends lowers it), the in-call status bar's shift, and
// the hold-to-record take of a voice comment: the mode switch is off and the
// feed's playback paused while a take runs. Each take records into a new file
// of its own in a temporary folder, so a later take never touches a file still
// being sent. Mode switches and focusing the text field pass the login gate.
//
// The subclass decides what a finished text or take means.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/PostDetail/QVDetailToolBar.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/GrowingTextView.h"

class QVAtPersonsView;

// What the composer needs of the hold-to-record controller bound to its audio
// button: where its overlay goes and the file of the next take. The controller
// tells the composer each step of a take (the audioRecorder... calls below).
class QVComposeRecorder {
 public:
  virtual ~QVComposeRecorder() = default;
  virtual void setOverlayArea(const ui::Rect& area) = 0;
  virtual void setRecorderFilePath(const std::string& path) = 0;
};

class QVComposeViewController : public QVListTableViewController,
                                public QVDetailToolBarDelegate,
                                public ui::GrowingTextViewDelegate {
 public:
  QVComposeViewController();
  ~QVComposeViewController() override;
  RUXI_CLASS(QVComposeViewController, QVListTableViewController)

  const std::shared_ptr<QVDetailToolBar>& toolbar();
  const std::shared_ptr<QVAtPersonsView>& atPersonsView();
  const std::shared_ptr<QVComposeRecorder>& audioRecorder() const { return audioRecorder_; }
  double toolbarHeightWhenTypeText() const { return toolbarHeightWhenTypeText_; }
  ui::Point startPoint() const { return startPoint_; }
  bool ignoreKeyboardReaction() const { return ignoreKeyboardReaction_; }
  void setIgnoreKeyboardReaction(bool i) { ignoreKeyboardReaction_ = i; }
  // A new file for the next take, in the voice comments' temporary folder.
  std::string audioStoragePath() const;
  static std::string audioStorageFolder();

  double tableViewHeight() const override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void addViewAppearNotification() override;
  void removeViewAppearNotification() override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  virtual void atCloseButtonPressed(const fnd::ObjectRef& sender) {}
  // Shows the mention bar with the text, or hides it (nil).
  void showMentionBarText(const std::optional<std::string>& text);
  void toggleToolBarButtonEnable(bool enable);

  // ---- The toolbar and its text field -----------------------------------------------------
  bool qvDetailToolBarShouldChangeToolBarType() override;
  bool growingTextViewShouldBeginEditing(ui::GrowingTextView& view) override;
  bool growingTextViewShouldReturn(ui::GrowingTextView& view) override { return true; }
  void growingTextViewWillChangeHeight(ui::GrowingTextView& view, double height) override;

  // ---- A take (the recorder's steps) ------------------------------------------------------
  virtual void audioRecorderWillStartRecording();
  virtual void audioRecorderDidStartRecording();
  virtual void audioRecorderDidFinishRecordingWithAudioFile(const std::string& path);
  virtual void audioRecorderDidFailWithError(const fnd::ErrorRef& error);
  virtual void audioRecorderDidStoppedAsTimeOver();
  virtual void audioRecorderDidCanceled();

  void keyboardWillShow(const fnd::Notification& n);
  void keyboardWillHide(const fnd::Notification& n);
  void statusBarFrameWillChange(const fnd::Notification& n);

 protected:
  // The hold-to-record controller over the audio button, made at the first
  // appearance (the kit's recorder; nil: the button records nothing).
  virtual std::shared_ptr<QVComposeRecorder> makeAudioRecorder(const std::string& path,
                                                               const std::shared_ptr<ui::Button>& button);

 private:
  void placeMentionBar();
  // The bar over a keyboard k points high, the list above it.
  void raiseToolbar(double k, double duration, uint64_t options);
  void takeEnded();
  std::shared_ptr<QVDetailToolBar> toolbar_;
  std::shared_ptr<QVAtPersonsView> atPersonsView_;
  std::shared_ptr<QVComposeRecorder> audioRecorder_;
  double toolbarHeightWhenTypeText_ = QVDetailToolBar::kHeight;
  ui::Point startPoint_;
  bool ignoreKeyboardReaction_ = false;
  bool pausedFeedForTake_ = false;
  std::vector<fnd::NotificationCenter::Token> appearTokens_;
};
