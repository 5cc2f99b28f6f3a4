/*
 * Runs a form that creates an album or, when albumItem_ is set, edits or deletes that one. The
 * done button sends the trimmed fields through a create or an update model, and a confirmed alert
 * sends the delete model. Replies arrive in the two webServiceCaller methods, which tell the
 * requests apart by comparing the caller with the kept models. albumItem_ picks the mode at each
 * step, so it has to be set before the view loads.
 */
#include "Class/Controllers/Albums/QVPostCreatAlbumViewController.h"

#include <cmath>

#include "Class/Controllers/Albums/QVAlbumDeleting.h"
#include "Class/Controllers/Albums/QVAlbumNameLimit.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScrollView.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// Posted after an album is created or deleted. An edit is reported directly to the screen below
// instead.
constexpr const char* kAlbumChanged = "AlbumChanged";

void toast(const char* text) { UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString(text)); }

}  // namespace

QVPostCreatAlbumViewController::QVPostCreatAlbumViewController() { setTitle(fnd::localizedString("创建个人专辑")); }

QVPostCreatAlbumViewController::~QVPostCreatAlbumViewController() = default;

// Needs the screen to be owned by a shared_ptr already, so it cannot be called from the
// constructor.
std::shared_ptr<WebServiceCallerDeletage> QVPostCreatAlbumViewController::selfDelegate() {
  return std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this());
}

// Made on first use and then kept: the reply handlers recognise a request by this very pointer, so
// a fresh model per call would break the match.
const std::shared_ptr<WSQVAlbumCreateRequestModel>& QVPostCreatAlbumViewController::albumCreatRequestModel() {
  if (!createModel_) {
    createModel_ = std::make_shared<WSQVAlbumCreateRequestModel>();
    createModel_->setDelegate(selfDelegate());
  }
  return createModel_;
}

const std::shared_ptr<WSQVAlbumUpdateMetaRequestModel>& QVPostCreatAlbumViewController::albumUpdateMetaRequestModel() {
  if (!updateModel_) {
    updateModel_ = std::make_shared<WSQVAlbumUpdateMetaRequestModel>();
    // The id is copied when the model is first made, here and in the delete model. An albumItem_
    // set after that does not change the id either model holds.
    if (albumItem_) updateModel_->setAlbumId(albumItem_->qvId());
    updateModel_->setDelegate(selfDelegate());
  }
  return updateModel_;
}

const std::shared_ptr<WSQVAlbumDeleteRequestModel>& QVPostCreatAlbumViewController::albumDeleteRequestModel() {
  if (!deleteModel_) {
    deleteModel_ = std::make_shared<WSQVAlbumDeleteRequestModel>();
    if (albumItem_) deleteModel_->setAlbumId(albumItem_->qvId());
    deleteModel_->setDelegate(selfDelegate());
  }
  return deleteModel_;
}

// ---- The form ---------------------------------------------------------------------------------------

void QVPostCreatAlbumViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  topShadowImageView()->setHidden(true);
  if (albumItem_) setTitle(fnd::localizedString("编辑专辑"));
  setLeftBarButtonItem(
      UIBarButtonItemQVTheme::initWithTitleTargetAction(
          fnd::localizedString("取消"), {nullptr, "cancelBarButtonPressed:",
                                         fnd::guard(this, &QVPostCreatAlbumViewController::cancelBarButtonPressed)}),
      false);
  // Kept as a member so that setDoneEnabled can reach it. It must exist before the call below, or
  // just the flag would be set.
  doneButtonItem_ = UIBarButtonItemQVTheme::initWithTitleTargetAction(
      fnd::localizedString("完成"),
      {nullptr, "rightBarButtonPressed:", fnd::guard(this, &QVPostCreatAlbumViewController::rightBarButtonPressed)});
  setRightBarButtonItem(doneButtonItem_, false);
  setDoneEnabled(false);
  settingUI();
}

void QVPostCreatAlbumViewController::settingUI() {
  auto v = view();
  // The form starts under the bars: the screen does not extend under them.
  const double barsHeight = navigationController() && !navigationBarHidden() ? 64 : 0;
  const double width = v->bounds().width();
  // With the bars showing, a view 568 high leaves 568 - 64 = 504 for the form.
  const double height = v->bounds().height() - barsHeight;
  v->setBackgroundColor(ui::Color::rgb(0.941, 0.933, 0.925, 1));
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, barsHeight, width, height});
  // The content is 150 taller than the visible area, so there is always something to scroll.
  scrollView_->setContentSize({width, height + 150});
  v->addSubview(scrollView_);

  auto panel = std::make_shared<ui::View>(ui::Rect{0, 10, width, 200});
  panel->setBackgroundColor(UIColorRUXI::ruxiWhiteColor());
  scrollView_->addSubview(panel);
  auto nameLabel = std::make_shared<ui::Label>(ui::Rect{15, 15, 60, 20});
  nameLabel->setFont(UIFontRUXI::ruxiFontLarge());
  nameLabel->setTextColor(ui::Color::blackColor());
  nameLabel->setText(fnd::localizedString("名称"));
  panel->addSubview(nameLabel);
  // The fields start at 15 + 60 = 75. On a view 320 wide the name field gets 320 - 75 - 15 = 230,
  // which leaves the same margin of 15 on the right.
  const double fieldLeft = nameLabel->frame().maxX();
  nameTextField_ = std::make_shared<ui::TextField>(ui::Rect{fieldLeft, 11, width - fieldLeft - 15, 30});
  nameTextField_->setFont(UIFontRUXI::ruxiFontMiddle());
  nameTextField_->setDelegate(std::static_pointer_cast<QVPostCreatAlbumViewController>(shared_from_this()));
  nameTextField_->setPlaceholder(fnd::localizedString("最多输入20个中文"));
  nameTextField_->setPlaceholderColor(ui::Color::lightGrayColor());
  panel->addSubview(nameTextField_);
  // Naming the field as the sender limits the observer to this field's changes. The field
  // therefore has to be created first.
  nameObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      ui::kTextFieldTextDidChangeNotification, this,
      &QVPostCreatAlbumViewController::changeNavigationRightBarButtonState, nameTextField_.get());
  auto separator = std::make_shared<ui::ImageView>(ui::Rect{10, nameLabel->frame().maxY() + 15, width - 20, 1});
  UIImageViewTheme::setThemeUIType(*separator, "|Root|TableView|SeperatorLightImageView");
  panel->addSubview(separator);
  auto descriptionLabel =
      std::make_shared<ui::Label>(ui::Rect{nameLabel->frame().x(), separator->frame().maxY() + 15, 60, 20});
  descriptionLabel->setFont(UIFontRUXI::ruxiFontLarge());
  descriptionLabel->setTextColor(ui::Color::blackColor());
  descriptionLabel->setText(fnd::localizedString("描述"));
  panel->addSubview(descriptionLabel);
  // From the frames above, 15 + 20 + 15 + 1 + 15 = 66.
  const double top = descriptionLabel->frame().y();
  descriptionTextView_ =
      std::make_shared<QVTextView>(ui::Rect{fieldLeft - 5, top - 6, nameTextField_->frame().width(), height - top - 2});
  descriptionTextView_->setPlaceholder(fnd::localizedString("最多输入100个中文"));
  descriptionTextView_->setContentInset({0, 0, 0, 0});
  descriptionTextView_->setFont(UIFontRUXI::ruxiFontMiddle());
  const double lineHeight = UIFontRUXI::ruxiFontMiddle()->lineHeight();
  // Whole lines that fit below the caption: with height 504 and a line height of 18, (504 - 66) /
  // 18 = 24.3 gives 24. The lower bound keeps one line even when the space is too small for any.
  descriptionTextView_->setMaxNumberOfLines(std::max(1, static_cast<int>(std::floor((height - top) / lineHeight))));
  descriptionTextView_->setDelegate(std::static_pointer_cast<QVPostCreatAlbumViewController>(shared_from_this()));
  panel->addSubview(descriptionTextView_);

  deleteButton_ = std::make_shared<ui::Button>(ui::Rect{0, panel->frame().maxY() + 10, width, 44});
  deleteButton_->setBackgroundColor(UIColorRUXI::ruxiWhiteColor());
  deleteButton_->setTitle(fnd::localizedString("删除专辑"), ui::ControlState::Normal);
  deleteButton_->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  deleteButton_->addTarget(
      nullptr, "deleteButtonClicked",
      fnd::guard(this, [](QVPostCreatAlbumViewController& self, const fnd::ObjectRef&) { self.deleteButtonClicked(); }),
      ui::ControlEvent::TouchUpInside);
  // Stays hidden for a new album; viewWillAppear shows it when there is an album to delete.
  deleteButton_->setHidden(true);
  scrollView_->addSubview(deleteButton_);
}

void QVPostCreatAlbumViewController::viewWillAppear(bool animated) {
  QVRXBaseViewController::viewWillAppear(animated);
  // Runs at every appearance, so in edit mode both fields go back to the album's stored values
  // each time. A missing title or summary becomes empty text.
  if (albumItem_) {
    nameTextField_->setText(albumItem_->title().value_or(""));
    descriptionTextView_->setText(albumItem_->summary().value_or(""));
    deleteButton_->setHidden(false);
  }
  nameTextField_->becomeFirstResponder();
}

void QVPostCreatAlbumViewController::viewWillDisappear(bool animated) {
  QVRXBaseViewController::viewWillDisappear(animated);
  // Either field may hold the focus, so both give it up.
  nameTextField_->resignFirstResponder();
  descriptionTextView_->resignFirstResponder();
}

bool QVPostCreatAlbumViewController::isDoneEnabled() const { return doneEnabled_; }

// Keeps the flag, the bar item and the control inside the item in step. The flag is set first, so
// it holds even before the item exists. cancelBarButtonPressed also reads it as the sign of
// unsaved edits.
void QVPostCreatAlbumViewController::setDoneEnabled(bool enabled) {
  doneEnabled_ = enabled;
  if (!doneButtonItem_) return;
  doneButtonItem_->setEnabled(enabled);
  // The item may wrap a control with an enabled state of its own, which would otherwise still look
  // and act enabled.
  if (auto button = std::dynamic_pointer_cast<ui::Control>(doneButtonItem_->customView())) button->setEnabled(enabled);
}

// ---- Editing -------------------------------------------------------------------------------------------

void QVPostCreatAlbumViewController::changeNavigationRightBarButtonState(const fnd::Notification&) {
  const std::string text = nameTextField_->text();
  // An empty name turns the button off. A new album accepts any other text, even spaces alone,
  // which albumCreateWithTitleAndSummary turns away later. In edit mode the trimmed name must
  // differ from the stored one: with "Trip" stored, typing "Trip " leaves the button off.
  if (text.empty())
    setDoneEnabled(false);
  else
    setDoneEnabled(!albumItem_ || albumItem_->title() != NSStringTools::trim(text));
  // Marked text is what an input method has not committed yet. Cutting it would disturb the
  // composition, so the warning and the cut both wait until it is finished.
  const bool composing = nameTextField_->hasMarkedText();
  if (albumname::byteLength(text) > albumname::kMaxBytes && !composing) toast(albumname::kTooLongMessage);
  // Called even while composing, because it also sets the cut name aside in tempString_ for a
  // press of the done button during composition.
  const size_t keep = getToint(text);
  if (keep == 0 || composing) return;
  // The field holds the cut name now: nothing is kept aside any more.
  tempString_.reset();
  // The field is written just when something was cut, so ordinary typing does not have its text
  // replaced.
  if (keep < fnd::utf16Length(text)) nameTextField_->setText(fnd::utf16SubstringTo(text, keep));
}

// Returns how many UTF-16 units of the name may stay and, as a side effect, stores the shortened
// name when it is too long. A name that fits leaves tempString_ untouched.
size_t QVPostCreatAlbumViewController::getToint(const std::string& text) {
  const size_t keep = albumname::keptUnits(text);
  if (keep < fnd::utf16Length(text)) tempString_ = fnd::utf16SubstringTo(text, keep);
  return keep;
}

bool QVPostCreatAlbumViewController::growingTextViewShouldChangeTextInRangeReplacementText(ui::GrowingTextView&,
                                                                                           ui::TextRange range,
                                                                                           const std::string& text) {
  // The conditional makes a temporary optional, and the const reference keeps it alive until the
  // method returns. For a new album it is empty, so neither test below can turn the button off.
  const auto& summary = albumItem_ ? albumItem_->summary() : std::nullopt;
  // An empty replacement is a deletion. Removing one character at location 0 turns the button off
  // if the stored summary is the empty string; other deletions turn it on.
  if (text.empty())
    setDoneEnabled(!(range.length == 1 && range.location == 0 && summary && summary->empty()));
  else
    setDoneEnabled(!(summary && *summary == text));
  // Every change is let through here; the length limit is applied afterwards in
  // growingTextViewDidChange.
  return true;
}

void QVPostCreatAlbumViewController::growingTextViewDidChange(ui::GrowingTextView& view) {
  const std::string text = view.text();
  // Text of exactly kMaxSummaryUnits passes. Should setText bring this callback round again, the
  // shortened text stops at this test, so it cannot loop.
  if (fnd::utf16Length(text) <= kMaxSummaryUnits) return;
  // A cut through a surrogate pair drops the half pair.
  view.setText(fnd::utf16SubstringTo(text, kMaxSummaryUnits));
  toast("字数超过限制");
}

// ---- Buttons ----------------------------------------------------------------------------------------------

void QVPostCreatAlbumViewController::rightBarButtonPressed(const fnd::ObjectRef&) {
  // A name set aside during composition wins over the field, which may still show the longer text.
  const std::string title = NSStringTools::trim(tempString_ ? *tempString_ : nameTextField_->text());
  const std::string summary = NSStringTools::trim(descriptionTextView_->text());
  // Used up by this press, so the next one reads the field again unless another long name has been
  // set aside.
  tempString_.reset();
  albumCreateWithTitleAndSummary(title, summary);
}

void QVPostCreatAlbumViewController::albumCreateWithTitleAndSummary(const std::string& title,
                                                                    const std::string& summary) {
  // The title arrives trimmed from the done button, so a name of spaces alone ends here with a
  // message and no request.
  if (title.empty()) {
    toast("请输入专辑名称");
    return;
  }
  // What is sent never goes beyond the limit.
  const std::string name = albumname::cutForSending(title);
  if (albumItem_) {
    auto model = albumUpdateMetaRequestModel();
    model->setTitle(name);
    model->setSummary(summary);
    model->loadWithIsLoadingMore(false);
  } else {
    auto model = albumCreatRequestModel();
    model->setTitle(name);
    model->setSummary(summary);
    model->loadWithIsLoadingMore(false);
  }
}

void QVPostCreatAlbumViewController::cancelBarButtonPressed(const fnd::ObjectRef&) {
  // The question is asked just when an existing album has unsaved changes. A new album's form
  // closes at once, whatever was typed.
  if (albumItem_ && doneEnabled_) {
    cancelAlertView_ = ui::AlertView::make("", fnd::localizedString("编辑内容未保存，是否取消？"), "",
                                           {fnd::localizedString("是"), fnd::localizedString("否")});
    cancelAlertView_->setDelegate(std::static_pointer_cast<QVPostCreatAlbumViewController>(shared_from_this()));
    cancelAlertView_->show();
    return;
  }
  if (navigationController()) navigationController()->popViewController(true);
}

void QVPostCreatAlbumViewController::deleteButtonClicked() {
  // Kept in a member because the click handler tells the two alerts apart by their address.
  deleteAlertView_ = ui::AlertView::make(fnd::localizedString("警告"),
                                         fnd::localizedString("专辑一旦删除就不能恢复了哦！要不要思考一下？"), "",
                                         {fnd::localizedString("删除不后悔"), fnd::localizedString("我再想想")});
  deleteAlertView_->setDelegate(std::static_pointer_cast<QVPostCreatAlbumViewController>(shared_from_this()));
  deleteAlertView_->show();
}

void QVPostCreatAlbumViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (&alert == deleteAlertView_.get()) {
    // Index 0 is the choice that goes ahead in both alerts, so the button order given to make must
    // not change without this test.
    if (index == 0) deleteAlbum();
  } else if (&alert == cancelAlertView_.get()) {
    if (index == 0 && navigationController()) navigationController()->popViewController(true);
  }
}

// Reached from the delete alert's first button, so no request goes out before the user has
// confirmed.
void QVPostCreatAlbumViewController::deleteAlbum() {
  auto model = albumDeleteRequestModel();
  model->clearDelegateAndCancel();
  model->loadWithIsLoadingMore(false);
}

// ---- Replies ------------------------------------------------------------------------------------------------

void QVPostCreatAlbumViewController::popToSecondScreen() {
  auto nav = navigationController();
  if (!nav) return;
  const auto& stack = nav->viewControllers();
  // The stack runs from the root upwards, so index 1 is the second screen. From A, B, C, D this
  // returns to B and drops C and D; with just A and B it is a plain pop to A.
  if (stack.size() > 2)
    nav->popToViewController(stack[1], true);
  else
    nav->popViewController(true);
}

void QVPostCreatAlbumViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                   const fnd::Value&) {
  // A model that was not used yet is a null pointer, so a null caller would match it and report a
  // success that did not happen.
  if (!caller) return;
  if (caller == createModel_) {
    toast("创建成功");
    // Observers hear of the change before the screens are popped.
    fnd::NotificationCenter::defaultCenter().post(kAlbumChanged, nullptr);
    popToSecondScreen();
  } else if (caller == deleteModel_) {
    toast("删除成功");
    fnd::NotificationCenter::defaultCenter().post(kAlbumChanged, nullptr);
    popToSecondScreen();
  } else if (caller == updateModel_) {
    toast("编辑成功");
    auto nav = std::dynamic_pointer_cast<QVRXNavigationController>(navigationController());
    auto below = nav ? nav->reciprocalOfSecondViewController() : nullptr;
    // The form closes after an edit just when the screen below implements QVAlbumDeleting, and
    // that screen is updated before it reappears. A non-null receiver implies a non-null nav, so
    // nav needs no further test.
    if (auto receiver = std::dynamic_pointer_cast<QVAlbumDeleting>(below)) {
      receiver->albumUpdate();
      nav->popViewController(true);
    }
  }
}

void QVPostCreatAlbumViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef&) {
  // Guards against the same null match as in the success handler. A failure shows a message and
  // leaves the form open with its text, so the user can try again.
  if (!caller) return;
  if (caller == createModel_)
    toast("创建失败");
  else if (caller == deleteModel_)
    toast("删除失败");
  else if (caller == updateModel_)
    toast("更新失败");
}
