// QVMyProfileViewController ("我的"): the main tabs' third tab, the signed-in
// user's own corner: a header with the avatar, name, marks, signature and four
// counters (posts, followings, followers with the new-follower badge, plays),
// a grid of function tiles (likes, followed channels, albums, offline cache
// when the server switches it on, history, drafts), a message button with the
// unread badge at the left of the bar and the settings button at the right.
// Signed out, the login placeholder covers the tab; it goes at any sign-in,
// wherever the sign-in was made, and its button never waits on a login that
// is not needed.
//
// The own profile is read on every appearance: the stored reply first on a
// login, then the network's; only a network reply posts "MessageCountUpdated".
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Profile/QVMyProfileHeaderCollectionReusableView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/CollectionView.h"

class QVBadgeView;
class QVMyProfileFounctionCollectionCellItem;
class QVNeedLoginIntroductionView;
class WSQVMyProfileRequsetModel;

class QVMyProfileViewController : public QVRXBaseViewController,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegateFlowLayout,
                                  public QVMyProfileHeaderDeleagte {
 public:
  static constexpr const char* kTitle = "我的";
  static constexpr const char* kHeaderIdentifier = "header";
  static constexpr double kItemSide = 70;

  QVMyProfileViewController();
  ~QVMyProfileViewController() override;
  RUXI_CLASS(QVMyProfileViewController, QVRXBaseViewController)

  // ---- State ---------------------------------------------------------------------------
  const std::shared_ptr<WSQVMyProfileRequsetModel>& myProfileRequestModel() const { return myProfileRequestModel_; }
  const std::shared_ptr<QVNeedLoginIntroductionView>& needLoginIntrolView() const { return needLoginIntrolView_; }
  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::vector<std::shared_ptr<QVMyProfileFounctionCollectionCellItem>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<QVMyProfileFounctionCollectionCellItem>& followTagCellItem() const {
    return followTagCellItem_;
  }
  const std::shared_ptr<QVBadgeView>& badgeView() const { return badgeView_; }
  // The header as shown now (nil before the grid's first layout).
  std::shared_ptr<QVMyProfileHeaderCollectionReusableView> headerView() const;

  // ---- The screen -------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void updateNavigationBar() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;

  // Rebuilds the tiles from scratch.
  void initDefaultCellItem();
  // Reads the own profile: the stored reply (local) or the network's.
  void updateMyprofileInfoWithLocal(bool local);
  void countUpdated(const fnd::Notification& n);
  // Reloads the grid; the placeholder, if shown, goes.
  void didLoginNotification(const fnd::Notification& n);
  void messageButtonPressed(const fnd::ObjectRef& sender);
  void settingButtonPressed(const fnd::ObjectRef& sender);

  // ---- The grid ------------------------------------------------------------------------------
  long collectionViewNumberOfItemsInSection(ui::CollectionView& view, long section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                                               const ui::IndexPath& path) override;
  std::shared_ptr<ui::CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      ui::CollectionView& view, const std::string& kind, const ui::IndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override;
  std::optional<ui::Size> collectionViewLayoutReferenceSizeForHeaderInSection(ui::CollectionView& view,
                                                                              long section) override;

  // ---- The header --------------------------------------------------------------------------
  void qvMyProfileHeaderAvatarButtonPressed() override;
  void qvMyProfileHeaderRuxiButtonPressed() override;
  void qvMyProfileHeaderfollowingButtonPressed() override;
  void qvMyProfileHeaderfollowerButtonPressed() override;

 private:
  void push(const std::shared_ptr<ui::ViewController>& screen);
  // A screen of another part made by its class name; nothing when it is not built.
  void pushScreenNamed(const std::string& className);
  void pushOwnProfile();
  // Signed in: the placeholder removed and forgotten, the stored own profile read.
  void signedInOverThePlaceholder();
  std::shared_ptr<QVMyProfileViewController> selfRef();

  std::shared_ptr<WSQVMyProfileRequsetModel> myProfileRequestModel_;
  std::shared_ptr<QVNeedLoginIntroductionView> needLoginIntrolView_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::vector<std::shared_ptr<QVMyProfileFounctionCollectionCellItem>> dataSource_;
  std::shared_ptr<QVMyProfileFounctionCollectionCellItem> followTagCellItem_;
  std::shared_ptr<QVBadgeView> badgeView_;
  std::vector<fnd::NotificationCenter::Token> observers_;
};
