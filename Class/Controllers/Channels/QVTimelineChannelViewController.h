// QVTimelineChannelViewController: the "频道" page of the home tab: the
// channels the service recommends ("v2/tag/recommend/general/find"), one row
// each with its name, page by page (a
// stored reply first, then the network), a pull-down refresh and a load-more
// row. Only what the home tab needs of the channels page is here: the channel
// cards, channel play and the search row come with the channel screens.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class WSQVRecommendGeneralTagListRequestModel;

class QVTimelineChannelViewController : public QVListTableViewController {
 public:
  QVTimelineChannelViewController();
  RUXI_CLASS(QVTimelineChannelViewController, QVListTableViewController)

  // Made on first use with the page as its delegate.
  const std::shared_ptr<WSQVRecommendGeneralTagListRequestModel>& generalTagRequestModel();

  void viewWillAppear(bool animated) override;
  // A list request still running is remembered and sent again when the page shows again.
  void cancelAppRequests() override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  using QVListTableViewController::webServiceCallerDidGetResults;

 private:
  std::shared_ptr<WSQVRecommendGeneralTagListRequestModel> generalTagRequestModel_;
};
