/*
 * Drives one list through one shared request model: the tab strips change the model's options, and
 * the list then loads with them. viewDidLoad registers the child class and builds the panel, the
 * first viewWillAppear selects the starting board and period, and later taps arrive in
 * viewPagerDidChangeTabToIndex. setType and applyPeriod update state, titles and options but load
 * nothing, so whoever calls them must have the list reload afterwards.
 */
#include "Class/Controllers/Gifts/QVGiftTopUserRootViewController.h"

#include "Class/Controllers/Gifts/QVGiftUserPriceViewController.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Platform/Foundation/Localization.h"

namespace {
// The list, referenced so that a static link keeps it.
[[maybe_unused]] std::shared_ptr<QVRXBaseViewController> giftBoardsLinkedPage() {
  return std::make_shared<QVGiftUserPriceViewController>();
}
// The period sits in higher bits than the board's 0 or 2, so the two can be joined with a bitwise
// or: the wealth board for the month is 2 | 0x20000 = 0x20002.
constexpr uint64_t kGiftBoardMonth = 0x20000;
constexpr uint64_t kGiftBoardAllTime = 0x30000;
}  // namespace

QVGiftTopUserRootViewController::QVGiftTopUserRootViewController() {
  setHideNavigationBarHairLine(true);
  // The inset of 154 is the panel's top at 64 plus two strips of 45, so the first row starts just
  // below the strips.
  setDefaultTableContentInset({154, 0, 0, 0});
  rankRequestModel_ = std::make_shared<WSQVGiftUserRankRequestModel>();
  rankRequestModel_->setRequestOptions(0);
}

std::string QVGiftTopUserRootViewController::titleWithType(int32_t type) {
  return fnd::localizedString(type == 1 ? "Ruxi财富榜" : "Ruxi魅力榜");
}

uint64_t QVGiftTopUserRootViewController::originRequestOptionWithType(int32_t type) { return type != 0 ? 2 : 0; }

int32_t QVGiftTopUserRootViewController::initialTimeWithPeriodWord(const std::string& word) {
  std::string lower = word;
  // Only the letters A to Z are folded, whatever the locale, so "Monthly" becomes "monthly" and
  // gives 1.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "weekly") return 0;
  if (lower == "monthly") return 1;
  if (lower == "alltime") return 2;
  return 0;
}

const std::shared_ptr<ui::View>& QVGiftTopUserRootViewController::topPanel() {
  // The panel is built on first use and not in the constructor, because shared_from_this needs a
  // controller already owned by a shared_ptr and the width comes from the view.
  if (!topPanel_) {
    const double width = view()->bounds().width();
    topPanel_ = std::make_shared<ui::View>(ui::Rect{0, 64, width, 2 * kStripHeight});
    topPanel_->setClipsToBounds(true);
    auto self = std::static_pointer_cast<QVViewPagerDelegate>(
        std::static_pointer_cast<QVGiftTopUserRootViewController>(shared_from_this()));
    // The order of the titles matters: the tab index is used as the board type, 0 for charm and 1
    // for wealth.
    typePager_ = std::make_shared<QVViewPager>(
        ui::Rect{0, 0, width, kStripHeight},
        std::vector<std::string>{fnd::localizedString("Ruxi魅力榜"), fnd::localizedString("Ruxi财富榜")}, 0x300005);
    typePager_->setDelegate(self);
    // Both strips report to the same delegate method, which tells them apart by tag: 0 for the
    // board, 1 for the period.
    typePager_->setTag(0);
    periodPager_ = std::make_shared<QVViewPager>(
        ui::Rect{0, typePager_->frame().maxY(), width, kStripHeight},
        std::vector<std::string>{fnd::localizedString("本周排行"), fnd::localizedString("本月排行"),
                                 fnd::localizedString("总排行")},
        0x10000);
    periodPager_->setDelegate(self);
    periodPager_->setTag(1);
    topPanel_->addSubview(periodPager_);
    topPanel_->addSubview(typePager_);
  }
  return topPanel_;
}

std::shared_ptr<QVGiftUserPriceViewController> QVGiftTopUserRootViewController::visibleViewController() const {
  return std::dynamic_pointer_cast<QVGiftUserPriceViewController>(QVRXRootViewController::visibleViewController());
}

void QVGiftTopUserRootViewController::viewDidLoad() {
  // The child class is registered before the base's viewDidLoad runs, and only once even if the
  // view is loaded again.
  if (!childrenMade_) {
    childrenMade_ = true;
    initWithViewControllerClasses({std::string(QVGiftUserPriceViewController::staticClassName())});
  }
  QVRXRootViewController::viewDidLoad();
  view()->addSubview(topPanel());
  addAlwaysOnTopView(topPanel());
  // The period is only remembered here; setType applies it on the first appearance.
  if (initialTime_ != 0) lastSelectedTimeButtonTag_ = static_cast<unsigned long>(initialTime_);
}

void QVGiftTopUserRootViewController::viewWillAppear(bool animated) {
  // The flag is read before the base call, so the answer can't depend on what the base changes.
  const bool first = isFirstDisplay();
  QVRXRootViewController::viewWillAppear(animated);
  if (!first) return;
  // The child is selected before setType, which looks for the visible list to set its title and
  // scroll position. The reload comes last, when the options are complete.
  setCurrentViewControllerIndex(0);
  setType(initialType_);
  typePager_->setActiveTabIndex(static_cast<unsigned long>(type_));
  if (auto list = visibleViewController()) {
    list->setTitle(titleWithType(type_));
    list->clearDataSourceAndReloadRequestModel();
  }
}

void QVGiftTopUserRootViewController::childViewControllerViewWillLoad(
    const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {
  QVRXRootViewController::childViewControllerViewWillLoad(child, index);
  if (auto list = std::dynamic_pointer_cast<QVGiftUserPriceViewController>(child)) {
    // The list gets the same model object that applyPeriod changes, so new options need no second
    // hand-over.
    list->setRequestModel(rankRequestModel_);
    list->setDisplaySummary(false);
  }
}

void QVGiftTopUserRootViewController::setType(int32_t type) {
  type_ = type;
  applyPeriod(lastSelectedTimeButtonTag_);
  if (periodPager_) periodPager_->setActiveTabIndex(lastSelectedTimeButtonTag_);
}

void QVGiftTopUserRootViewController::applyPeriod(unsigned long index) {
  lastSelectedTimeButtonTag_ = index;
  const std::string title = titleWithType(type_);
  auto list = visibleViewController();
  setTitle(title);
  if (list) {
    list->setTitle(title);
    list->setPresentGiftPrefix(type_ != 0);
    // The top of an inset table is at minus its inset: with 154 the offset is -154, while 0 would
    // leave the first rows under the strips.
    list->tableView()->setContentOffset({0, -list->tableView()->contentInset().top}, false);
  }
  // The options are rebuilt from the board's value each time. Adding to the old ones would go
  // wrong, since 0x30000 contains the bit of 0x20000 and a switch from all time to month would
  // change nothing.
  const uint64_t origin = originRequestOptionWithType(type_);
  if (index == 2)
    rankRequestModel_->setRequestOptions(origin | kGiftBoardAllTime);
  else if (index == 1)
    rankRequestModel_->setRequestOptions(origin | kGiftBoardMonth);
  else if (index == 0)
    rankRequestModel_->setRequestOptions(origin);
}

void QVGiftTopUserRootViewController::viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) {
  if (pager.tag() == 1) {
    applyPeriod(index);
  } else if (pager.tag() == 0 && index <= 1) {
    // setType also applies the remembered period, so changing the board keeps the chosen period.
    setType(index == 1 ? 1 : 0);
  }
  if (auto list = visibleViewController()) list->clearDataSourceAndReloadRequestModel();
}
