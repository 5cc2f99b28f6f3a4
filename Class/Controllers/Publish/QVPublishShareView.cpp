/*
 * Builds and lays out the options of a post: cover and play button, title, caption, and a panel
 * with the mention button, channels and Sina switch. The caption and its mentions live in a
 * QVCaptionHandler reached through a weak global, so a view made later can take over a caption
 * still being written. Each view adds the handler's text field to itself and becomes its delegate.
 * Edits return through captionDidChanged, which keeps a copy and tells the view's own delegate.
 * Layout runs from the photo's height downward and uses the keyboard height the notifications
 * leave behind.
 */
#include "Class/Controllers/Publish/QVPublishShareView.h"

#include <algorithm>

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishTitleTextView.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SwipeGestureRecognizer.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// The caption handler every options view holding it shares; it lives while
// one of them holds it.
std::weak_ptr<QVCaptionHandler> gSharedCaptionHandler;
// The photo's fixed width and its starting height; layoutSubviews changes just the height, to fit
// the image.
constexpr double kShareViewPhotoSide = 70;
// Holds what layoutSubviews stacks in the panel: the mention row of 30, a line of 1, a gap of 1,
// the channels at 50 and the sync row at 50, which is 132 of the 136.
constexpr double kShareViewPanelHeight = 136;
}  // namespace

// Cuts only the weak link. A view that still holds the handler keeps it, while the next view set
// up starts with a new one.
RUXI_RESET_HOOK(QVPublishShareViewCaptionHandler, 10) { gSharedCaptionHandler.reset(); }

// ---- The sync row ----

QVPublishSocialSyncView::QVPublishSocialSyncView(const ui::Rect& frame) : ui::View(frame) {
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  imageView_->setImage(ui::Image::imageNamed("publish_share_icon"));
  imageView_->sizeToFit();
  addSubview(imageView_);
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 60, 15});
  titleLabel_->setText("同步到");
  titleLabel_->setTextColor(UIColorRUXI::ruxiLightGrayColor());
  titleLabel_->setFont(ui::Font::systemFont(12));
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  addSubview(titleLabel_);
  syncSinaButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 32, 32}, ui::ButtonType::Custom);
  syncSinaButton_->setImage(ui::Image::imageNamed("publish_btn_sina"), ui::ControlState::Normal);
  syncSinaButton_->setImage(ui::Image::imageNamed("publish_btn_sina_h"), ui::ControlState::Selected);
  syncSinaButton_->setTag(kSinaPlatform);
  // The row is not yet shared while it is made: the action finds it from the sender.
  syncSinaButton_->addTarget(
      nullptr, "syncButtonPressed:",
      [](const fnd::ObjectRef& sender) {
        auto button = std::dynamic_pointer_cast<ui::Button>(sender);
        // Relies on the button being a direct subview of the row. Inside a wrapper view the cast
        // would give null and taps would do nothing.
        auto* row = button ? dynamic_cast<QVPublishSocialSyncView*>(button->superview().get()) : nullptr;
        if (!row) return;
        if (auto d = row->delegate()) d->publishSocialSyncButtonPressedWithPlatformButton(button->tag(), *button);
      },
      ui::ControlEvent::TouchUpInside);
  addSubview(syncSinaButton_);
  separator_ = std::make_shared<ui::ImageView>(ui::Rect{15, frame.height() - 1, UIDeviceTools::screenWidth(), 1});
  UIImageViewTheme::setThemeUIType(*separator_, "|Root|TableView|SeperatorLightImageView");
  addSubview(separator_);
}

void QVPublishSocialSyncView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double h = bounds().height();
  const ui::Size icon = imageView_->bounds().size;
  imageView_->setFrame({15, (h - icon.height) / 2, icon.width, icon.height});
  // Half of each height is taken off so label and button share the icon's centre line: in a row 50
  // high the centre is 25, the label starts at 17.5 and the button at 9.
  titleLabel_->setFrame({imageView_->frame().maxX() + 15, imageView_->center().y - 7.5, 60, 15});
  syncSinaButton_->setFrame({bounds().width() - 15 - 32, titleLabel_->center().y - 16, 32, 32});
}

// Without a Sina connection the button is off in every case. With no session, the stored switch
// decides alone.
void QVPublishSocialSyncView::setButtonSelectedWithPostSession(const std::shared_ptr<QVPostSession>& session) {
  auto settings = WSQVUserSettings::getInstance();
  const bool connected = settings->connectedToSina();
  const bool stored = items::integerOf(settings->publishSyncSwitch()["weibo"]) != 0 && connected;
  bool selected = stored;
  // A draft saved with sync on keeps that choice even if the stored switch has since been turned
  // off. A new job needs both: with the switch at 0 and Sina connected, the draft shows the button
  // on and the new job shows it off.
  if (session && session->editingDraft() && session->syncToSina()) {
    selected = connected;
  } else if (session) {
    selected = session->syncToSina() && stored;
  }
  syncSinaButton_->setSelected(selected);
}

// ---- The mention row ----

QVPublishMentionView::QVPublishMentionView(const ui::Rect& frame) : ui::View(frame) {
  mentionButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30}, ui::ButtonType::Custom);
  UIViewTheme::setThemeUIType(*mentionButton_, "|Root|Publish|MentionButton");
  mentionButton_->setShowsTouchWhenHighlighted(true);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*mentionButton_, {-10, -10, -10, -10});
  addSubview(mentionButton_);
}

void QVPublishMentionView::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Size size = mentionButton_->bounds().size;
  // The size is read back from the button rather than fixed at 30, so a button resized elsewhere
  // still ends 30 points from the right edge and stays centred.
  mentionButton_->setFrame(
      {bounds().width() - 30 - size.width, (bounds().height() - size.height) / 2, size.width, size.height});
}

// ---- The options view ----

QVPublishShareView::QVPublishShareView(const ui::Rect& frame) : ui::View(frame) {}

// The view must be owned by a shared_ptr before setupViews, which calls shared_from_this; that is
// why the work is not in the constructor. session_ is set first because setupViews reads it, and
// the sync row is given its state afterwards because setupViews creates it.
std::shared_ptr<QVPublishShareView> QVPublishShareView::initWithSession(const std::shared_ptr<QVPostSession>& session,
                                                                        const ui::Rect& frame) {
  std::shared_ptr<QVPublishShareView> view(new QVPublishShareView(frame));
  auto& center = fnd::NotificationCenter::defaultCenter();
  view->tokens_.push_back(
      center.observe(ui::kKeyboardWillChangeFrameNotification,
                     fnd::guard(view.get(), [](QVPublishShareView& self, const fnd::Notification& n) {
                       const auto& end = n.userInfo["UIKeyboardFrameEndUserInfoKey"];
                       // The frame comes as an array of four numbers, with index 3 used as the
                       // height. Any other shape keeps the last height but still asks for a
                       // layout.
                       if (const auto* box = end.arrayPtr(); box && box->size() == 4) {
                         self.keyboardHeight_ = items::doubleOf((*box)[3]);
                       }
                       self.setNeedsLayout();
                     })));
  view->tokens_.push_back(center.observe(ui::kKeyboardWillHideNotification,
                                         fnd::guard(view.get(), [](QVPublishShareView& self, const fnd::Notification&) {
                                           // Going back to the default gives the next layout a
                                           // usable height if the field starts editing before a
                                           // new keyboard frame is announced.
                                           self.keyboardHeight_ = kDefaultKeyboardHeight;
                                           self.setNeedsLayout();
                                         })));
  view->tokens_.push_back(
      center.observe(kQVSendFakePostNotification, fnd::guard(view.get(), &QVPublishShareView::postCommitted)));
  view->session_ = session;
  view->setupViews();
  view->socialSyncView_->setButtonSelectedWithPostSession(session);
  return view;
}

QVPublishShareView::~QVPublishShareView() {
  // The handler stays with the other options views that hold it.
  if (handler_ && gSharedCaptionHandler.lock() == handler_ && handler_.use_count() == 1) gSharedCaptionHandler.reset();
}

// Null once no view holds the handler, so callers have to check.
std::shared_ptr<QVCaptionHandler> QVPublishShareView::captionHandler() { return gSharedCaptionHandler.lock(); }

// Uses the handler's text for posting, not the text for editing that captionDidChanged copies into
// contentText_.
std::string QVPublishShareView::caption() const { return handler_ ? handler_->textForPost() : std::string(); }

std::vector<QVCaptionHandler::PersonRef> QVPublishShareView::mentionItems() const {
  return handler_ ? handler_->atPersons() : std::vector<QVCaptionHandler::PersonRef>{};
}

void QVPublishShareView::setupViews() {
  const double w = bounds().width();
  auto session = session_.lock();
  previewImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 15, kShareViewPhotoSide, kShareViewPhotoSide});
  previewImageView_->setBackgroundColor(ui::Color::blackColor());
  previewImageView_->layer().setCornerRadius(2);
  addSubview(previewImageView_);
  playButton_ =
      std::make_shared<ui::Button>(ui::Rect{15, 12, kShareViewPhotoSide, kShareViewPhotoSide}, ui::ButtonType::Custom);
  playButton_->setClipsToBounds(true);
  playImgView_ = std::make_shared<ui::ImageView>(playButton_->bounds());
  UIImageViewTheme::setThemeUIType(*playImgView_, "|Root|Publish|PlayImageView");
  playButton_->addSubview(playImgView_);
  addSubview(playButton_);

  postTitleView_ = std::make_shared<QVPublishTitleTextView>(ui::Rect{100, 0, w - 115, 43});
  if (session && session->title()) postTitleView_->setText(*session->title());
  // Title edits reach the delegate through the same call as caption edits, so it learns that words
  // changed but not in which field.
  postTitleView_->setTextDidChangeBlock(fnd::guard(this, [](QVPublishShareView& self) {
    if (auto d = self.delegate()) d->shareViewWordsDidChange();
  }));
  addSubview(postTitleView_);
  separator0_ = std::make_shared<ui::ImageView>(ui::Rect{15, 100, w - 15, 1});
  UIImageViewTheme::setThemeUIType(*separator0_, "|Root|TableView|SeperatorLightImageView");
  addSubview(separator0_);

  auto shared = gSharedCaptionHandler.lock();
  // A living handler is taken over only if it has a text field and some text; the session is then
  // not read for the caption. Otherwise a new handler is filled from the session and replaces the
  // shared one, while older views keep the handler they hold.
  if (!shared || !shared->textView() || shared->text().empty()) {
    shared = std::make_shared<QVCaptionHandler>();
    shared->initWithSession(session);
    gSharedCaptionHandler = shared;
  }
  handler_ = shared;
  // When the handler is shared, this call makes the newest view the one that hears about edits.
  handler_->setDelegate(std::dynamic_pointer_cast<QVCaptionDelegate>(shared_from_this()));
  handler_->textView()->addToSuperView(*this);
  contentTextField_ = handler_->textView();

  belowKeyboardView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, kShareViewPanelHeight});
  addSubview(belowKeyboardView_);
  mentionView_ = std::make_shared<QVPublishMentionView>(ui::Rect{0, 0, UIDeviceTools::screenWidth(), 30});
  mentionView_->mentionButton()->addTarget(
      nullptr, "publishMentionButtonPressed:",
      fnd::guard(this, [](QVPublishShareView& self, const fnd::ObjectRef&) { self.publishMentionButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);
  belowKeyboardView_->addSubview(mentionView_);
  separator_ = std::make_shared<ui::ImageView>(ui::Rect{15, 30, w - 15, 1});
  UIImageViewTheme::setThemeUIType(*separator_, "|Root|TableView|SeperatorLightImageView");
  belowKeyboardView_->addSubview(separator_);
  channelView_ = std::make_shared<QVPublishChannelView>(ui::Rect{0, 56, UIDeviceTools::screenWidth(), 50}, 3);
  belowKeyboardView_->addSubview(channelView_);
  socialSyncView_ = std::make_shared<QVPublishSocialSyncView>(
      ui::Rect{0, channelView_->frame().maxY(), UIDeviceTools::screenWidth(), 50});
  belowKeyboardView_->addSubview(socialSyncView_);

  auto resign = fnd::guard(this, [](QVPublishShareView& self, const fnd::ObjectRef&) {
    if (auto field = self.contentTextField()) field->resignFirstResponder();
  });
  // Two recognizers cover the four directions with the same action. It ends editing in the caption
  // field alone; the title field is not asked to resign.
  auto sideways = std::make_shared<ui::SwipeGestureRecognizer>(nullptr, "swipe:", resign);
  sideways->setDirection(ui::SwipeDirection::Left | ui::SwipeDirection::Right);
  addGestureRecognizer(sideways);
  auto upDown = std::make_shared<ui::SwipeGestureRecognizer>(nullptr, "swipe:", resign);
  upDown->setDirection(ui::SwipeDirection::Up | ui::SwipeDirection::Down);
  addGestureRecognizer(upDown);
}

void QVPublishShareView::setDelegate(const std::shared_ptr<QVShareViewDelegate>& d) {
  // Needs setupViews to have run, since the play button is used unchecked. Setting the same
  // delegate again skips the rewiring; for a different one the old target is removed first, so a
  // tap reaches just the new delegate. The weak capture keeps the button from owning it.
  if (delegate_.lock() != d) {
    std::weak_ptr<QVShareViewDelegate> weak = d;
    playButton_->removeTarget(nullptr, "playButtonTouched", ui::ControlEvent::TouchUpInside);
    playButton_->addTarget(
        nullptr, "playButtonTouched",
        [weak](const fnd::ObjectRef&) {
          if (auto delegate = weak.lock()) delegate->playButtonTouched();
        },
        ui::ControlEvent::TouchUpInside);
  }
  delegate_ = d;
  // The rows take the delegate only if it implements their interface; otherwise, or when it is
  // null, they keep the one they had.
  if (auto sync = std::dynamic_pointer_cast<QVPublishSocialSyncViewButtonActions>(d))
    socialSyncView_->setDelegate(sync);
  if (auto channels = std::dynamic_pointer_cast<QVPublishChannelViewControlActions>(d))
    channelView_->setDelegate(channels);
}

void QVPublishShareView::insertMentionItemsTags(const std::vector<QVCaptionHandler::PersonRef>& persons,
                                                const std::vector<std::string>& tags) {
  handler_->appendAtPersonsTags(persons, tags);
}

// Runs when publishing starts, once for each options view alive, so one post may reset the handler
// several times. It acts on the shared handler, which may differ from this view's handler_ if a
// later view replaced it.
void QVPublishShareView::postCommitted(const fnd::Notification&) {
  if (auto shared = gSharedCaptionHandler.lock()) shared->reset();
}

void QVPublishShareView::captionDidChanged(QVCaptionHandler& handler) {
  const std::string text = handler.textForEdit();
  // An emptied caption is copied as well. Otherwise layoutSubviews, which refills an empty field
  // from contentText_, would bring deleted text back.
  if (!contentText_ || *contentText_ != text) contentText_ = text;
  if (auto field = contentTextField()) field->reSetContentOffset();
  if (auto d = delegate()) d->shareViewWordsDidChange();
}

void QVPublishShareView::captionHandlerMentionSymbolEnteredWithTickedPersonsItem(
    const std::shared_ptr<QVTickedPersonsItem>& tickedPersonsItem) {
  if (auto d = delegate()) d->publishTextFieldMentionSymbolEnteredWithTickedPersonsItem(tickedPersonsItem);
}

// While the field is being edited the "@" goes in at once; otherwise the keyboard has to be raised
// first and the insertion waits for the main run loop.
void QVPublishShareView::publishMentionButtonPressed() {
  auto field = contentTextField();
  if (!field) return;
  const bool editing = field->isFirstResponder();
  // During editing the "@" replaces the selection: in "hi bob" with location 3 and length 3 the
  // result is "hi @". Without editing, {0, 0} puts it in front of any existing caption.
  ui::TextRange range = editing ? field->selectedRange() : ui::TextRange{0, 0};
  if (!editing) {
    auto button = mentionView_->mentionButton();
    // Disabled while the deferred insertion is pending, so a second tap cannot add another "@".
    button->setEnabled(false);
    fnd::RunLoop::main().perform(fnd::guard(this, [range](QVPublishShareView& self) {
      auto field = self.contentTextField();
      if (!field) return;
      field->becomeFirstResponder();
      field->replaceNSRange(range.location, range.length, "@");
      self.handler_->setNeedBack(true);
    }));
    // The block holds the button itself, not the view, so the button is enabled again even if the
    // view has gone by then.
    fnd::RunLoop::main().performAfterDelay(button.get(), 2, [button] { button->setEnabled(true); });
    return;
  }
  field->replaceNSRange(range.location, range.length, "@");
  handler_->setNeedBack(true);
}

// Any one of the three sources is enough: the original on the phone, a filtered version that is
// remote, or a filtered one that is local. A job that has ended or has no audio choice counts as
// silent.
bool QVPublishShareView::choiceHasSound() const {
  auto session = session_.lock();
  const auto choice = session ? session->audioFilterItem() : nullptr;
  if (!choice) return false;
  return choice->localOriginalAudioPath().has_value() || choice->remoteFiltereAudioAvaliable() ||
         choice->localFilteredAudioAvaliable();
}

void QVPublishShareView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double w = bounds().width();
  // Only the picture is hidden. The button around it stays, so a tap on a silent post still
  // reaches the delegate.
  playImgView_->setHidden(!choiceHasSound());
  if (previewImageView_->image() != previewImage_) previewImageView_->setImage(previewImage_);
  ui::Rect photo = previewImageView_->frame();
  // The width test on the image prevents a division by zero. The width stays 70 and the height
  // follows the proportions: an image of 1080 by 1920 gives 70 * 1920 / 1080, about 124. With no
  // image the last height stands.
  if (photo.width() == kShareViewPhotoSide && previewImage_ && previewImage_->size().width > 0) {
    photo.size.height = kShareViewPhotoSide * previewImage_->size().height / previewImage_->size().width;
    previewImageView_->setFrame(photo);
  }
  // The button reaches 3 points past the photo above and below, and its picture is set 3 down to
  // line up again: a photo at y 15 and 70 high gives a button at 12, 76 high, with the picture
  // back at 15.
  playButton_->setFrame({photo.x(), photo.y() - 3, photo.width(), photo.height() + 6});
  playImgView_->setFrame({0, 3, photo.width(), photo.height()});
  postTitleView_->setFrame({photo.maxX(), photo.center().y - 21.5, w - photo.maxX() - 15, 43});
  separator0_->setFrame({photo.x(), photo.maxY() + 15, w - photo.x(), 1});

  auto field = contentTextField();
  // Where the caption would start, used as the panel's top when there is no text field.
  double panelTop = separator0_->frame().maxY() + 15;
  if (field) {
    if (field->text().empty() && contentText_ && !contentText_->empty()) field->setText(*contentText_);
    const bool editing = field->isFirstResponder();
    if (UIDeviceFWAdditions::largerThan3InchesScreen() || !editing) {
      field->setFrame({15, separator0_->frame().maxY() + 15, w - 20, 103});
      field->setBackgroundColor(ui::Color::clearColor());
    } else {
      // On a small screen the field being edited moves up to rest on the keyboard: with bounds 416
      // high and a keyboard of 216 it starts at 416 - 216 - 103 = 97. With a square photo the
      // separator lies at 100, so the field covers it, and the white background stops it showing
      // through.
      field->setFrame({15, bounds().height() - keyboardHeight_ - 103, w - 20, 103});
      field->setBackgroundColor(ui::Color::whiteColor());
    }
    if (!field->text().empty()) field->reSizeContentSizeWithText(field->text());
    panelTop = field->frame().maxY();
  }
  // From here each frame is built on the one just set above it, so the order matters. Inside the
  // panel the line sits at 30, the channels at 32 and the sync row at 82, replacing the starting
  // positions from setupViews.
  belowKeyboardView_->setFrame({0, panelTop, w, kShareViewPanelHeight});
  separator_->setFrame({separator0_->frame().x(), mentionView_->frame().maxY(), separator0_->frame().width(), 1});
  ui::Rect channels = channelView_->frame();
  channels.origin.y = separator_->frame().maxY() + 1;
  channelView_->setFrame(channels);
  ui::Rect sync = socialSyncView_->frame();
  sync.origin.y = channelView_->frame().maxY();
  socialSyncView_->setFrame(sync);
}
