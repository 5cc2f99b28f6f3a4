// QVPostAlbumFavorViewController: "我喜欢的专辑": the albums the signed-in user liked,
// without a create tile; reloads page one on "AlbumChanged".
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Albums/QVAlbumDeleting.h"
#include "Class/Controllers/Albums/QVPostAlbumBaseListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVPostAlbumFavorListRequestModel;

class QVPostAlbumFavorViewController : public QVPostAlbumBaseListTableViewController, public QVAlbumDeleting {
 public:
  QVPostAlbumFavorViewController();
  RUXI_CLASS(QVPostAlbumFavorViewController, QVPostAlbumBaseListTableViewController)

  const std::shared_ptr<QVPostAlbumFavorListRequestModel>& listRequestModel();
  void viewDidLoad() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void albumDidChanged(const fnd::Notification& n);

 private:
  std::shared_ptr<QVPostAlbumFavorListRequestModel> listRequestModel_;
  std::vector<fnd::NotificationCenter::Token> albumObservers_;
};
