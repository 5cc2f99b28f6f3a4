/*
 * Runs a three-tab pager around one target, a person or a post, and passes that target to a tab as
 * it loads and again when it is switched to. The factories fix the middle tab's title and store
 * the target and perhaps a starting tab; viewDidLoad then registers the tab classes, and the first
 * viewWillAppear selects the starting tab. Setting a new target of one kind clears the other, so
 * the two ids are not held together.
 */
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"

#include "Class/Controllers/Gifts/QVGiftTargeting.h"
#include "Class/Controllers/Gifts/QVGiftUserPriceViewController.h"
#include "Class/Controllers/Gifts/QVPresentGiftListViewController.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Localization.h"

namespace {
// The three tabs, referenced so that a static link keeps them.
[[maybe_unused]] std::shared_ptr<QVRXBaseViewController> giftCentreLinkedPage(int which) {
  if (which == 0) return std::make_shared<QVPresentGiftListViewController>();
  if (which == 1) return std::make_shared<QVReceivedGiftListViewController>();
  return std::make_shared<QVGiftUserPriceViewController>();
}

// Without an id the person cannot be the signed-in user, so the title falls back to "TA的礼物".
std::string giftCentreTitleForPerson(const std::optional<std::string>& personId) {
  return fnd::localizedString(personId && WSQVAccountItem::isMyselfPersonId(personId) ? "我的礼物" : "TA的礼物");
}
}  // namespace

QVGiftIndexRootViewController::QVGiftIndexRootViewController(std::string receivedTitle)
    : receivedTitle_(std::move(receivedTitle)) {
  setHideNavigationBarHairLine(true);
}

std::shared_ptr<QVGiftIndexRootViewController> QVGiftIndexRootViewController::initWithPersonIdType(
    const std::optional<std::string>& personId, int32_t type) {
  auto centre = std::make_shared<QVGiftIndexRootViewController>(giftCentreTitleForPerson(personId));
  centre->setPersonId(personId);
  centre->setInitialType(type);
  return centre;
}

std::shared_ptr<QVGiftIndexRootViewController> QVGiftIndexRootViewController::initWithPostIdType(
    const std::optional<std::string>& postId, int32_t type) {
  auto centre = std::make_shared<QVGiftIndexRootViewController>(fnd::localizedString("TA的礼物"));
  centre->setPostId(postId);
  centre->setInitialType(type);
  return centre;
}

// The starting tab stays kTypeSend here. A null item fails both casts and gives nullptr, as any
// other kind of item does.
std::shared_ptr<QVGiftIndexRootViewController> QVGiftIndexRootViewController::initWithItem(
    const std::shared_ptr<QVRawItem>& item) {
  if (auto person = std::dynamic_pointer_cast<QVPersonItem>(item)) {
    auto centre = std::make_shared<QVGiftIndexRootViewController>(
        fnd::localizedString(person->isMyself() ? "我的礼物" : "TA的礼物"));
    centre->setPersonId(person->qvId());
    return centre;
  }
  if (auto post = std::dynamic_pointer_cast<QVPostItem>(item)) {
    auto centre = std::make_shared<QVGiftIndexRootViewController>(fnd::localizedString("TA的礼物"));
    centre->setPostId(post->qvId());
    return centre;
  }
  return nullptr;
}

std::shared_ptr<QVGiftIndexRootViewController> QVGiftIndexRootViewController::initWithItemType(
    const std::shared_ptr<QVRawItem>& item, int32_t type) {
  auto centre = initWithItem(item);
  // The item may be neither person nor post, and the null result is then passed on.
  if (centre) centre->setInitialType(type);
  return centre;
}

void QVGiftIndexRootViewController::setPostId(const std::optional<std::string>& postId) {
  // An unchanged id returns before the reset: with a person set and no post, setPostId(nullopt)
  // keeps the person.
  if (postId == postId_) return;
  postId_ = postId;
  personId_.reset();
}

void QVGiftIndexRootViewController::setPersonId(const std::optional<std::string>& personId) {
  if (personId == personId_) return;
  personId_ = personId;
  postId_.reset();
}

void QVGiftIndexRootViewController::viewDidLoad() {
  // The children are adopted once the screen is owned.
  if (!childrenMade_) {
    // Guards against adding the tabs twice should viewDidLoad run again.
    childrenMade_ = true;
    // The order must match Type, because a tab's index is stored as type_ and initialType_ is used
    // as an index; titles pair with classes by position.
    initWithViewControllerClassesTabItems(
        {std::string(QVPresentGiftListViewController::staticClassName()),
         std::string(QVReceivedGiftListViewController::staticClassName()),
         std::string(QVGiftUserPriceViewController::staticClassName())},
        {fnd::localizedString("送礼物"), receivedTitle_, fnd::localizedString("财富榜")});
  }
  QVRXPagerRootViewController::viewDidLoad();
}

void QVGiftIndexRootViewController::viewWillAppear(bool animated) {
  // Later appearances skip this, so coming back does not force the starting tab again. With
  // initialType_ 1 the received gifts open first.
  if (isFirstDisplay()) setInitialTabIndex(initialType_);
  QVRXPagerRootViewController::viewWillAppear(animated);
}

void QVGiftIndexRootViewController::switchToType(int32_t type) { setCurrentViewControllerIndex(type); }

void QVGiftIndexRootViewController::setCurrentViewControllerIndex(long index) {
  QVRXPagerRootViewController::setCurrentViewControllerIndex(index);
  // The base has already been given the index; one outside 0 to 2 leaves type_ and the title as
  // they were.
  if (index < 0 || index > 2) return;
  type_ = static_cast<int32_t>(index);
  // If there are too few tab titles, type_ still changes but the title stays.
  if (static_cast<size_t>(index) < tabItems().size()) setTitle(tabItems()[static_cast<size_t>(index)]);
}

void QVGiftIndexRootViewController::handTargetTo(const std::shared_ptr<QVRXBaseViewController>& child) {
  // A child that does not adopt QVGiftTargeting is passed over.
  auto target = std::dynamic_pointer_cast<QVGiftTargeting>(child);
  if (!target) return;
  // With neither id set nothing is handed over, and the child keeps the target it had.
  if (postId_)
    target->setPostId(postId_);
  else if (personId_)
    target->setPersonId(personId_);
}

void QVGiftIndexRootViewController::childViewControllerViewWillLoad(
    const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {
  QVRXPagerRootViewController::childViewControllerViewWillLoad(child, index);
  child->setShouldNotOverrideParentNavigationItems(true);
  handTargetTo(child);
}

void QVGiftIndexRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                  const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXPagerRootViewController::viewControllersDidTransitFrom(from, to);
  // Handing over again here brings a loaded tab up to date if the target changed since.
  handTargetTo(to);
}
