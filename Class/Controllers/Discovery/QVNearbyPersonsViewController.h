// QVNearbyPersonsViewController: page 1 of the nearby screen (see
// QVNearByRootViewController): the people near the user's position
// (QVNearByPersonCellItem rows after the shared header row), each listed once
// since the last first page; a row opens the person's profile, its chat button
// the conversation with the person.
//
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Class/Controllers/Discovery/QVNearByRootViewController.h"
#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class WSQVNearbyPersonsRequestModel;
class WSQVRecordMyLocationRequestModel;

class QVNearbyPersonsViewController : public QVListTableViewController,
                                      public QVTLocationManagerDelegate,
                                      public QVNearbyChildViewControllerDelegate {
 public:
  static constexpr double kEndFillerExtraHeight = 70;
  static constexpr double kEmptyRowLess = 114;

  QVNearbyPersonsViewController();
  ~QVNearbyPersonsViewController() override;
  RUXI_CLASS(QVNearbyPersonsViewController, QVListTableViewController)

  const std::shared_ptr<WSQVNearbyPersonsRequestModel>& nearbyPersonRequestModel();
  const std::shared_ptr<WSQVRecordMyLocationRequestModel>& recordMyLocationRequestModel();
  const std::shared_ptr<QVNearbyHeaderCellItem>& nearbyHeaderCellItem() const { return nearbyHeaderCellItem_; }
  const std::set<std::string>& personSet() const { return personSet_; }

  // ---- The root's hand-over -------------------------------------------------------------------
  void setNearbyHeaderCellItem(const std::shared_ptr<QVNearbyHeaderCellItem>& item) override;
  void setNearbyRootDelegate(const std::shared_ptr<QVNearbyRootViewControllerDelegate>& root) override;
  ui::Point nearbyLastContentOffset() const override { return nearbyLastContentOffset_; }
  void setNearbyLastContentOffset(ui::Point offset) override { nearbyLastContentOffset_ = offset; }

  // ---- Locating ----------------------------------------------------------------------------------
  void startLocationServiceWithDeniedAdjustment();
  void locationDidFetched(QVTLocationManager& manager) override;
  void locationDidFailed(QVTLocationManager& manager) override;
  void locationDidDenied(QVTLocationManager& manager) override;
  void refreshTableViewWithTipMessage(const std::string& message);
  void displayLocationAlertWithDelay();

  // ---- Row actions -----------------------------------------------------------------------------------
  void operationButtonTappedWithInfo(const fnd::Value& info);
  void nearByPersonCellPMPressed(const fnd::Value& info);
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;

  // ---- The screen --------------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void cancelAppRequests() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  using QVListTableViewController::webServiceCallerDidFailGetResultsWithError;
  using QVListTableViewController::webServiceCallerDidGetResults;

 private:
  std::shared_ptr<WSQVNearbyPersonsRequestModel> nearbyPersonRequestModel_;
  std::shared_ptr<WSQVRecordMyLocationRequestModel> recordMyLocationRequestModel_;
  std::shared_ptr<QVNearbyHeaderCellItem> nearbyHeaderCellItem_;
  std::weak_ptr<QVNearbyRootViewControllerDelegate> nearbyRootDelegate_;
  ui::Point nearbyLastContentOffset_;
  std::set<std::string> personSet_;
};
