// QVMoreCellItem: the load-more row of a second-family list. Optional and not
// selectable; its will-display block asks the list screen for the next page
// the first time the row is about to be shown, and never again, however often
// it scrolls in and out of view (a screen makes a new one for every page).
//
// A row whose page failed waits for the person (waitsForPerson): no spinner,
// the cell says "点击加载更多...", and the row is selectable; a tap on it
// asks the list screen for the page again, the spinner back on.
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

class QVMoreCellItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(QVMoreCellItem, QVHJBaseCellItem)
  void initSettings() override;

  bool showSpinner() const { return showSpinner_; }
  void setShowSpinner(bool v) { showSpinner_ = v; }
  bool didSendLoadingMoreMessage() const { return didSendLoadingMoreMessage_; }
  void setDidSendLoadingMoreMessage(bool v) { didSendLoadingMoreMessage_ = v; }
  // The page it asked for failed: it waits for a tap (spinner off, selectable),
  // or asks again (spinner on, not selectable).
  bool waitsForPerson() const { return waitsForPerson_; }
  void setWaitsForPerson(bool waits);

 private:
  bool showSpinner_ = false;
  bool didSendLoadingMoreMessage_ = false;
  bool waitsForPerson_ = false;
};
