// QVNearbyPersonsViewController: page 1 of the nearby screen (see
// QVNearByRootViewController): the people near the user's position
// (QVNearByPersonCellItem rows after the shared header row), each listed once
// since the last first page; a row opens the person's profile, its chat button
// the conversation with the person. Locating, the tips and the header are
// the nearby pages' (QVNearbyPage).
//
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Class/Controllers/Discovery/QVNearbyPage.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVNearbyPersonsViewController : public QVNearbyPage<QVListTableViewController> {
 public:
  static constexpr double kEndFillerExtraHeight = 70;

  QVNearbyPersonsViewController();
  RUXI_CLASS(QVNearbyPersonsViewController, QVListTableViewController)

  const std::shared_ptr<WSQVNearbyPersonsRequestModel>& nearbyPersonRequestModel();
  const std::set<std::string>& personSet() const { return personSet_; }

  // ---- Row actions -----------------------------------------------------------------------------------
  void nearByPersonCellPMPressed(const fnd::Value& info);
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;

  // ---- The screen --------------------------------------------------------------------------------------
  void viewDidLoad() override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void cancelAppRequests() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 protected:
  std::shared_ptr<WSQVBaseRequestModel> nearbyModelAt(double latitude, double longitude) override;

 private:
  std::shared_ptr<WSQVNearbyPersonsRequestModel> nearbyPersonRequestModel_;
  std::set<std::string> personSet_;
};
