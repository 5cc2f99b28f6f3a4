/*
 * Slides a list row's container between its closed, open and editing places, and turns touches on
 * the row into reports for the list screen. The constructor builds the views and recognizers, and
 * setItem places them from the item. Gestures and the edit button end in report(); movement comes
 * back when the screen calls swipeAnimatedCompletion or swipeAnimated, which run swipe(). An open
 * menu is recognized by the container's right edge matching swipeLength_, so code that moves or
 * resizes the container affects that test.
 */
#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/SwipeGestureRecognizer.h"
#include "Platform/UI/Touch.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVRXSwipeCell::QVRXSwipeCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto swipeItem = std::dynamic_pointer_cast<QVRXSwipeCellItem>(item);
  editingModelOffset_ = -40;
  originalSeparatorLineLeft_ = kUnrecorded;
  double width = swipeItem ? swipeItem->containerWidth() : 0;
  double height = swipeItem ? swipeItem->containerheight() : 0;
  containerView_ = std::make_shared<ui::View>(ui::Rect{-40, 0, width, height});
  containerView_->setBackgroundColor(ui::Color::clearColor());
  containerView_->setClipsToBounds(true);
  addSubview(containerView_);

  editCellButton_ = std::make_shared<ui::Button>(ui::Rect{10, 0, 0, 0}, ui::ButtonType::Custom);
  editCellButton_->setImage(ui::Image::imageNamed("table_edit_Button"), ui::ControlState::Normal);
  editCellButton_->sizeToFit();
  // The button and the recognizers are the cell's own: they cannot outlive it.
  editCellButton_->addTarget(
      nullptr, "editCellAction", [this](const fnd::ObjectRef&) { editCellAction(); }, ui::ControlEvent::TouchUpInside);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*editCellButton_, ui::EdgeInsets{-10, -10, -10, -10});
  containerView_->addSubview(editCellButton_);

  // The choice is made once, from the item the cell is built with; setItem does not revisit it.
  // With closeSwipeAction set, the three recognizers stay null, which is why later code tests
  // them.
  if (!swipeItem || !swipeItem->closeSwipeAction()) {
    rightSwipeGesture_ = std::make_shared<ui::SwipeGestureRecognizer>(
        nullptr, "rightSwipeGesture:", [this](const fnd::ObjectRef& s) { rightSwipeGesture(s); });
    rightSwipeGesture_->setDirection(ui::SwipeDirection::Right);
    addGestureRecognizer(rightSwipeGesture_);
    leftSwipeGesture_ = std::make_shared<ui::SwipeGestureRecognizer>(
        nullptr, "leftSwipeGesture:", [this](const fnd::ObjectRef& s) { leftSwipeGesture(s); });
    leftSwipeGesture_->setDirection(ui::SwipeDirection::Left);
    addGestureRecognizer(leftSwipeGesture_);
    tapGestureRecognizer_ = std::make_shared<ui::TapGestureRecognizer>(
        nullptr, "showEditCellAction", [this](const fnd::ObjectRef&) { showEditCellAction(); });
  }
}

QVRXSwipeCell::~QVRXSwipeCell() = default;

double QVRXSwipeCell::containerRight() const { return containerView_->frame().maxX(); }

void QVRXSwipeCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  if (!recognizerDelegatesSet_) {
    // The cell's shared ownership exists from its first fill on.
    recognizerDelegatesSet_ = true;
    auto self = std::static_pointer_cast<QVRXSwipeCell>(selfRef());
    for (const auto& g : {std::static_pointer_cast<ui::GestureRecognizer>(rightSwipeGesture_),
                          std::static_pointer_cast<ui::GestureRecognizer>(leftSwipeGesture_),
                          std::static_pointer_cast<ui::GestureRecognizer>(tapGestureRecognizer_)}) {
      if (g) g->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    }
  }
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVRXSwipeCellItem>(item);
  if (!it) return;
  editingHiddenMoveControl_ = false;
  ui::Rect b = editCellButton_->frame();
  editCellButton_->setFrame(ui::Rect{10, (it->containerheight() - b.size.height) * 0.5, b.size.width, b.size.height});
  ui::Rect c = containerView_->frame();
  c.size.height = it->cellHeight();
  c.size.width = it->containerWidth();
  swipeLength_ = it->constainerSwipeLength();
  // Open puts the right edge on swipeLength_. A 320 wide row with an 80 wide menu has a 400 wide
  // container, so x is 320 - 400 = -80 and the right edge 320; closed, x is -40 and the right edge
  // 360.
  c.origin.x = it->swipMenuOpen() ? swipeLength_ - c.size.width : static_cast<double>(editingModelOffset_);
  containerView_->setFrame(c);
}

// ---- Toggling -------------------------------------------------------------------------------

void QVRXSwipeCell::swipe() {
  // The screen sets this flag after the edit button has opened the menu in an editing table. The
  // toggle then returns the row to its editing place, and doCustomSwipAction is not called.
  if (editingHiddenMoveControl_) {
    setEditing(true, false);
    UIViewTools::setLeft(*containerView_, 0);
    // setEditing(true) leaves the flag set, so without this line the next toggle would take this
    // path again.
    editingHiddenMoveControl_ = false;
    return;
  }
  if (containerRight() != swipeLength_) {
    UIViewTools::setRight(*containerView_, swipeLength_);
  } else {
    UIViewTools::setLeft(*containerView_, isEditing() ? 0 : static_cast<double>(editingModelOffset_));
  }
  doCustomSwipAction();
}

void QVRXSwipeCell::swipeAnimatedCompletion(bool animated, std::function<void()> completion) {
  auto self = std::static_pointer_cast<QVRXSwipeCell>(selfRef());
  ui::View::animate(
      animated ? kSwipeDuration : 0, [self] { self->swipe(); },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

void QVRXSwipeCell::swipeAnimated(bool animated) {
  // swipe() is a toggle, so this closes a row only if it is open. closeLastSwipeMenuAnimated
  // checks the position before calling.
  swipeAnimatedCompletion(animated, fnd::guard(this, [](QVRXSwipeCell& self) {
                            self.reportSelectorAction(self.containerView_, ui::ControlEvent::TouchUpInside,
                                                      fnd::Value(), kDidCloseSelector);
                          }));
}

// ---- Editing -----------------------------------------------------------------------------------

void QVRXSwipeCell::setEditing(bool editing, bool animated) {
  // The base call comes first because editingAnimaton reads isEditing() to pick the target
  // positions.
  ui::TableViewCell::setEditing(editing, animated);
  if (!editing) editingHiddenMoveControl_ = false;
  if (tapGestureRecognizer_) {
    if (editing) {
      addGestureRecognizer(tapGestureRecognizer_);
    } else {
      removeGestureRecognizer(tapGestureRecognizer_);
    }
  }
  editingAnimaton(animated);
}

void QVRXSwipeCell::editingAnimaton(bool animated) {
  auto line = separatorLineImageView();
  // Recorded once, in whole points, so repeated editing changes start from the same value and do
  // not add up. A line at 15 goes to 15 - (-40) = 55 while editing and back to 15 afterwards.
  if (originalSeparatorLineLeft_ == kUnrecorded) {
    originalSeparatorLineLeft_ = static_cast<int64_t>(line->frame().origin.x);
  }
  auto self = std::static_pointer_cast<QVRXSwipeCell>(selfRef());
  ui::View::animate(animated ? kSwipeDuration : 0, [self, line] {
    bool editing = self->isEditing();
    UIViewTools::setLeft(*self->containerView_, editing ? 0 : static_cast<double>(self->editingModelOffset_));
    UIViewTools::setLeft(*line,
                         static_cast<double>(editing ? self->originalSeparatorLineLeft_ - self->editingModelOffset_
                                                     : self->originalSeparatorLineLeft_));
    self->doCustomEditingAnimationWithEditing(editing);
  });
}

// ---- Actions -----------------------------------------------------------------------------------

void QVRXSwipeCell::report(const fnd::ObjectRef& plainControl, bool direction, const std::string& selector) {
  // Handling the first report may make the table let go of this cell; the extra reference keeps it
  // alive for the second.
  auto keep = selfRef();
  reportPlainAction(plainControl, ui::ControlEvent::TouchUpInside, fnd::Value(direction));
  reportSelectorAction(containerView_, ui::ControlEvent::TouchUpInside, fnd::Value(), selector);
}

void QVRXSwipeCell::editCellAction() {
  // Calls the base directly, skipping the override, so the container does not jump to its closed
  // place and the tap recognizer stays attached for the tap that later ends in showEditCellAction.
  ui::TableViewCell::setEditing(false, false);
  report(editCellButton_, false, kLeftSwipeSelector);
}

void QVRXSwipeCell::showEditCellAction() {
  // A tap counts only while the menu is open. Editing is switched back on before the report, so
  // the screen's completion does not set editingHiddenMoveControl_ again.
  if (containerRight() != swipeLength_) return;
  if (!isEditing()) ui::TableViewCell::setEditing(true, false);
  report(containerView_, false, kLeftSwipeSelector);
}

void QVRXSwipeCell::rightSwipeGesture(const fnd::ObjectRef&) {
  // Both swipe selectors lead to the same toggle in QVRXTableViewController, so a swipe either way
  // can open or close the row. During editing the edit button opens it instead.
  if (isEditing()) return;
  report(containerView_, false, kLeftSwipeSelector);
}

void QVRXSwipeCell::leftSwipeGesture(const fnd::ObjectRef&) {
  if (isEditing()) return;
  report(containerView_, true, kRightSwipeSelector);
}

bool QVRXSwipeCell::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) {
  // Touches that land on a button are refused, so the edit and menu buttons handle their own taps.
  return std::dynamic_pointer_cast<ui::Button>(touch.view()) == nullptr;
}

// The frame is in container coordinates: with the container at -80, x 320 shows at 240 in the row.
// pressed is called without a check, so it must hold a function.
std::shared_ptr<ui::Button> QVRXSwipeCell::addMenuDeleteButton(const ui::Rect& frame, std::function<void()> pressed) {
  auto button = std::make_shared<ui::Button>(frame);
  UIButtonTheme::setThemeUIType(*button, "|Root|Comment|DeleteButton");
  button->setTitle("删除", 0);
  // The cell owns its button: it cannot outlive it.
  button->addTarget(
      nullptr, "deleteButtonPressed:", [pressed = std::move(pressed)](const fnd::ObjectRef&) { pressed(); },
      ui::ControlEvent::TouchUpInside);
  containerView_->addSubview(button);
  return button;
}
