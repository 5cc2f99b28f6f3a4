// QVProfilePostAlbumViewController: the albums page of a person's profile: the
// profile screen's header rows above the person's albums as tiles, two to a
// row (the signed-in user's own page starts with the create tile), and the
// closing row once no more pages exist; "这里什么都没有" when someone else has
// none. A tile opens the album, the create tile the create screen. Header
// actions and tab taps go to the profile screen as on the posts page; it
// reloads on "AlbumChanged" and on an appearance after a post was deleted.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVPostAlbumMineListRequestModel;

class QVProfilePostAlbumViewController : public QVProfileFeedsViewController {
 public:
  QVProfilePostAlbumViewController();
  RUXI_CLASS(QVProfilePostAlbumViewController, QVProfileFeedsViewController)

  // The person's albums, 21 on the signed-in user's own first page.
  const std::shared_ptr<QVPostAlbumMineListRequestModel>& albumsRequestModel();

  void viewWillAppear(bool animated) override;
  void addGlobalNotification() override;
  std::shared_ptr<WSQVBaseRequestModel> pagedRequestModel() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  // The tiles' taps.
  void halfPostAlbumOneCellPressedWithInfo(const fnd::Value& info);
  void halfPostAlbumAddPressedWithInfo(const fnd::Value& info);

 private:
  bool isOwnPage() const;
  void postDidDelete(const fnd::Notification& n);
  std::shared_ptr<QVPostAlbumMineListRequestModel> albumsRequestModel_;
  bool reloadOnAppear_ = false;
  std::vector<fnd::NotificationCenter::Token> albumObservers_;
};
