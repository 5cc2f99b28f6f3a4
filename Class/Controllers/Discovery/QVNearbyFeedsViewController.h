// QVNearbyFeedsViewController: page 0 of the nearby screen (see
// QVNearByRootViewController): the posts near the user's position on the
// two-column grid, each tile with its author's avatar, after the shared header
// row. The stored first page ("bath") shows while the user is being located;
// the fix brings the network page. Opening or playing a post gives the player
// that one post. Locating, the tips and the header are the nearby pages'
// (QVNearbyPage).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Discovery/QVNearbyPage.h"
#include "Class/Controllers/Feeds/QVDoubleFeedsTableViewController.h"

class WSQVNearbyFeedsRequestModel;

class QVNearbyFeedsViewController : public QVNearbyPage<QVDoubleFeedsTableViewController> {
 public:
  static constexpr double kEndFillerExtraHeight = 48;

  QVNearbyFeedsViewController();
  RUXI_CLASS(QVNearbyFeedsViewController, QVDoubleFeedsTableViewController)

  std::shared_ptr<WSQVNearbyFeedsRequestModel> nearbyRequestModel() const;
  // ---- Grid hooks and the screen ------------------------------------------------------------------
  void addFirstCellItemWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>& model) override;
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override;
  void viewDidLoad() override;

 protected:
  std::shared_ptr<WSQVBaseRequestModel> nearbyModelAt(double latitude, double longitude) override;
};
