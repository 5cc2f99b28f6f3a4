/*
 * Runs the send step of composing: it fills an options view with preset mentions, channels and
 * text, checks what was typed, and passes itself to the publish home held by JXPublishManager. The
 * typed data stays in the options view and is pulled through the getters here, except the title,
 * which prepareForCommit copies and which therefore has to be refreshed before each handover.
 * Typed words are also saved to the session when the options view reports a change or the channel
 * picker returns. Two flags keep sending and the full-screen preview from overlapping, and
 * canPublish_ lets a send through once the channel prompt has been shown.
 */
#include "Class/Controllers/Publish/JXPublishShareViewController.h"

#include <functional>
#include <utility>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/QVPublishTitleTextView.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIWindow+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// The back sheet's items, each running a function, by index.
class ShareSheetActions : public ui::ActionSheetDelegate {
 public:
  explicit ShareSheetActions(std::vector<std::function<void()>> actions) : actions_(std::move(actions)) {}
  void actionSheetClickedButtonAtIndex(ui::ActionSheet&, long index) override {
    // An index outside the list, or an entry holding no function, does nothing, so the sheet may
    // report buttons that have no action here.
    if (index >= 0 && static_cast<size_t>(index) < actions_.size() && actions_[index]) actions_[index]();
  }

 private:
  std::vector<std::function<void()>> actions_;
};

// The number of characters a person sees (UTF-16 units, as the limits count).
size_t shareTextLength(const std::string& text) { return fnd::utf16Length(text); }

}  // namespace

// Builds the screen in two stages: first the fields, then the options view that reads them. A
// field set after shareView() has run would no longer reach the view, which is built once.
std::shared_ptr<JXPublishShareViewController>
JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
    fnd::Value mentionItems, std::vector<std::string> tags, ui::ImageRef previewImage,
    std::optional<std::string> contentText, std::shared_ptr<QVPostSession> session) {
  auto share = std::make_shared<JXPublishShareViewController>();
  if (const auto* people = mentionItems.arrayPtr()) {
    for (const auto& person : *people) {
      // Entries of another type are dropped, and a value that is not an array leaves the mention
      // list empty.
      if (auto tick = person.objectAs<QVPersonTickItem>()) share->initialMentionItems_.push_back(tick);
    }
  }
  share->initialTags_ = std::move(tags);
  share->previewImage_ = std::move(previewImage);
  // Only a nil text falls back to the session's caption; an empty string counts as given and stays
  // empty. This has to come before the next line, which moves the session pointer away.
  share->initialContentText_ = contentText ? std::move(contentText) : (session ? session->captionEx() : std::nullopt);
  share->session_ = std::move(session);
  // Builds the view right away. The object already belongs to a shared_ptr here, which the
  // shared_from_this() call inside needs.
  share->shareView();
  return share;
}

// Creates the view on first use and returns the same one afterwards. The field is assigned before
// the setters run, so a delegate callback that asks for shareView() meanwhile finds this view
// instead of building a second one.
const std::shared_ptr<QVPublishShareView>& JXPublishShareViewController::shareView() {
  if (!shareView_) {
    // The height is what remains with both bars visible. On a screen 667 points high with 603
    // remaining, top is 667 - 603 = 64 and the view spans 64 to 667.
    const double height = UIDeviceFWAdditions::screenHeightWithStatusBarHiddenNavigationBarHidden(false, false);
    // The screen's view runs under the navigation bar: the options view
    // starts at its bottom.
    const double top = UIDeviceTools::screenHeight() - height;
    shareView_ = QVPublishShareView::initWithSession(session_, {0, top, UIDeviceTools::screenWidth(), height});
    shareView_->setPreviewImage(previewImage_);
    shareView_->setDelegate(std::dynamic_pointer_cast<QVShareViewDelegate>(shared_from_this()));
    shareView_->setContentText(initialContentText_);
    // Mentions go in after the content text is set. The tag argument stays empty because the
    // channels belong to the channel view, filled on the next line.
    shareView_->insertMentionItemsTags(initialMentionItems_, {});
    shareView_->channelView()->setTagTitles(initialTags_);
    // The mentions are used up here, while initialTags_ is kept because publishRUXI reads it
    // later.
    initialMentionItems_.clear();
  }
  return shareView_;
}

void JXPublishShareViewController::updateNavigationBar(bool animated) {
  JXBaseViewController::updateNavigationBar(animated);
  setNaviTitle("发布Ruxi");
  setRightBarButtonItem(UIBarButtonItemQVTheme::initWithTitleTargetAction(
                            "发布", {nullptr, "sendButtonPressed:",
                                     fnd::guard(this, [](JXPublishShareViewController& self,
                                                         const fnd::ObjectRef&) { self.sendButtonPressed(); })}),
                        animated);
  setLeftBarButtonItem(UIBarButtonItemQVTheme::backButtonItemWithTargetAction(
                           {nullptr, "backButtonPressed:",
                            fnd::guard(this, [](JXPublishShareViewController& self,
                                                const fnd::ObjectRef&) { self.backButtonPressed(); })}),
                       animated);
}

// Adds the options view and ties the full-screen preview to its image view, so both work on the
// same picture.
void JXPublishShareViewController::viewDidLoad() {
  JXBaseViewController::viewDidLoad();
  view()->addSubview(shareView());
  const ui::Size size = previewImage_ ? previewImage_->size() : ui::Size{};
  // Height over width: a 600 by 800 image gives about 1.33. A missing image or a zero width gives
  // 0, which avoids dividing by zero.
  const float factor = size.width > 0 ? static_cast<float>(size.height / size.width) : 0.0f;
  audioPreviewButton_ = QVPublishFullScreenAudioPreviewButton::initWithViewPreviewImageViewPostSessionFactor(
      view(), shareView()->previewImageView(), session_, factor);
  audioPreviewButton_->setDelegate(
      std::dynamic_pointer_cast<QVPublishFullScreenAudioPreviewButtonDelegate>(shared_from_this()));
}

void JXPublishShareViewController::viewWillAppear(bool animated) {
  JXBaseViewController::viewWillAppear(animated);
  // Compose screens are left through their own buttons.
  if (auto navigation = navigationController()) {
    // A swipe from the edge would pop the screen without the back sheet, and so without handing
    // the edits to the publish home.
    if (auto pop = navigation->interactivePopGestureRecognizer()) pop->setEnabled(false);
  }
}

// ---- Values the publish home reads ----

bool JXPublishShareViewController::syncSina() { return shareView()->socialSyncView()->syncSinaButton()->isSelected(); }

// Reads from the caption handler shared through QVPublishShareView's static accessor; nil means
// there is no handler, which differs from an empty text.
std::optional<std::string> JXPublishShareViewController::syncText() {
  auto handler = QVPublishShareView::captionHandler();
  return handler ? std::optional<std::string>(handler->textForSync()) : std::nullopt;
}

std::optional<std::string> JXPublishShareViewController::captionEx() { return shareView()->caption(); }

std::optional<std::string> JXPublishShareViewController::captionMemtionsString() {
  auto handler = QVPublishShareView::captionHandler();
  return handler ? std::optional<std::string>(handler->captionMemtions()) : std::nullopt;
}

// Builds an array of id and type pairs from the people now mentioned. Null entries are skipped,
// and a missing id or type becomes an empty string, so both keys are present in each entry.
fnd::Value JXPublishShareViewController::captionMentionsDict() {
  fnd::Array people;
  for (const auto& person : shareView()->mentionItems()) {
    if (!person) continue;
    people.push_back(fnd::Value::dict(
        {{"id", fnd::Value(person->qvId().value_or(""))}, {"type", fnd::Value(person->typeString().value_or(""))}}));
  }
  return fnd::Value(std::move(people));
}

// Takes the copy of the title that titleText() returns. Until this has run titleText() is nil, and
// later edits show up there only after another call.
void JXPublishShareViewController::prepareForCommit() { titleText_ = shareView()->postTitleView()->text(); }

// Reads the title straight from its view instead of titleText_, which may be unset or out of date
// while the person is still typing. Without a session there is nowhere to keep the words.
void JXPublishShareViewController::keepTypedWords() {
  if (!session_) return;
  QVPostSession::Words words;
  words.title = shareView()->postTitleView()->text();
  words.caption = contentText();
  words.captionEx = captionEx();
  words.captionMemtions = captionMemtionsString();
  words.attachMessage = syncText();
  words.mentions = captionMentionsDict();
  words.tags = shareView()->tags();
  session_->keepWords(words);
}

// ---- Send ----

void JXPublishShareViewController::sendButtonPressed() {
  // The preview covers this screen while the flag is set, so a press on send is ignored.
  if (scalingPreviewShowing_) return;
  // The checks use the trimmed text, so a title made only of spaces or line breaks is refused as
  // empty.
  const std::string title = fnd::trimWhitespaceAndNewlines(shareView()->postTitleView()->text());
  if (title.empty()) {
    UIAlertViewRUXI::postAlertWithMessage("标题不能为空");
    return;
  }
  // Counts UTF-16 units: 20 pass and 21 are refused. An emoji outside the basic plane takes two
  // units, so ten of them fill the limit.
  if (shareTextLength(title) > kMaxTitleLength) {
    UIAlertViewRUXI::postAlertWithMessage("标题不能超过20个字");
    return;
  }
  auto settings = WSQVUserSettings::getInstance();
  // Prompts only when no channel is chosen. With the stored counter at 0 or 1 the prompt appears
  // and the counter rises to 1 or 2; at 2 it no longer appears.
  if (shareView()->channelView()->tagTitles().empty() && settings->publishAddTag() <= 1 && !canPublish_) {
    // Set before the answer is known, so whichever button is chosen, the next press on this screen
    // goes on to publish.
    canPublish_ = true;
    settings->setPublishAddTag(settings->publishAddTag() + 1);
    channelPrompt_ = ui::AlertView::make("给Ruxi添加频道", "添加频道后，会有更多人看到你的Ruxi，还可能会被小编推荐哦",
                                         "取消", {"确定"});
    // Neither answer sends anything. Confirming opens the picker with an empty list, matching the
    // empty channel view, and the person then has to press send again.
    channelPrompt_->setCallback(
        fnd::guard(this, [](JXPublishShareViewController& self, ui::AlertView& alert, int index) {
          if (index != alert.cancelButtonIndex()) self.openChannelPicker({});
        }));
    channelPrompt_->show();
    return;
  }
  publishRUXI();
}

// Does the actual handover once the title checks have passed. A nil caption counts as empty, so a
// post may go out without one; 800 units pass and 801 are refused.
void JXPublishShareViewController::publishRUXI() {
  const auto caption = captionEx().value_or("");
  if (shareTextLength(caption) > kMaxCaptionLength) {
    UIAlertViewRUXI::postAlertWithMessage(fnd::format("你最多只能输入%d个字", static_cast<int>(kMaxCaptionLength)));
    return;
  }
  if (!channelAddRootViewController_ && !initialTags_.empty()) {
    // Preset channels sent unchanged still become recent channels (a picker
    // that was opened recorded its own when it was finished).
    channelAddRootViewController_ = std::make_shared<QVChannelAddRootViewController>();
    // This picker is never pushed and gets no delegate; it exists to write the history. Keeping it
    // in the field also stops a second call from recording the same channels again.
    channelAddRootViewController_->initWithTagTitlesMaxChannelCount(initialTags_, kMaxChannels);
    channelAddRootViewController_->saveHistoryByTagTitles(initialTags_);
  }
  // Makes playButtonTouched ignore presses, so the preview cannot open during a send.
  touchingSendButton_ = true;
  // The send button and the view's touches are switched off before the commit, so that a second
  // tap cannot start another one.
  if (auto item = navigationItem()->rightBarButtonItem()) item->setEnabled(false);
  view()->setUserInteractionEnabled(false);
  ui::ProgressHUD::show();
  // Must come before the commit, since the home reads the title from the copy made here.
  prepareForCommit();
  auto share = std::dynamic_pointer_cast<JXPublishShareViewController>(shared_from_this());
  if (auto home = JXPublishManager::getInstance()->publishIndexViewController()) {
    home->commitPublishWithShareController(share);
  }
  ui::ProgressHUD::dismiss();
  // Recorded only when the session has an audio filter; a filter without button text is counted
  // under an empty string.
  if (session_ && session_->audioFilterItem()) {
    FWStat::getInstance()->addStatObjectForType(fnd::Value(session_->audioFilterItem()->btnText().value_or("")), 2);
  }
  // The flag outlives this call by a second, so touches arriving just after the commit still
  // cannot open the preview.
  fnd::RunLoop::main().performAfterDelay(
      this, 1, fnd::guard(this, [](JXPublishShareViewController& self) { self.touchingSendButton_ = false; }));
}

// ---- Back ----

void JXPublishShareViewController::backButtonPressed() {
  // Puts the keyboard away before the sheet appears. A view outside a window has no first
  // responder to look for.
  if (ui::Window* window = view()->window()) {
    if (auto responder = UIWindowTools::findFirstResponder(*window)) responder->resignFirstResponder();
  }
  // The order has to match the sheet's titles below: 0 edits again, 1 saves a draft, 2 cancels
  // publishing. Moving a title without its function would run the wrong action.
  std::vector<std::function<void()>> actions{
      fnd::guard(this,
                 [](JXPublishShareViewController& self) {
                   self.prepareForCommit();
                   if (auto home = JXPublishManager::getInstance()->publishIndexViewController()) {
                     home->makeupSessionWithShareController(
                         std::dynamic_pointer_cast<JXPublishShareViewController>(self.shared_from_this()));
                   }
                   // Pops only after the home has taken over the edits, as it reads them from this
                   // screen's views.
                   if (auto navigation = self.navigationController()) navigation->popViewController(true);
                 }),
      fnd::guard(this,
                 [](JXPublishShareViewController& self) {
                   self.prepareForCommit();
                   if (auto home = JXPublishManager::getInstance()->publishIndexViewController()) {
                     home->draftPublishWithShareController(
                         std::dynamic_pointer_cast<JXPublishShareViewController>(self.shared_from_this()));
                   }
                 }),
      [] {
        // Cancelling needs none of the typed data, so this function does not refer to the screen.
        if (auto home = JXPublishManager::getInstance()->publishIndexViewController()) home->cancelPublishAction();
      },
  };
  // Held in a field because the choice arrives after this method has returned, and the functions
  // must still exist then.
  sheetDelegate_ = std::make_shared<ShareSheetActions>(std::move(actions));
  sheet_ = std::make_shared<ui::ActionSheet>("", sheetDelegate_, "取消", "重新编辑",
                                             std::vector<std::string>{"保存草稿", "取消发布"});
  if (ui::Window* window = view()->window()) {
    sheet_->showInView(*window);
  } else {
    sheet_->showInView(*view());
  }
}

// ---- The bar, the preview, mentions, channels and the social sync buttons ----

void JXPublishShareViewController::setBarItemsEnabled(bool enabled) {
  // Each item is checked on its own, so a bar with just one of them still works.
  if (auto item = navigationItem()->rightBarButtonItem()) item->setEnabled(enabled);
  if (auto item = navigationItem()->leftBarButtonItem()) item->setEnabled(enabled);
}

void JXPublishShareViewController::playButtonTouched() {
  // Ignored during a send, and before viewDidLoad has created the preview object.
  if (touchingSendButton_ || !audioPreviewButton_) return;
  scalingPreviewShowing_ = true;
  // The keyboard goes first so that it does not stay up over the preview.
  if (auto field = shareView()->contentTextField()) field->resignFirstResponder();
  shareView()->playButton()->setHidden(true);
  setBarItemsEnabled(false);
  audioPreviewButton_->show();
}

// Undoes what playButtonTouched changed. Both methods must be kept in step, or the bar or play
// button would stay off after the preview closes.
void JXPublishShareViewController::publishFullScreenAudioPreviewButtonDismissed() {
  scalingPreviewShowing_ = false;
  setBarItemsEnabled(true);
  shareView()->playButton()->setHidden(false);
  shareView()->bringSubviewToFront(shareView()->playButton());
}

void JXPublishShareViewController::publishTextFieldMentionSymbolEnteredWithTickedPersonsItem(
    const std::shared_ptr<QVTickedPersonsItem>& tickedPersonsItem) {
  // The picker ticks in the caption's own set and answers the caption handler.
  auto picker = std::make_shared<QVAtPersonsRootViewController>();
  picker->initWithTickedPersonsItemDelegate(tickedPersonsItem, QVPublishShareView::captionHandler());
  picker->setIsPush(true);
  if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

// Starts the picker from the channels already shown, so that editing them does not begin from an
// empty list.
void JXPublishShareViewController::publishChannelViewPressed(QVPublishChannelView& view) {
  openChannelPicker(view.tagTitles());
}

void JXPublishShareViewController::openChannelPicker(const std::vector<std::string>& titles) {
  auto picker = std::make_shared<QVChannelAddRootViewController>();
  picker->initWithTagTitlesMaxChannelCount(titles, kMaxChannels);
  picker->setDelegate(std::dynamic_pointer_cast<QVChannelAddRootViewControllerDelegate>(shared_from_this()));
  picker->setAdjustContentInset(false);
  picker->setAutomaticallyAdjustTopShadow(false);
  picker->setHideTopShadow(true);
  // Remembering the picker also tells publishRUXI that one was opened, so it leaves the preset
  // channels out of the history.
  channelAddRootViewController_ = picker;
  if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

// The picker's list replaces the old one rather than adding to it, and is saved with the other
// words at once.
void JXPublishShareViewController::channelAddRootViewControllerDidAddTagTitles(const std::vector<std::string>& titles) {
  shareView()->channelView()->setTagTitles(titles);
  shareView()->setNeedsLayout();
  keepTypedWords();
}

void JXPublishShareViewController::publishSocialSyncButtonPressedWithPlatformButton(unsigned platform,
                                                                                    ui::Button& button) {
  // A connected account needs no login, so the press simply turns syncing on or off.
  if (WSQVUserSettings::getInstance()->connectedToPlatform(platform)) {
    button.setSelected(!button.isSelected());
    return;
  }
  auto login = QVLoginManager::getInstance();
  // The flag is raised only for this platform, and both closures below lower it again under the
  // same test.
  if (platform == QVPublishSocialSyncView::kSinaPlatform) login->setPresentLoginView(true);
  auto target = std::static_pointer_cast<ui::Button>(button.shared_from_this());
  // The login may finish long after the press; a weak pointer keeps the handler from holding the
  // button alive until then.
  std::weak_ptr<ui::Button> weakButton = target;
  login->alertBindToPlatform(platform, std::static_pointer_cast<ui::ViewController>(shared_from_this()),
                             fnd::guard(this,
                                        [weakButton, platform](JXPublishShareViewController& self) {
                                          // The button is selected only here, once binding has
                                          // succeeded, so until then it does not show syncing as
                                          // on.
                                          if (auto b = weakButton.lock()) b->setSelected(true);
                                          if (self.presentedViewController()) self.dismissViewController(true);
                                          if (platform == QVPublishSocialSyncView::kSinaPlatform)
                                            QVLoginManager::getInstance()->setPresentLoginView(false);
                                        }),
                             [platform] {
                               if (platform == QVPublishSocialSyncView::kSinaPlatform)
                                 QVLoginManager::getInstance()->setPresentLoginView(false);
                             });
}
