// QVPostAlbumBaseListTableViewController: the base of the album lists: the
// albums of its request model as tiles, two to a row. On the list of one's own
// albums (albumType 0, the signed-in user's or no user) page one starts with
// the create tile beside the first album. A tile opens the album; the create
// tile opens the create screen, unless the list already holds 50 albums
// ("您的个人专辑数量已达上限"; every page loaded counts, the service keeping its
// own limit too).
//
// Subclasses set requestModel and albumType and may answer the hooks.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVAlbumItem;
class QVPostAlbumBaseListRequestModel;
class QVPostAlbumOneCellItem;

class QVPostAlbumBaseListTableViewController : public QVListTableViewController {
 public:
  static constexpr size_t kMaxAlbums = 50;
  static constexpr const char* kTooManyAlbums = "您的个人专辑数量已达上限";

  QVPostAlbumBaseListTableViewController();
  RUXI_CLASS(QVPostAlbumBaseListTableViewController, QVListTableViewController)

  // The rows of a page of albums: with createFirst, the create tile (alone
  // when there is no album, else beside the first album), then pairs in order,
  // the last row half full when the count is odd.
  static std::vector<std::shared_ptr<QVPostAlbumOneCellItem>> rowsForAlbums(
      const std::vector<std::shared_ptr<QVAlbumItem>>& albums, bool createFirst);

  const std::shared_ptr<QVPostAlbumBaseListRequestModel>& requestModel() const { return requestModel_; }
  void setRequestModel(std::shared_ptr<QVPostAlbumBaseListRequestModel> m) { requestModel_ = std::move(m); }
  // 0 albums created by the list's user, 1 albums liked.
  uint64_t albumType() const { return albumType_; }
  void setAlbumType(uint64_t t) { albumType_ = t; }
  // YES when the model has no user or names the signed-in user.
  bool checkMySelf() const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

  // The tiles' taps (cell-action routing; info "FWTableControl", "FWTableCellItem").
  void halfPostAlbumOneCellPressedWithInfo(const fnd::Value& info);
  void halfPostAlbumAddPressedWithInfo(const fnd::Value& info);
  // The albums the tile rows hold (every page loaded so far).
  static size_t loadedAlbumCount(const FWTableRows& rows);
  // What those taps do, for any list of tiles: the tapped album's screen, or
  // the create screen unless latestAlbums (the albums loaded) is 50 or more.
  static void pushAlbumOfTile(const fnd::Value& info, const std::shared_ptr<ui::NavigationController>& navigation);
  static void pushCreateScreen(size_t latestAlbums, const std::shared_ptr<ui::NavigationController>& navigation);

 protected:
  virtual bool dataSourceShouldClearWithRequestModel(const QVPostAlbumBaseListRequestModel&) { return true; }
  virtual bool tableViewShouldReloadDataWithRequestModel(const QVPostAlbumBaseListRequestModel&) { return true; }
  virtual bool itemShouldAddWithRequestModelItem(const QVPostAlbumBaseListRequestModel&,
                                                 const std::shared_ptr<QVAlbumItem>&) {
    return true;
  }
  virtual bool cellItemShouldAddWithRequestModelCellItem(const QVPostAlbumBaseListRequestModel&,
                                                         const std::shared_ptr<QVPostAlbumOneCellItem>&) {
    return true;
  }
  virtual void cellItemsWillAddWithRequestModelCellItems(const QVPostAlbumBaseListRequestModel&,
                                                         const std::vector<std::shared_ptr<QVPostAlbumOneCellItem>>&) {}
  virtual void cellItemsDidAddWithRequestModelCellItems(const QVPostAlbumBaseListRequestModel&,
                                                        const std::vector<std::shared_ptr<QVPostAlbumOneCellItem>>&) {}

 private:
  void rowsFromReply();
  std::shared_ptr<QVPostAlbumBaseListRequestModel> requestModel_;
  uint64_t albumType_ = 0;
};
