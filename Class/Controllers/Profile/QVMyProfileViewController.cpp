/*
 * Runs the signed-in user's own tab: a grid of tiles under a profile header, with message and
 * settings buttons in the bar. Each appearance while signed in starts a profile request; its reply
 * rebuilds the tiles, reloads the grid and, unless it came from the cache, posts a notification
 * that comes back to countUpdated and refreshes the bar. Signed out, viewDidAppear covers the page
 * with a placeholder, and signedInOverThePlaceholder takes it away and starts with the stored
 * profile. Tiles and header buttons open other screens, some of them by class name.
 */
#include "Class/Controllers/Profile/QVMyProfileViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVNeedLoginIntroductionView.h"
#include "Class/Controllers/Profile/QVMyLikeFeedsViewController.h"
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCell.h"
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCellItem.h"
#include "Class/Controllers/Profile/QVProfileFollowersViewController.h"
#include "Class/Controllers/Profile/QVProfileFollowingsViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+VyUI.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Media/Player/QVWavePartnerBarButtonItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CollectionViewFlowLayout.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {
// Both posted and observed by this controller: a fresh profile reply reaches countUpdated the same
// way as a count change announced elsewhere.
constexpr const char* kMyProfileCountNotification = "MessageCountUpdated";
constexpr const char* kMyProfileLoginNotification = "QVRUXIDidLoginNotification";
constexpr const char* kMyProfileDraftBoxNotification = "Will Enter DraftBox";
}  // namespace

QVMyProfileViewController::QVMyProfileViewController() = default;

QVMyProfileViewController::~QVMyProfileViewController() = default;

// Needs the controller to be owned by a shared_ptr already, so it cannot be used from the
// constructor.
std::shared_ptr<QVMyProfileViewController> QVMyProfileViewController::selfRef() {
  return std::static_pointer_cast<QVMyProfileViewController>(shared_from_this());
}

std::shared_ptr<QVMyProfileHeaderCollectionReusableView> QVMyProfileViewController::headerView() const {
  // The header is looked up among the grid's subviews on each call rather than kept in a field,
  // since the grid creates and reuses it. Before viewDidLoad there is no grid and the result is
  // null.
  if (!collectionView_) return nullptr;
  for (const auto& view : collectionView_->subviews())
    if (auto header = std::dynamic_pointer_cast<QVMyProfileHeaderCollectionReusableView>(view)) return header;
  return nullptr;
}

// ---- The screen ------------------------------------------------------------------------------------

void QVMyProfileViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  setTitle(fnd::localizedString(kTitle));
  dataSource_.clear();
  const double w = UIViewTools::width(*view());
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setSectionInset({20, 30, 40, 30});
  layout->setItemSize({kItemSide, kItemSide});
  // Meant for three tiles in a row. At a width of 320 the gap is (320 - 90 - 210) / 2 = 10, so
  // three tiles need 230 of the 260 points between the side insets, and a fourth would need 310.
  // This is a minimum; the layout may spread the tiles wider.
  layout->setMinimumInteritemSpacing((w - 90 - 3 * kItemSide) / 2);
  layout->setMinimumLineSpacing(25);
  collectionView_ = std::make_shared<ui::CollectionView>(view()->bounds(), layout);
  // The identifier has to match the one used when the header is dequeued.
  collectionView_->registerClassForSupplementaryViewOfKind(
      [](const ui::Rect& frame) { return std::make_shared<QVMyProfileHeaderCollectionReusableView>(frame); },
      ui::kCollectionElementKindSectionHeader, kHeaderIdentifier);
  const ui::EdgeInsets insets{64, 0, 50, 0};
  collectionView_->setContentInset(insets);
  collectionView_->setScrollIndicatorInsets(insets);
  // Starts the content 64 points down, below the top inset. Scrolling is switched off a little
  // further on, so the user could not drag it there.
  collectionView_->setContentOffset({0, -insets.top});
  collectionView_->setBackgroundColor(ui::Color::clearColor());
  collectionView_->setScrollEnabled(false);
  auto self = selfRef();
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(
      std::static_pointer_cast<ui::CollectionViewDelegateFlowLayout>(self)));
  view()->addSubview(collectionView_);
  initDefaultCellItem();
  updateNavigationBar();
}

// Does not reload the grid. Once the grid is on screen, the caller has to do that, because the
// number of tiles can change between five and six.
void QVMyProfileViewController::initDefaultCellItem() {
  using Item = QVMyProfileFounctionCollectionCellItem;
  auto settings = WSQVUserSettings::getInstance();
  dataSource_.clear();
  dataSource_.push_back(Item::cellItemWithType(Item::kLikes));
  followTagCellItem_ = Item::cellItemWithType(Item::kFollowedChannels);
  // The mark stays on this tile until the user has opened the followed channels once, which sets
  // channelIntroShown.
  followTagCellItem_->setShowBadage(!settings->channelIntroShown());
  dataSource_.push_back(followTagCellItem_);
  dataSource_.push_back(Item::cellItemWithType(Item::kAlbums));
  auto constants = settings->constantItem();
  // This optional tile shifts those after it: history has index 3 without it and 4 with it. Taps
  // are therefore told apart by the tile's type and not by its index.
  if (constants && constants->ios_cache_offline()) dataSource_.push_back(Item::cellItemWithType(Item::kOfflineCache));
  dataSource_.push_back(Item::cellItemWithType(Item::kHistory));
  dataSource_.push_back(Item::cellItemWithType(Item::kDrafts));
  // The badge is made by updateNavigationBar and may not exist yet on the first call.
  if (badgeView_) badgeView_->setHidden(QVUnreadCounters::totalMessageCount() == 0);
}

void QVMyProfileViewController::viewWillAppear(bool animated) {
  QVRXBaseViewController::viewWillAppear(animated);
  // Signed out there is no own profile to read, and viewDidAppear puts up the placeholder instead.
  if (QVLoginManager::getInstance()->isLoggedIn()) updateMyprofileInfoWithLocal(false);
  updateNavigationBar();
}

void QVMyProfileViewController::viewDidAppear(bool animated) {
  QVRXBaseViewController::viewDidAppear(animated);
  if (!QVLoginManager::getInstance()->isLoggedIn()) {
    // The screen can appear many times while signed out; one placeholder is enough.
    if (needLoginIntrolView_) return;
    const double w = UIViewTools::width(*view());
    const double h = UIViewTools::height(*view());
    needLoginIntrolView_ = std::make_shared<QVNeedLoginIntroductionView>(
        ui::Rect{0, 0, w, h - 50}, true, fnd::guard(this, [](QVMyProfileViewController& self, const fnd::ObjectRef&) {
          std::shared_ptr<ui::ViewController> presenter = self.navigationController();
          if (!presenter) presenter = self.selfRef();
          // A true result means a login is needed, and the block given here then takes the
          // placeholder away. The navigation controller presents it, or this screen when there is
          // none.
          const bool login = QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
              presenter, fnd::guard(&self, [](QVMyProfileViewController& screen, const fnd::ObjectRef&) {
                screen.signedInOverThePlaceholder();
              }));
          // Somebody signed in meanwhile: no login to wait for.
          if (!login) self.signedInOverThePlaceholder();
        }));
    needLoginIntrolView_->setTitle(fnd::localizedString(kTitle));
    view()->addSubview(needLoginIntrolView_);
    return;
  }
  // Reached when the sign-in was made while this screen was out of sight. No profile read is
  // started here, since viewWillAppear does that for a signed-in user.
  if (needLoginIntrolView_) {
    needLoginIntrolView_->removeFromSuperview();
    needLoginIntrolView_.reset();
  }
  auto settings = WSQVUserSettings::getInstance();
  // Until the channel introduction has been seen the tab is badged in any case; afterwards it
  // follows the badge state of the main settings.
  settings->setShouldShowTabUpdateBadge(settings->channelIntroShown() ? settings->shouldShowMainSettingUpdateBadge()
                                                                      : true);
}

void QVMyProfileViewController::addGlobalNotification() {
  QVRXBaseViewController::addGlobalNotification();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // The tokens are kept in observers_ until removeGlobalNotification drops them. Adding twice
  // without a removal between would register both handlers twice.
  observers_.push_back(nc.observe(kMyProfileCountNotification, this, &QVMyProfileViewController::countUpdated));
  observers_.push_back(nc.observe(kMyProfileLoginNotification, this, &QVMyProfileViewController::didLoginNotification));
}

void QVMyProfileViewController::removeGlobalNotification() {
  observers_.clear();
  QVRXBaseViewController::removeGlobalNotification();
}

void QVMyProfileViewController::updateMyprofileInfoWithLocal(bool local) {
  // Made with empty blocks first and given the real ones below, because the success block needs a
  // pointer to the model it belongs to. The new model replaces the one kept from an earlier read.
  myProfileRequestModel_ =
      WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVMyProfileRequsetModel>(nullptr, nullptr);
  // Weak, because the model holds the block: a strong pointer inside it would make the model keep
  // itself alive.
  std::weak_ptr<WSQVMyProfileRequsetModel> weakModel = myProfileRequestModel_;
  myProfileRequestModel_->initWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [weakModel](QVMyProfileViewController& self) {
                   auto model = weakModel.lock();
                   // Asked for before the tiles are rebuilt, since initDefaultCellItem reads the
                   // message total for the badge.
                   QVUnreadCounters::getInstance()->updateMessageCount();
                   self.initDefaultCellItem();
                   if (self.collectionView_) self.collectionView_->reloadData();
                   const auto& request = model ? model->httpRequest() : nullptr;
                   // A cached reply is shown at once and followed by a load, whose reply runs this
                   // block again. After a sign-in the order is thus stored profile, reload,
                   // network profile, reload, notification. A model or request that is gone counts
                   // as a fresh reply and also leads to the notification.
                   if (request && request->didUseCachedResponse()) {
                     model->load();
                   } else {
                     fnd::NotificationCenter::defaultCenter().post(kMyProfileCountNotification);
                   }
                 }),
      [] {});
  if (local) {
    myProfileRequestModel_->loadLocalData();
  } else {
    myProfileRequestModel_->load();
  }
}

void QVMyProfileViewController::countUpdated(const fnd::Notification&) {
  if (badgeView_) badgeView_->setHidden(QVUnreadCounters::totalMessageCount() == 0);
  if (followTagCellItem_) followTagCellItem_->setShowBadage(!WSQVUserSettings::getInstance()->channelIntroShown());
  updateNavigationBar();
  // Reloading also asks for the header again, which picks up the current follower message count.
  if (collectionView_) collectionView_->reloadData();
}

void QVMyProfileViewController::didLoginNotification(const fnd::Notification&) {
  if (collectionView_) collectionView_->reloadData();
  // A sign-in made from another tab or screen: the page shows at once, not a
  // placeholder whose login would not be needed any more.
  if (needLoginIntrolView_ && QVLoginManager::getInstance()->isLoggedIn()) signedInOverThePlaceholder();
}

// One sign-in can arrive here twice, through the login block and through the notification, so the
// placeholder may already be gone.
void QVMyProfileViewController::signedInOverThePlaceholder() {
  if (needLoginIntrolView_) needLoginIntrolView_->removeFromSuperview();
  needLoginIntrolView_.reset();
  // Starts with the stored profile so that the page can fill before the network answers; the
  // success block then asks the network.
  updateMyprofileInfoWithLocal(true);
}

// ---- The bar ------------------------------------------------------------------------------------------

void QVMyProfileViewController::updateNavigationBar() {
  // Builds the left button anew on each call, and badgeView_ moves on to the new badge. Code that
  // changes the badge should go through the field and not hold on to an older one.
  QVRXBaseViewController::updateNavigationBar();
  auto image = std::make_shared<ui::ImageView>(ui::Image::imageNamed("profile_message_edit_btn"));
  image->sizeToFit();
  UIViewTools::setLeft(*image, 15);
  UIViewTools::setTop(*image, 4);
  // Centres the 8-point dot on the image's top right corner. With an image 24 wide, its right edge
  // and the button's are both at 39 and the dot spans 35 to 43, so a button that clipped its
  // content would cut the dot in half.
  badgeView_ =
      std::make_shared<QVBadgeView>(ui::Rect{UIViewTools::right(*image) - 4, UIViewTools::top(*image) - 4, 8, 8});
  badgeView_->setHidden(QVUnreadCounters::totalMessageCount() == 0);
  auto button = std::make_shared<ui::Button>(
      ui::Rect{0, 0, UIViewTools::width(*image) + 15, UIViewTools::height(*image) + 4}, ui::ButtonType::Custom);
  button->addSubview(image);
  button->addSubview(badgeView_);
  // Negative insets enlarge the touch area, here by 5 points on each side.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, ui::EdgeInsets{-5, -5, -5, -5});
  button->addTarget(nullptr,
                    "messageButtonPressed:", fnd::guard(this, &QVMyProfileViewController::messageButtonPressed),
                    ui::ControlEvent::TouchUpInside);
  setLeftBarButtonItem(UIBarButtonItemVyUI::cc_barButtonItemWithButtonAlignmentLeft(button, true), false);
  setRightBarButtonItem(QVWavePartnerBarButtonItem::initWithThemeTargetAction(
                            "|Root|NavigationBar|ProfileSettingButton", nullptr, "settingButtonPressed:",
                            fnd::guard(this, &QVMyProfileViewController::settingButtonPressed)),
                        false);
}

void QVMyProfileViewController::messageButtonPressed(const fnd::ObjectRef&) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  // No block is handed over, so a press that leads to a login ends here and the user has to press
  // again to open the messages.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(presenter, nullptr)) return;
  pushScreenNamed("QVMessageRootViewController");
}

void QVMyProfileViewController::settingButtonPressed(const fnd::ObjectRef&) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(presenter, nullptr)) return;
  pushScreenNamed("QVMainSettingsViewController");
}

// ---- Opening screens -------------------------------------------------------------------------------------

void QVMyProfileViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
  // Without a navigation controller there is nowhere to push, and the call does nothing.
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void QVMyProfileViewController::pushScreenNamed(const std::string& className) {
  // Looking the class up by name spares this controller an include of the screen. A name that is
  // not registered, or is not a view controller, gives null and is only logged.
  auto screen = std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make(className));
  if (!screen) {
    LOG::info("Profile", "no screen %@ yet", className);
    return;
  }
  push(screen);
}

void QVMyProfileViewController::pushOwnProfile() {
  // With nobody signed in the press has no effect.
  if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem())
    push(QVProfileRootViewController::initWithPersonItem(me));
}

void QVMyProfileViewController::qvMyProfileHeaderAvatarButtonPressed() { pushOwnProfile(); }

void QVMyProfileViewController::qvMyProfileHeaderRuxiButtonPressed() { pushOwnProfile(); }

void QVMyProfileViewController::qvMyProfileHeaderfollowingButtonPressed() {
  push(QVProfileFollowingsViewController::initWithMyself());
}

void QVMyProfileViewController::qvMyProfileHeaderfollowerButtonPressed() {
  push(QVProfileFollowersViewController::initWithMyself());
}

// ---- The grid ----------------------------------------------------------------------------------------------

long QVMyProfileViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, long) {
  return static_cast<long>(dataSource_.size());
}

std::shared_ptr<ui::CollectionViewCell> QVMyProfileViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& path) {
  // A path from before a rebuild can lie past the end, for instance index 5 after the tiles went
  // from six to five.
  if (path.item() < 0 || static_cast<size_t>(path.item()) >= dataSource_.size()) return nullptr;
  const auto& item = dataSource_[static_cast<size_t>(path.item())];
  // The cell class is the item class's name without "Item".
  std::string name = item->className();
  // Cuts the four letters of "Item", so each item class used here has to have a name with that
  // ending.
  name.resize(name.size() - 4);
  // Repeated for each cell because the identifier is known only from the item; it has to come
  // before the dequeue.
  view.registerClassForCellWithReuseIdentifier<QVMyProfileFounctionCollectionCell>(name);
  auto cell = std::dynamic_pointer_cast<QVMyProfileFounctionCollectionCell>(
      view.dequeueReusableCellWithReuseIdentifier(name, path));
  if (cell) cell->updateWithCellItem(item);
  return cell;
}

std::shared_ptr<ui::CollectionReusableView>
QVMyProfileViewController::collectionViewViewForSupplementaryElementOfKindAtIndexPath(ui::CollectionView& view,
                                                                                      const std::string& kind,
                                                                                      const ui::IndexPath& path) {
  if (kind != ui::kCollectionElementKindSectionHeader) return nullptr;
  auto header = std::dynamic_pointer_cast<QVMyProfileHeaderCollectionReusableView>(
      view.dequeueReusableSupplementaryViewOfKind(kind, kHeaderIdentifier, path));
  if (!header) return header;
  header->setFollowerMessageCount(WSQVAccountItem::getInstance()->followerMessageCount());
  header->setDelegate(std::static_pointer_cast<QVMyProfileHeaderDeleagte>(selfRef()));
  // Comes last, so that the count and the delegate are in place when the header fills itself.
  header->loadSource();
  return header;
}

std::optional<ui::Size> QVMyProfileViewController::collectionViewLayoutReferenceSizeForHeaderInSection(
    ui::CollectionView&, long) {
  return ui::Size{UIDeviceTools::screenWidth(), QVMyProfileHeaderCollectionReusableView::kHeight};
}

void QVMyProfileViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& path) {
  using Item = QVMyProfileFounctionCollectionCellItem;
  // The same range check as for the cells, since a tap can refer to tiles that have since been
  // rebuilt.
  if (path.item() < 0 || static_cast<size_t>(path.item()) >= dataSource_.size()) return;
  switch (dataSource_[static_cast<size_t>(path.item())]->type()) {
    case Item::kOfflineCache: pushScreenNamed("QVOfflineRootViewController"); break;
    case Item::kAlbums: pushScreenNamed("QVPostAlbumRootViewController"); break;
    case Item::kHistory: pushScreenNamed("QVHistoryFeedsViewController"); break;
    case Item::kLikes: push(std::make_shared<QVMyLikeFeedsViewController>()); break;
    case Item::kFollowedChannels:
      // Only stores the flag. The tile's mark goes when the tiles are next rebuilt or countUpdated
      // runs, and the tab's badge is worked out again in viewDidAppear.
      WSQVUserSettings::getInstance()->setChannelIntroShown(true);
      pushScreenNamed("QVTagsMyFollowViewController");
      break;
    case Item::kDrafts:
      // Sent before the draft box is created, so observers hear of it ahead of the new screen.
      fnd::NotificationCenter::defaultCenter().post(kMyProfileDraftBoxNotification);
      push(std::make_shared<QVDraftboxViewController>());
      break;
    default: break;
  }
}
