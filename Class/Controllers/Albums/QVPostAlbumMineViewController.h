// QVPostAlbumMineViewController: "我创建的专辑": the signed-in user's albums
// after the create tile; reloads page one on "AlbumChanged".
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Albums/QVAlbumDeleting.h"
#include "Class/Controllers/Albums/QVPostAlbumBaseListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVPostAlbumMineListRequestModel;

// Adds only the data source and the "AlbumChanged" observation; the rows and their handling stay
// with the base class.
class QVPostAlbumMineViewController : public QVPostAlbumBaseListTableViewController, public QVAlbumDeleting {
 public:
  QVPostAlbumMineViewController();
  RUXI_CLASS(QVPostAlbumMineViewController, QVPostAlbumBaseListTableViewController)

  const std::shared_ptr<QVPostAlbumMineListRequestModel>& listRequestModel();
  void viewDidLoad() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void albumDidChanged(const fnd::Notification& n);

 private:
  // Null until listRequestModel() is first called, which viewDidLoad does.
  std::shared_ptr<QVPostAlbumMineListRequestModel> listRequestModel_;
  // One token is added by each addGlobalNotification, and removeGlobalNotification drops them all,
  // so the two calls must stay paired.
  std::vector<fnd::NotificationCenter::Token> albumObservers_;
};
