/*
 * Runs the screen of one private conversation. Rows, paging, polling and sending belong to the
 * conversation object, which the screen drives and which calls back through the conversation...
 * methods to reload, scroll and report requests. Row and sheet choices reach their methods by
 * selector name, and a row's choices carry the dictionary from which the row is found again. The
 * tool bar, the system keyboard and the emoji panel share the bottom edge, so the bar's top and
 * the table's bottom inset have to change together. viewDidLoad must run before loading starts, as
 * it hands the screen to the conversation and builds the bar.
 */
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"
#include "Class/Controllers/Messages/JXPMComposeToolBar.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/Controllers/Messages/QVPrivateMessageCell.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/PostDetail/QVImageViewer.h"
#include "Class/Controllers/Publish/JXCustomKeyboardCViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+VyUI.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Services/Camera.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

// Cells and sheet items carry only a selector name, and this table leads from the name to the
// method. The names must match those given to the sheet items below, so a renamed one has to
// change in both places. call_once keeps later instances from registering again.
void registerPMSessionSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string cls(QVPMSessionDetailViewController::staticClassName());
    using S = QVPMSessionDetailViewController;
    // Screens that make the conversation by its name (a profile, the nearby people, a push) hand it the person.
    NSObjectTools::registerSelector(cls, "setPersonItem:", [](fnd::Object& receiver, const fnd::Array& args) {
      // A receiver of another class is left alone, and a call without arguments sets no person.
      if (auto* screen = dynamic_cast<S*>(&receiver))
        screen->setPersonItem(args.empty() ? nullptr : args.front().objectAs<QVPersonItem>());
      return fnd::Value();
    });
    NSObjectTools::registerRoute<S>("resendFailPM:", &S::resendFailPM);
    NSObjectTools::registerRoute<S>("deleteFailPM:", &S::deleteFailPM);
    NSObjectTools::registerRoute<S>("deletePrivateMessage:", &S::deletePrivateMessage);
    NSObjectTools::registerRoute<S>("copyPrivateMessage:", &S::copyPrivateMessage);
    NSObjectTools::registerRoute<S>(QVPrivateMessageCell::kOperationButtonPressed,
                                    &S::qvPrivateMessageCellOperationButtonPressedWithInfo);
    NSObjectTools::registerRoute<S>(QVPrivateMessageCell::kLongPressed, &S::qvPrivateMessageCellLongPressedWithInfo);
    NSObjectTools::registerRoute<S>(QVPrivateMessageCell::kAvatarPressed,
                                    &S::qvPrivateMessageCellAvaterPressedWithInfo);
    NSObjectTools::registerRoute<S>(QVPrivateMessageCell::kImagePressed, &S::qvPrivateMessageCellImagePressedWithInfo);
    NSObjectTools::registerRoute<S>(QVPrivateMessageCell::kLinkPressed, &S::qvPrivateMessageCellLinkPressedWithInfo);
  });
}

// The photo sheet's choices.
void registerInputBarSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using S = QVPMSessionDetailViewController;
    const std::string cls(S::staticClassName());
    // These two names carry no colon, exactly as toolbarImageButtonPressed writes them in its
    // sheet items.
    NSObjectTools::registerRoute<S>("imagePickerAlbum", &S::imagePickerAlbum);
    NSObjectTools::registerRoute<S>("imagePickerPhoto", &S::imagePickerPhoto);
  });
}

}  // namespace

QVPMSessionDetailViewController::QVPMSessionDetailViewController() : conversation_(std::make_shared<QVConversation>()) {
  registerPMSessionSelectors();
  registerInputBarSelectors();
  // The table reads the conversation's rows.
  setDataSource(conversation_->rowArray());
}

QVPMSessionDetailViewController::~QVPMSessionDetailViewController() {
  // Drops a scroll that conversationShowRows may still have waiting for the next turn of the run
  // loop.
  fnd::RunLoop::main().cancelPerforms(this);
  if (unreadInfoTimer_) unreadInfoTimer_->invalidate();
  // The bar is held by a shared pointer and may live longer than the screen, so its way back here
  // is cut.
  if (toolbar_) toolbar_->setDelegate(nullptr);
}

// ---- Life -----------------------------------------------------------------------------------------

void QVPMSessionDetailViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  // Done before any loading, because the conversation answers through this view. It cannot move to
  // the constructor: shared_from_this needs a shared pointer that already owns the screen.
  conversation_->setView(std::static_pointer_cast<QVPMSessionDetailViewController>(shared_from_this()));
  const auto& person = conversation_->personItem();
  setTitle(person && person->name() ? *person->name() : std::string());
  // Older messages arrive when the loading row comes into sight, not by pulling the list down.
  tableView()->setDragDownRefresh(false);
  // The empty row is as tall as the view, the same height that conversationEmptyRowHeight gives
  // the conversation.
  setEmptyTableCellItemTipStringWithImageCellHeight(kEmptyTip, false,
                                                    static_cast<unsigned long>(view()->bounds().height()));
  setUpToolbar();
  // A push of a private message polls at once, also while another screen covers this one.
  pushObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      kPushReceivedNotification, this,
      [](QVPMSessionDetailViewController& self, const fnd::Notification&) { self.unreadInfoTimer(); });
}

void QVPMSessionDetailViewController::viewWillAppear(bool animated) {
  QVListTableViewController::viewWillAppear(animated);
  // The first page is asked for on the first appearance only; coming back from a profile, for
  // example, keeps the rows and just starts the timer again.
  if (!firstAppearanceDone_) {
    firstAppearanceDone_ = true;
    conversation_->loadFirstPage();
  }
  // An appearance may follow another without a disappearance between them; stopping the old timer
  // first keeps a single one polling.
  if (unreadInfoTimer_) unreadInfoTimer_->invalidate();
  unreadInfoTimer_ = fnd::RunLoop::main().scheduleTimer(
      kPollInterval, true,
      fnd::guard(this, [](QVPMSessionDetailViewController& self, fnd::Timer&) { self.unreadInfoTimer(); }));
}

void QVPMSessionDetailViewController::viewWillDisappear(bool animated) {
  // The regular polling stops while the screen is covered; viewWillAppear makes a new timer.
  if (unreadInfoTimer_) unreadInfoTimer_->invalidate();
  unreadInfoTimer_.reset();
  conversation_->cancelPageRequest();
  QVListTableViewController::viewWillDisappear(animated);
}

// Shared by the repeating timer and the push observer, so both lead to the same poll.
void QVPMSessionDetailViewController::unreadInfoTimer() { conversation_->poll(); }

void QVPMSessionDetailViewController::postPMWithText(const std::string& text) { conversation_->postPMWithText(text); }

void QVPMSessionDetailViewController::postPMWithImage(const std::shared_ptr<ui::Image>& image) {
  conversation_->postPMWithImage(image);
}

void QVPMSessionDetailViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  // The null test matters: when neither the row nor the conversation has an item, two null
  // pointers would compare equal and start a page load.
  if (item && item == conversation_->loadingCellItem()) conversation_->loadOlderPageIfIdle();
}

// ---- The conversation's view ------------------------------------------------------------------------

void QVPMSessionDetailViewController::conversationShowRows(Scroll scroll) {
  // The table must know the new rows before a scroll can find the bottom.
  tableView()->reloadData();
  switch (scroll) {
    case Scroll::Stay: break;
    case Scroll::Bottom: scrollToBottomAnimated(false); break;
    case Scroll::BottomAnimated: scrollToBottomAnimated(true); break;
    case Scroll::BottomNextTurn:
      // A delay of 0 does not scroll at once but on a later turn of the main run loop, after the
      // current work has finished.
      fnd::RunLoop::main().performAfterDelay(
          this, 0, fnd::guard(this, [](QVPMSessionDetailViewController& self) { self.scrollToBottomAnimated(true); }));
      break;
  }
}

void QVPMSessionDetailViewController::conversationKeepReadingPlace(double offset) {
  tableView()->setContentOffset({0, offset});
}

void QVPMSessionDetailViewController::conversationLoadPictures() { delayLoadImagesForOnscreenRows(); }

void QVPMSessionDetailViewController::conversationTrimTrailingRows(fnd::Array& rows) {
  tableView()->trimDataSource(rows);
}

double QVPMSessionDetailViewController::conversationEmptyRowHeight() { return view()->bounds().height(); }

// Reading the conversation marks its messages read at the service: the unread counters reload.
void QVPMSessionDetailViewController::conversationFirstPageDidLoad() {
  QVUnreadCounters::getInstance()->updateMessageCount();
}

void QVPMSessionDetailViewController::conversationRequestDidSucceed(
    const std::shared_ptr<WSQVBaseRequestModel>& request) {
  // The base class gets an empty result: the conversation fills the rows itself, and this call
  // only tells the list that the request has ended.
  QVListTableViewController::webServiceCallerDidGetResults(request, fnd::Value());
}

void QVPMSessionDetailViewController::conversationRequestDidFail(const std::shared_ptr<WSQVBaseRequestModel>& request,
                                                                 const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(request, error);
}

// ---- Row actions -----------------------------------------------------------------------------------

std::shared_ptr<QVPrivateMessageCellItem> QVPMSessionDetailViewController::messageRowOfInfo(
    const fnd::Value& info) const {
  // Null stands both for an info that is not a dictionary and for a row of another class.
  const fnd::Dictionary* d = info.dictPtr();
  return d ? d->get("FWTableCellItem").objectAs<QVPrivateMessageCellItem>() : nullptr;
}

void QVPMSessionDetailViewController::qvPrivateMessageCellOperationButtonPressedWithInfo(const fnd::Value& info) {
  using Item = QVRXTActionSheet::Item;
  // Both choices carry the same info, so the chosen method can find the row again when the sheet
  // calls it.
  auto sheet = QVRXTActionSheet::create(
      "", {std::make_shared<Item>("重新发送", "resendFailPM:", info),
           std::make_shared<Item>("删除", "deleteFailPM:", info), Item::cancelActionSheetItem()});
  sheet->setFwDelegate(shared_from_this());
  auto navigation = navigationController();
  // Shown over the whole navigation view when there is one, otherwise over this screen's own view.
  sheet->showInView(navigation ? *navigation->view() : *view());
}

void QVPMSessionDetailViewController::qvPrivateMessageCellLongPressedWithInfo(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  auto message = row ? row->message() : nullptr;
  // A message still marked fake gets no sheet, so copying and the delete at the service are not
  // offered for it.
  if (!message || message->isFake()) return;
  using Item = QVRXTActionSheet::Item;
  std::vector<std::shared_ptr<Item>> items;
  // Only text can be copied: a text message gets copy, delete and cancel, another kind just delete
  // and cancel.
  if (message->type() == QVPrivateMessageItem::kTypeText)
    items.push_back(std::make_shared<Item>("复制", "copyPrivateMessage:", info));
  items.push_back(std::make_shared<Item>("删除", "deletePrivateMessage:", info));
  items.push_back(Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVPMSessionDetailViewController::qvPrivateMessageCellAvaterPressedWithInfo(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  auto message = row ? row->message() : nullptr;
  auto navigation = navigationController();
  // Without a sender there is no profile to open, and without a navigation controller nowhere to
  // push it.
  if (!message || !message->sender() || !navigation) return;
  navigation->pushViewController(QVProfileRootViewController::initWithPersonItem(message->sender()), true);
}

void QVPMSessionDetailViewController::qvPrivateMessageCellImagePressedWithInfo(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  auto message = row ? row->message() : nullptr;
  if (!message || message->isFake() || !message->imageItem()) return;
  const fnd::Dictionary* d = info.dictPtr();
  auto cell = d ? d->get("FWTableCell").objectAs<QVPrivateMessageCell>() : nullptr;
  auto window = view()->window();
  // The cell gives the starting frame and the picture already shown, and the window the
  // coordinates for both frames; without either the viewer is not opened.
  if (!cell || !window) return;
  // Puts the keyboard or the emoji panel away before the viewer takes over the window.
  layoutOtherMenuViewHiden(true);
  const auto& photo = cell->photoImageView();
  // A frame is in the superview's coordinates and bounds are in the view's own, so each is
  // converted from its own side. A photo at 10, 8 in a superview whose origin is at 60, 200 in the
  // window starts from 70, 208.
  const ui::Rect start = photo->superview() ? photo->superview()->convertRectToView(photo->frame(), window)
                                            : photo->convertRectToView(photo->bounds(), window);
  QVImageViewer::getInstance()->viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(
      message->imageItem()->imageUrlForFullScreen(), photo->image(), start, window->bounds(), true);
}

void QVPMSessionDetailViewController::qvPrivateMessageCellLinkPressedWithInfo(const fnd::Value& info) {
  const fnd::Dictionary* d = info.dictPtr();
  const fnd::Value url = d ? d->get("FWTableUserInfo") : fnd::Value();
  // The link travels as the action's user info; anything but a string is ignored.
  if (!url.isString()) return;
  QVAppShellServices::handleOpenURL(url.string(), false, true);
}

void QVPMSessionDetailViewController::copyPrivateMessage(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  if (!row) return;
  ui::Pasteboard::generalPasteboard().setString(row->descriptionString());
  UIAlertViewRUXI::postAlertWithMessage("评论内容已复制到剪切板");
}

void QVPMSessionDetailViewController::resendFailPM(const fnd::Value& info) {
  conversation_->resendFailedRow(messageRowOfInfo(info));
}

void QVPMSessionDetailViewController::deleteFailPM(const fnd::Value& info) {
  conversation_->deleteFailedRow(messageRowOfInfo(info));
}

void QVPMSessionDetailViewController::deletePrivateMessage(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  // Tested before the spinner goes up, because only the completion of the delete below takes it
  // down again.
  if (!row || !row->message()) return;
  // The spinner over the window while the service deletes; the conversation stays usable.
  UIAlertViewVyUI::postHUDAlertWithMessageWindowInteractionEnabled("", true);
  // The result is ignored, so the spinner goes away after success and failure alike. The callback
  // does not use the screen and so works even if the screen has gone by then.
  conversation_->deleteDeliveredRow(row, [](bool) { UIAlertViewVyUI::HUDAlertDismiss(); });
}

// ---- Input bar -------------------------------------------------------------------------------------

namespace {

// The notification gives a bare curve number, while the animation options hold the curve from bit
// 16 upward: curve 7 becomes 7 << 16 = 458752. A missing or non-numeric curve counts as 0.
uint64_t keyboardCurveOptions(const fnd::Dictionary& info) {
  const fnd::Value* curve = info.find(ui::kKeyboardAnimationCurveUserInfoKey);
  return static_cast<uint64_t>(curve && curve->isNumber() ? curve->int64Value() : 0) << 16;
}

// A missing duration gives 0, so the bar moves without an animation.
double keyboardDuration(const fnd::Dictionary& info) {
  const fnd::Value* d = info.find(ui::kKeyboardAnimationDurationUserInfoKey);
  return d && d->isNumber() ? d->doubleValue() : 0;
}

}  // namespace

void QVPMSessionDetailViewController::setUpToolbar() {
  auto& root = *view();
  const ui::Rect bounds = root.bounds();
  toolbar_ = std::make_shared<JXPMComposeToolBar>(ui::Rect{0, 0, bounds.width(), kToolbarHeight});
  toolbar_->setDelegate(std::dynamic_pointer_cast<JXComposeToolBarDelegate>(shared_from_this()));
  // The bar sits on the view's lower edge, 20 points higher on systems below 7: in a view 568
  // points high its bottom is at 568 or at 548.
  UIViewTools::setBottom(*toolbar_, bounds.height() - (UIDeviceTools::below7() ? 20 : 0));
  // With a flexible top margin the bar keeps its distance from the bottom when the view changes
  // height.
  toolbar_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  toolbar_->imageButton()->addTarget(nullptr, "toolbarImageButtonPressed:",
                                     fnd::guard(this, &QVPMSessionDetailViewController::toolbarImageButtonPressed),
                                     ui::ControlEvent::TouchUpInside);
  root.addSubview(toolbar_);
  // Leaves room under the last row, which the bar would otherwise cover.
  setTableViewInsetsWithBottomValue(UIViewTools::height(*toolbar_));
  // The table follows every keyboard that will show or hide.
  auto& center = fnd::NotificationCenter::defaultCenter();
  for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification}) {
    // Worked out for each name and captured by value, as the callback runs long after the loop
    // variable is gone.
    const bool showing = std::string(name) == ui::kKeyboardWillShowNotification;
    keyboardObservers_.push_back(
        center.observe(name, this, [showing](QVPMSessionDetailViewController& self, const fnd::Notification& n) {
          self.keyboardChanged(ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey),
                               keyboardCurveOptions(n.userInfo), keyboardDuration(n.userInfo), showing);
        }));
  }
}

void QVPMSessionDetailViewController::viewDidAppear(bool animated) {
  QVListTableViewController::viewDidAppear(animated);
  if (!appearedOnce_) {
    appearedOnce_ = true;
    // Asking for the panel here also builds it, transparent and below the table, so it is ready
    // before its first use. The height is set once, on the first appearance.
    UIViewTools::setHeight(*emotionManagerView(), kEmojiPanelHeight);
  }
}

// The top inset depends only on the system version; the bottom one is the bar's height at first
// and later the distance from the bar's top to the view's lower edge. The scroll indicators get
// the same insets, so they end where the rows do.
void QVPMSessionDetailViewController::setTableViewInsetsWithBottomValue(double bottom) {
  const ui::EdgeInsets insets{UIDeviceTools::below7() ? 0.0 : 64.0, 0, bottom, 0};
  tableView()->setContentInset(insets);
  tableView()->setScrollIndicatorInsets(insets);
}

bool QVPMSessionDetailViewController::keboardHasShow() {
  auto panel = emotionManagerView();
  // The panel is never removed when hidden, only moved down, so its position decides. With a view
  // of 568 and a panel of 216 it is up at top 352 and hidden at 568; the half point allows for
  // rounding.
  const bool panelUp =
      panel && panel->superviewPtr() &&
      std::abs(UIViewTools::top(*panel) - (view()->bounds().height() - UIViewTools::height(*panel))) < 0.5;
  return panelUp || (toolbar_ && toolbar_->textView()->isEditingText());
}

// Reached from the bar's return key and from the emoji panel's send button, so both pass the same
// checks. The trimmed text is what is tested and sent; a refused text stays in the bar for the
// user to change.
void QVPMSessionDetailViewController::jxComposeToolBarDelegateReturnOperation() {
  auto& textView = *toolbar_->textView();
  const std::string text = NSStringTools::trim(textView.text());
  if (!NSStringTools::hasContent(text)) {
    UIAlertViewRUXI::postAlertWithMessage(kBlankTextTip);
    return;
  }
  // Counted in UTF-16 units, so an emoji outside the basic plane counts as two. A text of exactly
  // the maximum length is still sent.
  if (fnd::utf16Length(text) > kMaxTextLength) {
    UIAlertViewRUXI::postAlertWithMessage(kTooLongTextTip);
    return;
  }
  postPMWithText(text);
  textView.setText("");
  // The bar is empty now, so the panel's send button has to be switched off as well.
  updateEmojiSendEnable();
}

void QVPMSessionDetailViewController::jxComposeToolBarDelegateChangeComposeInputType(unsigned long type) {
  if (type == JXComposeToolBar::kInputTypeEmoji) {
    layoutOtherMenuViewHiden(false);
  } else {
    // Nothing is laid out here: the keyboard that now appears sends its notification, and
    // keyboardChanged moves the bar.
    toolbar_->textView()->becomeFirstResponder();
  }
}

void QVPMSessionDetailViewController::layoutOtherMenuViewHiden(bool hide) {
  // Ends typing first. While the bar is in emoji mode keyboardChanged ignores the keyboard going
  // away, so the layout below is not overwritten by it.
  if (toolbar_->textView()->isEditingText()) toolbar_->textView()->resignFirstResponder();
  auto panel = emotionManagerView();
  // Text typed on the system keyboard since the panel last showed counts for its send button too.
  if (!hide) updateEmojiSendEnable();
  const double viewHeight = view()->bounds().height();
  const double panelHeight = panel ? UIViewTools::height(*panel) : 0;
  ui::View::animate(
      0.25,
      [&] {
        // With a view of 568, a panel of 216 and a bar of 44, showing puts the panel at 352 and
        // the bar at 308; hiding puts them at 568 and 524. The bar's height is read each time
        // because the bar grows with its text.
        const double panelTop = hide ? viewHeight : viewHeight - panelHeight;
        if (panel) {
          UIViewTools::setTop(*panel, panelTop);
          panel->setAlpha(hide ? 0 : 1);
        }
        const double barHeight = UIViewTools::height(*toolbar_);
        UIViewTools::setTop(*toolbar_, hide ? view()->bounds().height() - barHeight : panelTop - barHeight);
      },
      fnd::guard(this, [hide](QVPMSessionDetailViewController& self, bool) {
        // Read from the bar's real place once the animation has ended: 568 - 308 gives 260 with
        // the panel up, 568 - 524 gives 44 without it.
        self.setTableViewInsetsWithBottomValue(self.view()->bounds().height() - UIViewTools::top(*self.toolbar_));
        // Comes after the inset, which decides where the bottom is; closing the panel leaves the
        // reading place alone.
        if (!hide) self.scrollToBottomAnimated(false);
      }));
}

void QVPMSessionDetailViewController::keyboardChanged(const ui::Rect& keyboardFrame, uint64_t options, double duration,
                                                      bool showing) {
  // An empty frame says nothing about where the keyboard will be, and following it would send the
  // bar to a wrong place.
  if (keyboardFrame.width() <= 0 || keyboardFrame.height() <= 0) return;
  // In the other input modes layoutOtherMenuViewHiden places the bar, so the keyboard must not
  // move it too.
  if (!toolbar_ || toolbar_->inputType() != JXComposeToolBar::kInputTypeText) return;
  // The frame comes in window coordinates, which the null view stands for, and is turned into this
  // view's.
  const ui::Rect inView = view()->convertRectFromView(keyboardFrame, nullptr);
  // The same sum serves showing and hiding, as it uses the frame the keyboard ends at. In a view
  // of 568 with a bar of 44, a keyboard ending at top 352 puts the bar at 308 and the inset at
  // 260; one that ends at 568 puts them at 524 and 44.
  const double barTop = inView.y() - UIViewTools::height(*toolbar_);
  const double viewHeight = view()->bounds().height();
  setTableViewInsetsWithBottomValue(viewHeight - barTop);
  auto panel = emotionManagerView();
  ui::View::animate(duration, 0, options, [&] {
    // The keyboard takes the panel's place, so the panel fades and moves below the view; otherwise
    // keboardHasShow would still find it up.
    if (panel) {
      panel->setAlpha(0);
      UIViewTools::setTop(*panel, viewHeight);
    }
    UIViewTools::setTop(*toolbar_, barTop);
  });
  if (showing) scrollToBottomAnimated(true);
}

void QVPMSessionDetailViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVListTableViewController::scrollViewWillBeginDragging(scrollView);
  // Dragging the list closes whichever input is open; with none open the layout and its animation
  // are skipped.
  if (keboardHasShow()) layoutOtherMenuViewHiden(true);
}

void QVPMSessionDetailViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
  QVListTableViewController::scrollViewDidEndScrollingAnimation(scrollView);
  // A scroll made by code ends without a drag, so the pictures of the rows it brought into view
  // are asked for here.
  loadImagesForOnscreenRows();
}

// ---- Photos ----------------------------------------------------------------------------------------

void QVPMSessionDetailViewController::toolbarImageButtonPressed(const fnd::ObjectRef&) {
  if (keboardHasShow()) layoutOtherMenuViewHiden(true);
  using Item = QVRXTActionSheet::Item;
  std::vector<std::shared_ptr<Item>> items;
  items.push_back(std::make_shared<Item>("从相册上传", "imagePickerAlbum"));
  // Without a camera the choice is left out, so the sheet does not offer a picker that could not
  // open.
  if (svc::Camera::isAvailable()) items.push_back(std::make_shared<Item>("拍照", "imagePickerPhoto"));
  items.push_back(Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  auto navigation = navigationController();
  sheet->showInView(navigation ? *navigation->view() : *view());
}

void QVPMSessionDetailViewController::imagePickerAlbum(const fnd::Value&) {
  // Each choice makes a new picker, and the member holds it until it finishes or is cancelled.
  imagePicker_ = std::make_shared<ImagePickerController>();
  imagePicker_->setSourceType(ImagePickerController::SourceType::PhotoLibrary);
  imagePicker_->setAllowsEditing(false);
  imagePicker_->setUp();
  imagePicker_->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(shared_from_this()));
  presentViewController(imagePicker_, true);
}

void QVPMSessionDetailViewController::imagePickerPhoto(const fnd::Value&) {
  imagePicker_ = std::make_shared<ImagePickerController>();
  // Differs from the album picker in its source alone; both report to the same delegate methods.
  imagePicker_->setSourceType(ImagePickerController::SourceType::Camera);
  imagePicker_->setAllowsEditing(false);
  imagePicker_->setUp();
  imagePicker_->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(shared_from_this()));
  presentViewController(imagePicker_, true);
}

ui::ImageRef QVPMSessionDetailViewController::imageForSending(const ui::ImageRef& picked) {
  // The zero test also protects the division by the width below.
  if (!picked || picked->size().width <= 0 || picked->size().height <= 0) return nullptr;
  const ui::Size size = picked->size();
  // Wider pictures shrink to the limit and narrower ones are not enlarged. If the limit is 640,
  // 1280 x 960 becomes 640 x 480, while 300.5 x 200 becomes 301 x 201, since both sides are
  // rounded up.
  const double width = std::min(std::ceil(size.width), kMaxImageWidth);
  const double height = std::ceil(width * size.height / size.width);
  return UIImageDrawing::reSize(picked, {width, height});
}

void QVPMSessionDetailViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&,
                                                                                         const fnd::Dictionary& info) {
  auto picked = NSDictionaryTools::objectForSafeKey(info, kImagePickerControllerOriginalImage).objectAs<ui::Image>();
  // A missing or empty picture gives null here; the picker is then still dismissed, but nothing is
  // sent.
  auto image = imageForSending(picked);
  // The message is posted once the picker has gone, so the new row appears on a screen that is in
  // view again.
  dismissViewController(false, fnd::guard(this, [image](QVPMSessionDetailViewController& self) {
                          self.imagePicker_.reset();
                          if (image) self.postPMWithImage(image);
                        }));
}

void QVPMSessionDetailViewController::imagePickerControllerDidCancel(ImagePickerController&) {
  dismissViewController(true);
  imagePicker_.reset();
}

// ---- Emoji panel -----------------------------------------------------------------------------------

const std::shared_ptr<JXCustomKeyboardCViewController>& QVPMSessionDetailViewController::cunstomKeyBoardController() {
  // Built on first use and then kept, so the callbacks below are wired only once.
  if (cunstomKeyBoardController_) return cunstomKeyBoardController_;
  auto keyboard = std::make_shared<JXCustomKeyboardCViewController>();
  keyboard->initWithKeyboardToolBarType(1);
  // The bar's text view takes the keys as typing: at the caret, through the bar's filter, growing the bar.
  keyboard->setEmojiPressedBlock(fnd::guard(this, [](QVPMSessionDetailViewController& self, const std::string& emoji) {
    if (!self.toolbar_) return;
    self.toolbar_->textView()->internalTextView()->insertText(emoji);
    self.updateEmojiSendEnable();
  }));
  // One composed character: a whole emoji, never half of its surrogate pair.
  keyboard->setDeletePressedBlock(fnd::guard(this, [](QVPMSessionDetailViewController& self) {
    if (!self.toolbar_) return;
    self.toolbar_->textView()->internalTextView()->deleteBackward();
    self.updateEmojiSendEnable();
  }));
  // The panel's send button runs the same method as the return key, with its blank and length
  // checks.
  keyboard->setSendPressedBlock(
      fnd::guard(this, &QVPMSessionDetailViewController::jxComposeToolBarDelegateReturnOperation));
  cunstomKeyBoardController_ = keyboard;
  auto panel = keyboard->view();
  // Starts below the table's visible part and transparent, the hidden state that
  // layoutOtherMenuViewHiden also leaves behind.
  UIViewTools::setTop(*panel, UIViewTools::height(*tableView()));
  panel->setAlpha(0);
  view()->addSubview(panel);
  return cunstomKeyBoardController_;
}

std::shared_ptr<ui::View> QVPMSessionDetailViewController::emotionManagerView() {
  auto panel = cunstomKeyBoardController()->view();
  // Each call raises the panel over the table and the bar, even when the caller only wants to know
  // its position. The first call builds it.
  view()->bringSubviewToFront(panel);
  return panel;
}

void QVPMSessionDetailViewController::updateEmojiSendEnable() {
  // Reads the member, not the accessor, so that a change of text does not build the panel before
  // it is needed.
  if (!cunstomKeyBoardController_ || !toolbar_) return;
  // The same trim and content test as on sending, so the button is on just when the blank text tip
  // would not appear. A text that is too long leaves it on and is refused on sending.
  cunstomKeyBoardController_->setSendEnable(
      NSStringTools::hasContent(NSStringTools::trim(toolbar_->textView()->text())));
}
