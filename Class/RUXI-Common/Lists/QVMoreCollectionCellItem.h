// QVMoreCollectionCellItem: the load-more item of a collection. Optional and
// not selectable; each time a cell is handed the item its block asks for the
// next page, but only the first time, and only of a provider that answers
// collectionViewWillLoadingMore (QVMoreCollectionCellActions) or, for a
// collection view providing its own cells, of its delegate when that answers
// it; otherwise nothing is sent.
#pragma once

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

class QVMoreCollectionCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(QVMoreCollectionCellItem, QVBaseCollectionCellItem)
  void initSettings() override;

  bool showSpinner() const { return showSpinner_; }
  void setShowSpinner(bool v) { showSpinner_ = v; }
  bool didSendLoadingMoreMessage() const { return didSendLoadingMoreMessage_; }
  void setDidSendLoadingMoreMessage(bool v) { didSendLoadingMoreMessage_ = v; }

 private:
  bool showSpinner_ = false;
  bool didSendLoadingMoreMessage_ = false;
};
