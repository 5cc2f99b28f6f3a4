// QVGiftUserPriceViewController: "财富榜", who gave a person or a post the most
// coins' worth of gifts: a summary row ("有 %d 人送TA礼物", "查看总榜" at the
// right, which opens the charm and wealth boards), the viewer's own standing
// when the reply has it, then the givers by value. The boards reuse it with
// their ranking request and without the summary.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Gifts/QVGiftUserIndexViewController.h"

class QVGiftUserPriceViewController : public QVGiftUserIndexViewController {
 public:
  QVGiftUserPriceViewController();
  RUXI_CLASS(QVGiftUserPriceViewController, QVGiftUserIndexViewController)

  bool displaySummary() const { return displaySummary_; }
  void setDisplaySummary(bool v) { displaySummary_ = v; }
  // The list emptied to one loading row, then page one (cache, then network).
  void clearDataSourceAndReloadRequestModel();

  std::shared_ptr<FWTableCellItem> giftSummaryCellItemWithReqeustModel(
      WSQVGiftUserIndexBaseRequestModel& model) override;
  std::shared_ptr<FWTableCellItem> visitorPriceItemWithRequestModel(WSQVGiftUserIndexBaseRequestModel& model) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;

 private:
  bool displaySummary_ = true;
};
