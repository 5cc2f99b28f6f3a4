// QVProfilePostAlbumViewController: the albums page of a person's profile: the
// profile screen's header rows above the person's albums (one titled row each,
// a page of 20 at a time), "这里什么都没有" when there are none, and the
// closing row once no more pages exist. Header actions and tab taps go to the
// profile screen as on the posts page; it reloads on an appearance after a
// post was deleted.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class WSQVProfileAlbumsRequestModel;

class QVProfilePostAlbumViewController : public QVProfileFeedsViewController {
 public:
  QVProfilePostAlbumViewController();
  RUXI_CLASS(QVProfilePostAlbumViewController, QVProfileFeedsViewController)

  const std::shared_ptr<WSQVProfileAlbumsRequestModel>& albumsRequestModel();

  void viewWillAppear(bool animated) override;
  void addGlobalNotification() override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  void postDidDelete(const fnd::Notification& n);
  std::shared_ptr<WSQVProfileAlbumsRequestModel> albumsRequestModel_;
  bool reloadOnAppear_ = false;
  std::vector<fnd::NotificationCenter::Token> albumObservers_;
};
