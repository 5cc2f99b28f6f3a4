/*
 * Keeps a comment bar and a mention bar in place at the foot of a list while the keyboard, the
 * status bar and the text's height change. The bars are built on first use, and every move of the
 * toolbar is followed by placeMentionBar, except the status bar shift, which moves both by the
 * same amount. Keyboard notices are heard between addViewAppearNotification and
 * removeViewAppearNotification, and viewDidAppear makes up for a keyboard that was already up.
 * Recorder steps pause the feed and lock the mode switch, and takeEnded undoes both however the
 * take ends.
 */
#include "Class/Controllers/PostDetail/QVComposeViewController.h"

#include <atomic>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/PostDetail/QVComposeAudioRecorder.h"
#include "Class/Controllers/Share/QVAtPersonsView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

constexpr const char* kVoiceCommentFolder = "VoiceComments";

// The notification's animation options: the keyboard's curve in the curve bits.
uint64_t curveOptions(const fnd::Dictionary& info) {
  const fnd::Value* curve = info.find(ui::kKeyboardAnimationCurveUserInfoKey);
  const long c = curve && curve->isNumber() ? curve->int64Value() : 0;
  // The curve number sits 16 bits up in the animation options, so curve 7 becomes 458752. A
  // missing or non-numeric entry gives 0.
  return static_cast<uint64_t>(c) << 16;
}

double durationOf(const fnd::Dictionary& info) {
  const fnd::Value* d = info.find(ui::kKeyboardAnimationDurationUserInfoKey);
  // Without a duration in the notice the bar moves with a duration of 0.
  return d && d->isNumber() ? d->doubleValue() : 0;
}

}  // namespace

QVComposeViewController::QVComposeViewController() = default;

QVComposeViewController::~QVComposeViewController() = default;

double QVComposeViewController::tableViewHeight() const {
  return UIDeviceFWAdditions::commonTableViewHeightWithNaviGarionBarHiden(true);
}

std::string QVComposeViewController::audioStorageFolder() {
  return fnd::AppHome::tmpPath() + "/" + kVoiceCommentFolder;
}

std::string QVComposeViewController::audioStoragePath() const {
  const std::string folder = audioStorageFolder();
  // Done for every path, since a temporary folder can be emptied between takes.
  fnd::FileManager::createDirectory(folder, true);
  return folder + "/" + fnd::uuidString() + ".m4a";
}

const std::shared_ptr<QVDetailToolBar>& QVComposeViewController::toolbar() {
  // Built on first use rather than in the constructor, because the delegates need
  // shared_from_this() and the frame needs the view's width.
  if (!toolbar_) {
    toolbar_ = std::make_shared<QVDetailToolBar>(ui::Rect{0, 0, view()->bounds().width(), QVDetailToolBar::kHeight});
    UIViewTools::setBottom(*toolbar_, tableViewHeight());
    auto self = std::static_pointer_cast<QVComposeViewController>(shared_from_this());
    toolbar_->setDelegate(self);
    toolbar_->textView()->setDelegate(self);
    toolbarHeightWhenTypeText_ = UIViewTools::height(*toolbar_);
  }
  return toolbar_;
}

const std::shared_ptr<QVAtPersonsView>& QVComposeViewController::atPersonsView() {
  if (!atPersonsView_) {
    atPersonsView_ = std::make_shared<QVAtPersonsView>(
        ui::Rect{0, UIViewTools::bottom(*tableView()), UIDeviceTools::screenWidth(), 25});
    atPersonsView_->setHidden(true);
    atPersonsView_->closeButton()->addTarget(
        nullptr, "atCloseButtonPressed:", fnd::guard(this, &QVComposeViewController::atCloseButtonPressed),
        ui::ControlEvent::TouchUpInside);
  }
  return atPersonsView_;
}

void QVComposeViewController::showMentionBarText(const std::optional<std::string>& text) {
  auto& bar = atPersonsView();
  // Hiding leaves the old text in the label. An empty string still shows the bar; only nullopt
  // hides it.
  if (text) bar->textLabel()->setText(*text);
  bar->setHidden(!text);
}

void QVComposeViewController::placeMentionBar() {
  // The two bars overlap by 2 points: with the toolbar's top at 500, the mention bar ends at 502.
  // Call this after any change to the toolbar's frame.
  UIViewTools::setBottom(*atPersonsView(), UIViewTools::top(*toolbar()) + 2);
}

void QVComposeViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  view()->addSubview(toolbar());
  placeMentionBar();
  // Added after the toolbar, so it lies in front where the two overlap.
  view()->addSubview(atPersonsView());
}

void QVComposeViewController::viewWillAppear(bool animated) {
  QVListTableViewController::viewWillAppear(animated);
  // Each appearance starts with the bar at the bottom; viewDidAppear lifts it again if the
  // keyboard is up for its text field.
  UIViewTools::setBottom(*toolbar(), tableViewHeight());
  placeMentionBar();
}

void QVComposeViewController::viewDidAppear(bool animated) {
  QVListTableViewController::viewDidAppear(animated);
  // The box given the typing as the screen came (its keyboard's notice came
  // before the screen was on the window): the bar goes above the keyboard.
  auto& keyboard = ui::Keyboard::shared();
  if (!ignoreKeyboardReaction_ && keyboard.isVisible() && toolbar()->textView()->isEditingText())
    raiseToolbar(keyboard.frame().height(), ui::Keyboard::kAnimationDuration,
                 static_cast<uint64_t>(ui::Keyboard::kAnimationCurve) << 16);
  // Later appearances keep the first recorder. If makeAudioRecorder returned null, the next
  // appearance tries again.
  if (audioRecorder_) return;
  audioRecorder_ = makeAudioRecorder(audioStoragePath(), toolbar()->audioButton());
  if (audioRecorder_) {
    // The overlay's height is fixed from the toolbar's height at this moment and isn't updated
    // here when the text field grows later.
    audioRecorder_->setOverlayArea(
        {0, 0, UIDeviceTools::screenWidth(),
         UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(true) - UIViewTools::height(*toolbar())});
  }
}

std::shared_ptr<QVComposeRecorder> QVComposeViewController::makeAudioRecorder(
    const std::string& path, const std::shared_ptr<ui::Button>& button) {
  return QVComposeAudioRecorder::make(path, button,
                                      std::static_pointer_cast<QVComposeViewController>(shared_from_this()));
}

void QVComposeViewController::addViewAppearNotification() {
  QVListTableViewController::addViewAppearNotification();
  auto& center = fnd::NotificationCenter::defaultCenter();
  appearTokens_.push_back(
      center.observe(ui::kKeyboardWillShowNotification, this, &QVComposeViewController::keyboardWillShow));
  appearTokens_.push_back(
      center.observe(ui::kKeyboardWillHideNotification, this, &QVComposeViewController::keyboardWillHide));
  appearTokens_.push_back(center.observe(ui::kApplicationWillChangeStatusBarFrameNotification, this,
                                         &QVComposeViewController::statusBarFrameWillChange));
}

void QVComposeViewController::removeViewAppearNotification() {
  QVListTableViewController::removeViewAppearNotification();
  // The tokens are collected so that all three observations can be dropped together; the next
  // appearance registers them anew.
  appearTokens_.clear();
}

void QVComposeViewController::keyboardWillShow(const fnd::Notification& n) {
  // Off the window the notice is ignored, and viewDidAppear reads the keyboard's state instead.
  if (!view()->window() || ignoreKeyboardReaction_) return;
  raiseToolbar(ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey).height(),
               durationOf(n.userInfo), curveOptions(n.userInfo));
}

void QVComposeViewController::raiseToolbar(double k, double duration, uint64_t options) {
  auto& bar = *toolbar();
  // In text mode the remembered height is used, so a bar that had grown for several lines gets
  // that height back after voice mode has made it smaller.
  const double h = bar.type() == QVDetailToolBar::kTypeText ? toolbarHeightWhenTypeText_ : UIViewTools::height(bar);
  const double viewHeight = view()->bounds().height();
  // In a view 568 high with a 216-point keyboard and a 44-point bar, the bar's top goes to 568 -
  // 44 - 216 = 308. The list is cut to 352 only on completion, so no gap opens above the keyboard
  // while it rises. The animation block captures locals by reference and must run before animate
  // returns; the completion copies k because it runs later.
  ui::View::animate(
      duration, 0, options,
      [&] {
        toolbar()->setFrame({toolbar()->frame().x(), viewHeight - h - k, toolbar()->frame().width(), h});
        placeMentionBar();
      },
      fnd::guard(this, [k](QVComposeViewController& self, bool) {
        UIViewTools::setHeight(*self.tableView(), self.view()->bounds().height() - k);
      }));
}

void QVComposeViewController::keyboardWillHide(const fnd::Notification& n) {
  // ignoreKeyboardReaction_ isn't checked here: it holds back the rise only, and a keyboard that
  // leaves still brings the bar down.
  if (!view()->window()) return;
  const double viewHeight = view()->bounds().height();
  // The list gets its full height before the animation, the reverse of raiseToolbar, so there is
  // content behind the bar as it drops.
  UIViewTools::setHeight(*tableView(), viewHeight);
  auto& bar = *toolbar();
  // Voice mode returns to the standard height, while text mode keeps the height its lines have
  // grown to.
  const double h = bar.type() == QVDetailToolBar::kTypeVoice ? QVDetailToolBar::kHeight : UIViewTools::height(bar);
  ui::View::animate(
      durationOf(n.userInfo), 0, curveOptions(n.userInfo),
      [&] {
        toolbar()->setFrame({toolbar()->frame().x(), viewHeight - h, toolbar()->frame().width(), h});
        placeMentionBar();
      },
      fnd::guard(this, [](QVComposeViewController& self, bool) {
        UIViewTools::setHeight(*self.tableView(), self.view()->bounds().height());
      }));
}

void QVComposeViewController::growingTextViewWillChangeHeight(ui::GrowingTextView& textView, double height) {
  // Negative when the text grows: from 36 to 54 points d is -18, so the box and the toolbar each
  // move up 18 and become 18 taller. Their bottom edges stay put, which keeps the bar resting on
  // the keyboard.
  const float d = static_cast<float>(textView.frame().height() - height);
  auto& box = *toolbar()->textBg();
  ui::Rect b = box.frame();
  box.setFrame({b.x(), b.y() + d, b.width(), b.height() - d});
  ui::Rect t = toolbar()->frame();
  toolbar()->setFrame({t.x(), t.y() + d, t.width(), t.height() - d});
  placeMentionBar();
  // Remembered for raiseToolbar, which would otherwise go back to an outdated height.
  toolbarHeightWhenTypeText_ = UIViewTools::height(*toolbar());
}

void QVComposeViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVListTableViewController::scrollViewWillBeginDragging(scrollView);
  // Kept so that scrollViewDidEndDragging can tell how far this drag went.
  startPoint_ = scrollView.contentOffset();
}

void QVComposeViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  QVListTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  const double start = startPoint_.y;
  const double y = scrollView.contentOffset().y;
  // The bottom zone starts 10 points before the last offset: content 1000 high in a 500-point list
  // gives 490. Content shorter than the list makes this negative, so then nearly any drag lowers
  // the keyboard.
  const double end = scrollView.contentSize().height - UIViewTools::height(*tableView()) - 10;
  // From offset 100, ending at 180 or at 20 is a move of 80 and ends the typing. A move of 50 does
  // so only if it stops above -10 or past the bottom mark.
  if (start - y > 70 || y < -10 || start - y < -70 || y > end) toolbar()->textView()->resignFirstResponder();
}

void QVComposeViewController::statusBarFrameWillChange(const fnd::Notification& n) {
  const ui::Rect frame = ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kApplicationStatusBarFrameUserInfoKey);
  // A 40-point status bar pushes the bars up 20, and any other height brings them down 20, so
  // growing and then shrinking cancels out. The shift is relative and relies on one notice for
  // each change.
  const double shift = frame.height() == 40 ? -20 : 20;
  for (const auto& v :
       {std::static_pointer_cast<ui::View>(toolbar()), std::static_pointer_cast<ui::View>(atPersonsView())}) {
    // The bars jump while invisible, then fade back in over 0.2 seconds after a 0.3-second delay,
    // so the move itself isn't seen.
    v->setAlpha(0);
    UIViewTools::setTop(*v, UIViewTools::top(*v) + shift);
  }
  ui::View::animate(0.2, 0.3, 0 /* linear */ | (3ull << 16), fnd::guard(this, [](QVComposeViewController& self) {
                      self.toolbar()->setAlpha(1);
                      self.atPersonsView()->setAlpha(1);
                    }));
}

void QVComposeViewController::toggleToolBarButtonEnable(bool enable) { toolbar()->typeButton()->setEnabled(enable); }

bool QVComposeViewController::qvDetailToolBarShouldChangeToolBarType() {
  auto navigation = navigationController();
  std::shared_ptr<ui::ViewController> presenter = navigation;
  if (!presenter) presenter = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  // True means the change may go ahead. When login is needed the answer is false, so the mode or
  // focus stays as it was.
  return !QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(presenter);
}

bool QVComposeViewController::growingTextViewShouldBeginEditing(ui::GrowingTextView&) {
  return qvDetailToolBarShouldChangeToolBarType();
}

void QVComposeViewController::audioRecorderWillStartRecording() {
  auto player = QVTFeedPlayer::getInstance();
  auto feed = player->audioPlayerForLevel(1);
  // Remembers whether this take is what paused the feed, so that takeEnded doesn't start a feed
  // that wasn't in one of these two states.
  pausedFeedForTake_ = feed && (feed->state() == 1 || feed->state() == 2);
  if (pausedFeedForTake_) player->pauseWithPlayerLevel(1);
  // Level 0 is the voice comments' level. It is stopped rather than paused, and takeEnded doesn't
  // bring it back.
  player->stopWithPlayerLevel(0);
}

void QVComposeViewController::audioRecorderDidStartRecording() { toggleToolBarButtonEnable(false); }

// Every ending comes through here, and a second call does no harm: the flag is cleared after the
// first, so the feed is resumed once per take.
void QVComposeViewController::takeEnded() {
  if (pausedFeedForTake_) QVTFeedPlayer::getInstance()->resumeWithPlayerLevel(1);
  pausedFeedForTake_ = false;
  toggleToolBarButtonEnable(true);
}

// An override should call this base version as well, or the feed stays paused and the mode switch
// stays off.
void QVComposeViewController::audioRecorderDidFinishRecordingWithAudioFile(const std::string&) {
  takeEnded();
  // The next take goes to a new file: this one may still be on its way.
  if (audioRecorder_) audioRecorder_->setRecorderFilePath(audioStoragePath());
}

// The recorder's path is left alone here, as it is for a time-over or a cancel; only a finished
// take moves it to a new file.
void QVComposeViewController::audioRecorderDidFailWithError(const fnd::ErrorRef&) { takeEnded(); }

void QVComposeViewController::audioRecorderDidStoppedAsTimeOver() { takeEnded(); }

void QVComposeViewController::audioRecorderDidCanceled() { takeEnded(); }
