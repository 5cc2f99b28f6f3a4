/*
 * Runs the load-more row, which switches between a tappable button and a loading state. Whether
 * the spinner sits in the cell is the state itself: adding it disables the button and removing it
 * enables the button again. The state is entered by a press or by an item that asks for the
 * spinner, and left when setItem receives an item that does not.
 */
#include "Class/RUXI-Common/Lists/FWTableViewMoreCell.h"

#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kFWMoreCellLoadingText = "正在加载...";
constexpr const char* kFWMoreCellTapText = "点击加载更多...";
}  // namespace

FWTableViewMoreCell::FWTableViewMoreCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : FWTableViewCell(style, reuseIdentifier, item) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  addSubview(moreButton());
}

FWTableViewMoreCell::~FWTableViewMoreCell() = default;

const std::shared_ptr<ui::Button>& FWTableViewMoreCell::moreButton() {
  if (!moreButton_) {
    moreButton_ = std::make_shared<ui::Button>();
    UIButtonTheme::setThemeUIType(*moreButton_, "|Root|CommonView|MoreButton");
    moreButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  }
  return moreButton_;
}

const std::shared_ptr<ui::ActivityIndicatorView>& FWTableViewMoreCell::spinner() {
  if (!spinner_) spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  return spinner_;
}

// Reads the field directly, so asking does not create a spinner; one that was built but not added
// counts as not shown.
bool FWTableViewMoreCell::spinnerShown() const { return spinner_ && spinner_->superview().get() == this; }

void FWTableViewMoreCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  // The cell's shared ownership exists only now (the constructor cannot hand
  // it out), so the button gets its target at the first fill.
  if (!buttonTargetSet_) {
    // The flag keeps later fills of a reused cell from registering the target again.
    buttonTargetSet_ = true;
    moreButton()->addTarget(selfRef(), "moreButtonPressed:", fnd::guard(this, &FWTableViewMoreCell::moreButtonPressed),
                            ui::ControlEvent::TouchUpInside);
  }
  FWTableViewCell::setItem(item);
  auto it = std::dynamic_pointer_cast<FWTableMoreCellItem>(item);
  if (!it) return;
  // Centres a 20-point square on whole points: a 320 by 45 row gives x 150 and y 12, floored from
  // 12.5.
  spinner()->setFrame(
      ui::Rect{ui::floorSingle((it->cellWidth() - 20) / 2), ui::floorSingle((it->cellHeight() - 20) / 2), 20, 20});
  if (it->showSpinner()) {
    moreButton()->setTitle(fnd::localizedString(kFWMoreCellLoadingText), ui::ControlState::Normal);
    // After a press the spinner is already in place and the button disabled, so both steps are
    // skipped.
    if (!spinnerShown()) {
      addSubview(spinner());
      moreButton()->setEnabled(false);
    }
    spinner()->startAnimating();
  } else {
    // An empty title is treated like a missing one and gets the default tap text.
    bool hasTitle = it->title() && !it->title()->empty();
    moreButton()->setTitle(hasTitle ? *it->title() : fnd::localizedString(kFWMoreCellTapText),
                           ui::ControlState::Normal);
    // Enabling goes with removing the spinner; without it the row would stay dead after a load.
    if (spinnerShown()) {
      spinner()->removeFromSuperview();
      moreButton()->setEnabled(true);
    }
  }
}

void FWTableViewMoreCell::layoutSubviews() {
  FWTableViewCell::layoutSubviews();
  // The button covers the whole cell, so a tap anywhere on the row reaches it, and it follows each
  // size change.
  moreButton()->setFrame(bounds());
}

void FWTableViewMoreCell::moreButtonPressed(const fnd::ObjectRef& sender) {
  // Ignores a press that arrives while a load is already shown, so it is not reported twice.
  if (!moreButton()->isEnabled()) return;
  if (!spinnerShown()) {
    addSubview(spinner());
    spinner()->startAnimating();
    moreButton()->setEnabled(false);
    moreButton()->setTitle(fnd::localizedString(kFWMoreCellLoadingText), ui::ControlState::Normal);
  }
  // Reported last, so the delegate finds the cell already in its loading state even if it refills
  // the row during the call.
  reportPlainAction(moreButton(), ui::ControlEvent::TouchUpInside, fnd::Value());
}
