// QVMoreCellItem: the load-more row of a second-family list. Optional and not
// selectable; its will-display block asks the list screen for the next page
// the first time the row is about to be shown, and never again, however often
// it scrolls in and out of view (a screen makes a new one for every page).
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

 private:
  bool showSpinner_ = false;
  bool didSendLoadingMoreMessage_ = false;
};
