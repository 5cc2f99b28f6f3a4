/*
 * Shows a laid-out row of tags and reports taps on them. The constructor makes the views once;
 * setItem then retitles, moves, shows or hides them with frames taken from the QVTagCellItem, so
 * that item must be laid out before the cell gets it. Pool button i stands for rect i of the item.
 * The buttons share one action, and buttonPressed sorts out which of them report.
 */
#include "Class/Controllers/Channels/QVTagCell.h"

#include "Class/Controllers/Channels/QVTagButton.h"
#include "Class/Controllers/Channels/QVTagCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVTagCell::QVTagCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto& content = *contentView();
  tagButtons_.reserve(QVTagCellItem::kMaxTags);
  for (size_t i = 0; i < QVTagCellItem::kMaxTags; ++i) {
    auto button = QVTagButton::initWithTitle("");
    button->setHidden(true);
    content.addSubview(button);
    tagButtons_.push_back(std::move(button));
  }
  auto tagItem = std::dynamic_pointer_cast<QVTagCellItem>(item);
  moreButton_ = QVTagButton::initWithTitle(tagItem ? tagItem->moreString() : std::string(" ... "));
  addButton_ = QVTagButton::initWithTitle(tagItem ? tagItem->addString().value_or("") : std::string());
  content.addSubview(moreButton_);
  content.addSubview(addButton_);
  // Only the width and height count here: setItem moves the line next to the last tag of the first
  // group.
  vlineView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 12, 1, 24});
  UIImageViewTheme::setThemeUIType(*vlineView_, "|Root|TableView|SeperatorLightVImageView");
  vlineView_->setHidden(true);
  content.addSubview(vlineView_);
  if (tagItem && tagItem->backgroundColor()) {
    auto background = std::make_shared<ui::View>(bounds());
    background->setBackgroundColor(tagItem->backgroundColor());
    setBackgroundView(background);
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVTagCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  if (auto line = separatorLineImageView()) UIViewTools::setLeft(*line, 0);
  // setItem runs again each time the cell is reused, so the flag keeps the action from being added
  // once more per row.
  if (!wired_) {
    wired_ = true;
    auto action = fnd::guard(this, [](QVTagCell& cell, const fnd::ObjectRef& sender) { cell.buttonPressed(sender); });
    for (const auto& button : tagButtons_)
      button->addTarget(nullptr, "buttonPressed:", action, ui::ControlEvent::TouchUpInside);
    moreButton_->addTarget(nullptr, "buttonPressed:", action, ui::ControlEvent::TouchUpInside);
    addButton_->addTarget(nullptr, "buttonPressed:", action, ui::ControlEvent::TouchUpInside);
  }
  auto row = std::dynamic_pointer_cast<QVTagCellItem>(item);
  if (!row) return;

  // A zero width is how the layout says that it did not fold.
  moreButton_->setHidden(row->displayAllTags() || row->moreButtonRect().size.width == 0);
  moreButton_->setFrame(row->moreButtonRect());
  moreButton_->setTitle(row->moreString(), ui::ControlState::Normal);

  addButton_->setHidden(!row->addString());
  // Cleared before the theme is chosen: a reused cell could still carry the plus icon of an
  // earlier row, and clearing later could wipe what the theme sets.
  addButton_->setBackgroundImage(nullptr, ui::ControlState::Normal);
  addButton_->setBackgroundImage(nullptr, ui::ControlState::Highlighted);
  addButton_->setImage(nullptr, ui::ControlState::Normal);
  addButton_->setImage(nullptr, ui::ControlState::Highlighted);
  if (row->addString()) {
    if (row->addString() == row->addStringEmpty()) {
      UIButtonTheme::setThemeUIType(*addButton_, "|Root|Tag|AddTagButtonEmpty");
    } else {
      UIButtonTheme::setThemeUIType(*addButton_, QVTagButton::kThemeType);
      addButton_->setImage(ui::Image::imageNamed("tag_icon_plus.png"), ui::ControlState::Normal);
      addButton_->setImage(ui::Image::imageNamed("tag_icon_plus_h.png"), ui::ControlState::Highlighted);
    }
    addButton_->setFrame(row->addButtonRect());
    addButton_->setTitle(*row->addString(), ui::ControlState::Normal);
  }

  const auto names = row->tagNames();
  const auto& rects = row->tagButtonRects();
  // No rects means an empty list, and the whole pool is hidden. A folded row has fewer rects than
  // names: with 12 names and 5 rects, buttons 0 to 4 show and 95 stay hidden.
  const size_t shown = rects ? std::min(rects->size(), tagButtons_.size()) : 0;
  bool divider = false;
  for (size_t i = 0; i < tagButtons_.size(); ++i) {
    auto& button = tagButtons_[i];
    if (i >= shown) {
      button->setHidden(true);
      continue;
    }
    button->setHidden(false);
    button->setTitle(i < names.size() ? names[i] : std::string(), ui::ControlState::Normal);
    button->setFrame((*rects)[i]);
    // With hotTagBeginIndex 3 the line goes after button 2, if a fourth tag is shown. The item
    // leaves 10 points between the two on one line, so 5 puts the divider mid-gap, and 1 down
    // centres its 24 points on the 26-point button. Index 0 never matches.
    if (i + 1 < shown && static_cast<long>(i) + 1 == row->hotTagBeginIndex()) {
      divider = true;
      UIViewTools::setTop(*vlineView_, (*rects)[i].origin.y + 1);
      UIViewTools::setLeft(*vlineView_, (*rects)[i].origin.x + (*rects)[i].size.width + 5);
    }
  }
  vlineView_->setHidden(!divider);
}

void QVTagCell::buttonPressed(const fnd::ObjectRef& sender) {
  auto button = std::dynamic_pointer_cast<QVTagButton>(sender);
  if (!button) return;
  // The fold and add buttons get this action too but are not in the pool, so they stop here.
  const bool inPool = std::find(tagButtons_.begin(), tagButtons_.end(), button) != tagButtons_.end();
  if (!inPool) return;
  reportAction(button, ui::ControlEvent::TouchUpInside, fnd::Value(button->titleForState(ui::ControlState::Normal)),
               kTagButtonPressed);
}
