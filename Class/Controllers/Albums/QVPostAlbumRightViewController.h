// QVPostAlbumRightViewController: the album side panel, the right-hand panel
// of the window's side-menu container. The application makes the one panel at
// launch; an opener reveals it beside a post through the container.
//
// The panel lists the signed-in user's albums under a create row (and a
// "默认专辑" row while there is no album at all), leaving out the album being
// managed: a tap on an album adds the post to it, the create row asks for a
// name in an alert (held to 40 bytes of GB 18030 as it is typed) and creates
// the album with the post, the default row creates "默认专辑" with the post. In
// an album's manage mode a bottom bar takes the post out of that album. After
// an add it posts "AlbumChanged" and tells the screen that revealed it
// (albumItemDidCreate, or albumitemdidRmovePostItem: after a removal) when that
// screen adopts QVAlbumDeleting. It reloads on every reveal and on
// "AlbumChanged", and empties itself on logout.
//
// Openers call revealForPost (the post screen's album button, a feed row's,
// the album screen's manage mode): the login gate, a clear cover over the
// opener's navigation controller whose tap or pan closes the panel, the
// reveal, then the panel's post, album, bottom bar and table height.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/TextField.h"

class QVAlbumItem;
class QVPostItem;
class QVPostAlbumMineListRequestModel;
class WSQVAlbumCreateRequestModel;
class WSQVAlbumUpdateAddRequestModel;
class WSQVAlbumUpdateRemoveRequestModel;

class QVPostAlbumRightViewController : public QVListTableViewController,
                                       public ui::AlertViewDelegate,
                                       public ui::TextFieldDelegate {
 public:
  static constexpr double kBottomBarHeight = 50;
  static constexpr const char* kAlbumChanged = "AlbumChanged";
  static constexpr const char* kTitle = "添加到个人专辑";
  static constexpr const char* kDefaultName = "新建个人专辑";

  QVPostAlbumRightViewController();
  ~QVPostAlbumRightViewController() override;
  RUXI_CLASS(QVPostAlbumRightViewController, QVListTableViewController)

  // ---- Openers ------------------------------------------------------------------------------
  // The panel of the side-menu container that holds the screen, or nil.
  static std::shared_ptr<QVPostAlbumRightViewController> panelFor(const ui::ViewController& screen);
  // Reveals the panel beside the opener for the post: false (nothing revealed)
  // without a panel or post, or when the login gate showed the login screen.
  // With an album (the manage mode of that album) the bottom bar shows and the
  // album is left out of the list; the table is the opener's view height, less
  // the bar when it shows.
  static bool revealForPost(const std::shared_ptr<ui::ViewController>& opener, const std::shared_ptr<QVPostItem>& post,
                            const std::shared_ptr<QVAlbumItem>& album = nullptr);
  // Closes the open panel and removes the opener's cover (the cover's tap or
  // pan, and openers that close on "AlbumChanged").
  static void callBackByGesture(const ui::ViewController& opener);

  // ---- State ---------------------------------------------------------------------------------
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  void setPostItem(std::shared_ptr<QVPostItem> p) { postItem_ = std::move(p); }
  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }
  void setAlbumItem(std::shared_ptr<QVAlbumItem> a) { albumItem_ = std::move(a); }
  // The screen that revealed the panel (held weakly): told of an add or a removal.
  std::shared_ptr<ui::ViewController> opener() const { return opener_.lock(); }
  void setOpener(const std::shared_ptr<ui::ViewController>& o) { opener_ = o; }
  const std::shared_ptr<ui::View>& bottomBar();
  const std::shared_ptr<ui::Button>& removeButton() const { return removeButton_; }
  const std::shared_ptr<ui::View>& headerBar() const { return headerBar_; }
  void setTableHeight(double height);
  const std::shared_ptr<QVPostAlbumMineListRequestModel>& requestModel();
  const std::shared_ptr<WSQVAlbumUpdateAddRequestModel>& albumUpdateAddRequestModel();
  const std::shared_ptr<WSQVAlbumCreateRequestModel>& albumCreateRequestModel();
  const std::shared_ptr<WSQVAlbumUpdateRemoveRequestModel>& albumUpdateRemoveRequestModel();
  bool isDefaultAlbum() const { return isDefaultAlbum_; }
  // The name field of the create alert last shown.
  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  // The cover the latest opener laid over its screen (nil once removed).
  std::shared_ptr<ui::View> coverView() const { return cover_.lock(); }

  // ---- Life ------------------------------------------------------------------------------------
  void viewDidLoad() override;
  // The container's reveal: the list again for the signed-in user.
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;

  // ---- Actions ------------------------------------------------------------------------------------
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void addPostToAlbum(const std::shared_ptr<QVPostItem>& post, const std::shared_ptr<QVAlbumItem>& album);
  void removePostFromAlbum(const fnd::ObjectRef& sender);
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
  void limitTextFieldTextCount(const fnd::Notification& n);
  // UTF-16 units of the name to keep ("字数超出限制" when it is over the limit
  // and nothing is being composed).
  size_t getToint(const std::string& text);
  void albumDidChanged(const fnd::Notification& n);
  void clearAllData(const fnd::Notification& n);

  // ---- List --------------------------------------------------------------------------------------
  std::shared_ptr<WSQVBaseRequestModel> pagedRequestModel() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 private:
  void buildBars();
  void rowsFromReply();
  void tellOpener(bool added);
  std::shared_ptr<QVPostItem> postItem_;
  std::shared_ptr<QVAlbumItem> albumItem_;
  std::weak_ptr<ui::ViewController> opener_;
  std::weak_ptr<ui::View> cover_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ui::Button> removeButton_;
  std::shared_ptr<ui::View> headerBar_;
  std::shared_ptr<QVPostAlbumMineListRequestModel> requestModel_;
  std::shared_ptr<WSQVAlbumUpdateAddRequestModel> addModel_;
  std::shared_ptr<WSQVAlbumCreateRequestModel> createModel_;
  std::shared_ptr<WSQVAlbumUpdateRemoveRequestModel> removeModel_;
  bool isDefaultAlbum_ = false;
  std::shared_ptr<ui::TextField> textField_;
  fnd::NotificationCenter::Token fieldObserver_;
  std::vector<fnd::NotificationCenter::Token> observers_;
};
