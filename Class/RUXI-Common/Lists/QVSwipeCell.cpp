/*
 * Slides the content view sideways to uncover a container, and reads the open state from the
 * content view's x instead of keeping a flag. Gestures go through swipeAnimated, which picks the
 * target x, while the table shuts other rows through closeAnimated; both move the views with
 * slideTo. The recognisers are made in firstAssignValuesSettingsWithCellItem, and
 * setValuesWithCellItem then attaches or detaches them for each item.
 */
#include "Class/RUXI-Common/Lists/QVSwipeCell.h"

#include "Class/RUXI-Common/Lists/QVSwipeCellItem.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-Common/Lists/UITableViewCell+QVTableView.h"
#include "Platform/Foundation/Guard.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/SwipeGestureRecognizer.h"

QVSwipeCell::QVSwipeCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVHJBaseCell(style, std::move(reuseIdentifier)) {
  UIViewTools::setWidth(*contentView(), UIDeviceTools::screenWidth());
  // The container starts just past the content's right edge: on a screen 320 wide it spans 320 to
  // 370, outside the closed row.
  operationContainerView_ = std::make_shared<ui::View>(
      ui::Rect{UIViewTools::width(*contentView()), 0, kOperationContainerWidth, UIViewTools::height(*this)});
  operationContainerView_->setBackgroundColor(ui::Color::clearColor());
  operationContainerView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
  insertSubviewBelow(operationContainerView_, contentView());
}

QVSwipeCell::~QVSwipeCell() = default;

bool QVSwipeCell::isCurrentOperationOpen() const { return contentView()->frame().x() < 0; }

// Keeps the container's left edge on the content's right edge: content 320 wide at x -50 puts the
// container at 270. Code that moves the content view must call this afterwards, or the two drift
// apart.
void QVSwipeCell::followContent() {
  UIViewTools::setLeft(*operationContainerView_, UIViewTools::right(*contentView()));
}

// Removing before adding means the recogniser is attached at most once, whatever the state before,
// so callers need not track it.
void QVSwipeCell::attach(const std::shared_ptr<ui::TapGestureRecognizer>& g, bool on) {
  if (!g) return;
  contentView()->removeGestureRecognizer(g);
  if (on) contentView()->addGestureRecognizer(g);
}

void QVSwipeCell::firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVHJBaseCell::firstAssignValuesSettingsWithCellItem(item);
  // shared_from_this needs a cell that a shared_ptr already owns, which is not yet so in the
  // constructor; hence the recognisers are made here.
  auto self = std::static_pointer_cast<QVSwipeCell>(shared_from_this());
  rightSwipeGesture_ =
      std::make_shared<ui::SwipeGestureRecognizer>(self, &QVSwipeCell::rightSwipeGestureAction, "rightSwipeGesture:");
  rightSwipeGesture_->setDirection(ui::SwipeDirection::Right);
  leftSwipeGesture_ =
      std::make_shared<ui::SwipeGestureRecognizer>(self, &QVSwipeCell::leftSwipeGestureAction, "leftSwipeGesture:");
  leftSwipeGesture_->setDirection(ui::SwipeDirection::Left);
  tapGestureRecognizer_ =
      std::make_shared<ui::TapGestureRecognizer>(self, &QVSwipeCell::tapGestureAction, "tapGesture:");
  followContent();
}

void QVSwipeCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVHJBaseCell::setValuesWithCellItem(item);
  UIViewTools::setLeft(*contentView(), 0);
  followContent();
  // All three come off first, so a reused cell carries none over from its former item. The tap
  // recogniser returns only when the row opens.
  contentView()->removeGestureRecognizer(rightSwipeGesture_);
  contentView()->removeGestureRecognizer(leftSwipeGesture_);
  contentView()->removeGestureRecognizer(tapGestureRecognizer_);
  // An item of another class casts to null and counts as not swipable.
  auto swipe = std::dynamic_pointer_cast<QVSwipeCellItem>(item);
  bool swipable = swipe && swipe->swipable();
  if (swipable) {
    contentView()->addGestureRecognizer(rightSwipeGesture_);
    contentView()->addGestureRecognizer(leftSwipeGesture_);
  }
  operationContainerView_->setHidden(!swipable);
}

// An unanimated slide is an animation of duration 0, so both kinds finish through the same
// completion. The completion ignores its bool argument, and the guard skips it once the cell is
// gone.
void QVSwipeCell::slideTo(double contentX, bool animated, std::function<void()> done) {
  ui::View::animate(
      animated ? kSwipeDuration : 0,
      [this, contentX] {
        UIViewTools::setLeft(*contentView(), contentX);
        followContent();
      },
      fnd::guard(this, [done = std::move(done)](QVSwipeCell&, bool) {
        if (done) done();
      }));
}

void QVSwipeCell::swipeAnimated(bool animated, std::function<void()> completion) {
  // Decided before the slide changes x and copied into the completion, because by then x no longer
  // tells which way the row was going.
  bool opening = contentView()->frame().x() == 0;
  // The distance is the container's current width, so one widened to 120 opens the row to x -120.
  slideTo(opening ? -operationContainerView_->frame().width() : 0, animated,
          fnd::guard(this, [opening, completion = std::move(completion)](QVSwipeCell& self) {
            self.attach(self.tapGestureRecognizer_, opening);
            if (opening) {
              if (auto table = UITableViewCellQVTableView::qvTableView(self)) table->cellDidOpen(self);
            }
            if (completion) completion();
          }));
}

void QVSwipeCell::closeAnimated(bool animated, std::function<void()> completion) {
  // cellDidOpen also calls this on rows that are already closed; without the return each of them
  // would run a pointless animation.
  if (contentView()->frame().x() == 0) return;
  slideTo(0, animated, fnd::guard(this, [completion = std::move(completion)](QVSwipeCell& self) {
            self.attach(self.tapGestureRecognizer_, false);
            if (completion) completion();
          }));
}

void QVSwipeCell::rightSwipeGestureAction(const fnd::ObjectRef&) {
  if (!isEditing()) swipeAnimated(true, [] {});
}

void QVSwipeCell::leftSwipeGestureAction(const fnd::ObjectRef&) {
  if (!isEditing()) swipeAnimated(true, [] {});
}

void QVSwipeCell::tapGestureAction(const fnd::ObjectRef&) {
  swipeAnimated(true, [] {});
}

void QVSwipeCell::layoutSubviews() {
  // The platform's layout puts the content view back at x 0; an open row stays open.
  double x = contentView()->frame().x();
  QVHJBaseCell::layoutSubviews();
  // Only an open row outside editing gets its saved x back; otherwise the position from the base
  // layout stands. The container is realigned in either case.
  if (x < 0 && !isEditing()) UIViewTools::setLeft(*contentView(), x);
  followContent();
}
