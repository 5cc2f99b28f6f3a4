/*
 * Ties a cell to the item it shows and passes control actions up to the delegate. setItem keeps
 * the item weakly and hands the item this cell; the report methods lock the weak delegate for the
 * length of one call and ask what it answers before sending. An action reported once the delegate
 * is gone is dropped silently.
 */
#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Platform/UI/Color.h"

FWTableViewCellActionDelegate::~FWTableViewCellActionDelegate() = default;
QVCellImageShowing::~QVCellImageShowing() = default;

FWTableViewCell::FWTableViewCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>&)
    : ui::TableViewCell(static_cast<ui::TableViewCellStyle>(style), reuseIdentifier) {
  setBackgroundColor(ui::Color::clearColor());
}

FWTableViewCell::~FWTableViewCell() = default;

void FWTableViewCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  if (item && !item->selectable()) setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cellItem_ = item;
  // selfRef needs a shared_ptr that already owns the cell, so setItem must not be called from a
  // constructor.
  if (item) item->setCell(selfRef());
}

void FWTableViewCell::reportAction(const fnd::ObjectRef& control, uint32_t controlEvent, const fnd::Value& userInfo,
                                   const std::string& selector) {
  auto d = delegate();
  if (!d) return;
  // A selector the delegate does not answer falls back to the plain form, and the selector is then
  // not passed on.
  if (!selector.empty() && d->answersActionOnControlWithSelector()) {
    d->tableCellActionOnControlControlEventUserInfoSelector(*this, control, controlEvent, userInfo, selector);
  } else if (d->answersActionOnControl()) {
    d->tableCellActionOnControlControlEventUserInfo(*this, control, controlEvent, userInfo);
  }
}

void FWTableViewCell::reportPlainAction(const fnd::ObjectRef& control, uint32_t controlEvent,
                                        const fnd::Value& userInfo) {
  auto d = delegate();
  if (d && d->answersActionOnControl())
    d->tableCellActionOnControlControlEventUserInfo(*this, control, controlEvent, userInfo);
}

void FWTableViewCell::reportSelectorAction(const fnd::ObjectRef& control, uint32_t controlEvent,
                                           const fnd::Value& userInfo, const std::string& selector) {
  auto d = delegate();
  // There is no fallback here, and unlike reportAction an empty selector is still sent.
  if (d && d->answersActionOnControlWithSelector())
    d->tableCellActionOnControlControlEventUserInfoSelector(*this, control, controlEvent, userInfo, selector);
}
