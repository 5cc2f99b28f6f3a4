/*
 * Builds a paged emoji keyboard and keeps three things in step: the scroll offset, the current
 * module with its dots and tab, and the saved page index. generateDataSource fills the pages and
 * records the module's page range in modulesInfo_; swipes, tab presses and reappearing then work
 * out a page number, which showPageInModule turns into a dot. Taps and long presses arrive from
 * the page cells as nested dictionaries and leave through the host's blocks. Becoming and
 * resigning first responder move the view and post the keyboard notifications. The tool bar and
 * dots are created in viewDidLoad, so code that touches them needs the view loaded.
 */
#include "Class/Controllers/Publish/JXCustomKeyboardCViewController.h"

#include <cmath>

#include "Class/Controllers/Publish/JXCustomKeyboardToolbar.h"
#include "Class/Controllers/Publish/JXEmotionLongPressShowView.h"
#include "Class/Controllers/RUXI-Common/JXPageControl.h"
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"
#include "Class/RUXI-Common/Lists/QVCollectionView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/ComposedCharacters.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/Keyboard.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// Gives scrollViewDidEndDecelerating the swipe's direction: an x above this value counts as
// forward, anything else as backward.
double& lastOffsetX() {
  static double offset = 0;
  return offset;
}

constexpr const char* kPressed = "jxStikerPageCCellStikerPressedWithInfo:";
constexpr const char* kLongPressed = "jxStikerPageCCellStikerLongPressedWithInfo:";

}  // namespace

JXCustomKeyboardCViewController::JXCustomKeyboardCViewController() = default;
JXCustomKeyboardCViewController::~JXCustomKeyboardCViewController() = default;

double JXCustomKeyboardCViewController::lastContentOffsetX() { return lastOffsetX(); }
void JXCustomKeyboardCViewController::resetForTesting() { lastOffsetX() = 0; }

// Call this before the view loads: viewDidLoad reads sendButtonHidden_ once to make the tool bar,
// and generateDataSource reads the type, so later changes do not reach what is already built.
void JXCustomKeyboardCViewController::initWithKeyboardToolBarType(unsigned type, bool sendButtonHidden) {
  keyboardToolBarType_ = type;
  sendButtonHidden_ = sendButtonHidden;
}

std::shared_ptr<ui::CollectionViewLayout> JXCustomKeyboardCViewController::defaultLayout() const {
  return std::make_shared<JXCustomKeyboardLayout>();
}

long JXCustomKeyboardCViewController::numberOfPages() { return static_cast<long>(dataSource()->cellItemsCount()); }

// ---- Pages -------------------------------------------------------------------------------------------

void JXCustomKeyboardCViewController::generateDataSource() {
  QVHJBaseCollectionViewController::generateDataSource();
  // The type is a bit mask: bit 0 asks for the emoji module, so 1 and 3 add it while 2 leaves this
  // keyboard without pages of its own.
  if (keyboardToolBarType_ & 1) addEmojiDataSource();
}

// Cuts the emoji list into pages of kEmojiPerPage, splitting by composed sequence so that an emoji
// of several code points stays one key. With 45 emoji, pages start at counter 0, 20 and 40 and
// hold 20, 20 and 5 emoji plus a delete key each; if no pages came before, the module spans pages
// 0 to 2.
void JXCustomKeyboardCViewController::addEmojiDataSource() {
  std::vector<QVBaseCollectionCellItem::ItemRef> pages;
  std::shared_ptr<QVCollectionDataSource> page;
  int counter = 0;
  for (const std::string& emoji : fnd::composedCharacterSequences(NSStringRUXI::allEmoji())) {
    if (counter % kEmojiPerPage == 0) {
      // A new page: its delete key, which stays last.
      page = std::make_shared<QVCollectionDataSource>();
      page->addCellItem(QVBaseCollectionCellItem::cellItem<JXDeleteCCellItem>());
      auto pageItem = QVBaseCollectionCellItem::cellItemWithRawItem<JXStikerPageCCellItem>(fnd::Value(page));
      pageItem->setCellIdentifier("EmojiCCellItem");
      pageItem->setEdgeInsets({15, 10, 15, 10});
      pageItem->setEmojiOnly(true);
      pages.push_back(pageItem);
    }
    auto key = QVBaseCollectionCellItem::cellItemWithRawItem<JXEmojiCCellItem>(fnd::Value(emoji));
    // Inserting at count - 1 puts the emoji just before the delete key: the first goes to index 0,
    // the second to index 1, and so on in list order.
    page->insertCellItem(key, page->cellItemsCount() - 1);
    ++counter;
  }
  auto module = std::make_shared<JXEmojiPageInfoItem>();
  // Read before addCellItems below; afterwards the count would include the new pages and the
  // module's range would start too late.
  const long first = numberOfPages();
  module->setStartPage(first);
  module->setEndPage(first + static_cast<long>(pages.size()) - 1);
  modulesInfo_[0] = module;
  dataSource()->addCellItems(pages);
}

void JXCustomKeyboardCViewController::viewDidLoad() {
  QVHJBaseCollectionViewController::viewDidLoad();
  auto v = view();
  const double width = v->bounds().width();
  v->setBackgroundColor(UIColorJX::JXCustomKeyboardBgColor());
  UIViewTools::setHeight(*v, kHeight);
  auto line = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, 0.5});
  UIImageViewTheme::setThemeUIType(*line, "|Root|CustomKeyboard|GrayLineImageView");
  toolbar_ = JXCustomKeyboardToolbar::make({0, kHeight - kToolbarHeight, width, kToolbarHeight}, sendButtonHidden_);
  toolbar_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  // sendPressedBlock_ is looked up at the time of the press, so the host may set or replace it
  // after the view has loaded.
  toolbar_->setSendBlock(fnd::guard(this, [](JXCustomKeyboardCViewController& self) {
    if (self.sendPressedBlock_) self.sendPressedBlock_();
  }));
  toolbar_->setAnotherTabDidPressedBlock(fnd::guard(this, &JXCustomKeyboardCViewController::anotherTabDidPressed));
  pageControl_ = std::make_shared<JXPageControl>(ui::Rect{0, 0, width, 10}, 0);
  pageControl_->setHidesForSinglePage(true);
  pageControl_->setDotImage(ui::Image::imageNamed("kb_control_pot_light"));
  pageControl_->setCurrentDotImage(ui::Image::imageNamed("kb_control_pot_dark"));
  // Needs the tool bar's frame, so it comes after the bar is made: the bar's top is 216 - 40 =
  // 176, which puts the bottom of the dots at 166.
  UIViewTools::setBottom(*pageControl_, UIViewTools::top(*toolbar_) - 10);
  setHasRefreshView(false);
  auto pages = collectionView();
  pages->setPagingEnabled(true);
  pages->setDecelerationRate(0.3);
  pages->setShowsHorizontalScrollIndicator(false);
  pages->setBackgroundColor(UIColorJX::JXCustomKeyboardBgColor());
  pages->setFrame({0, 0, width, kHeight - kToolbarHeight});
  v->addSubview(line);
  v->addSubview(pageControl_);
  v->addSubview(toolbar_);
  // Drops any ranges recorded so far; until addEmojiDataSource records one again, showPageInModule
  // and anotherTabDidPressed find no module and do nothing.
  modulesInfo_.clear();
}

// Takes a page counted over the whole collection and shows it relative to the current module: with
// a startPage of 3, page 5 lights dot 2. currentModuleIndex_ must be set first; if it has no
// entry, the dots stay as they were.
void JXCustomKeyboardCViewController::showPageInModule(long page) {
  auto module = modulesInfo_.count(currentModuleIndex_) ? modulesInfo_[currentModuleIndex_] : nullptr;
  if (!module) return;
  pageControl_->setNumberOfPages(module->numOfPages());
  pageControl_->setCurrentPage(page - module->startPage());
}

void JXCustomKeyboardCViewController::viewWillAppear(bool animated) {
  QVHJBaseCollectionViewController::viewWillAppear(animated);
  currentModuleIndex_ = 0;
  auto settings = WSQVUserSettings::getInstance();
  long page = static_cast<long>(settings->emotionTabIndex());
  const long pages = numberOfPages();
  // The saved index may no longer fit the pages at hand, or there may be none; it then falls back
  // to 0 and is saved again.
  if (page >= 0 && page < pages) {
    // Lays the pages out first, so that the offset is applied to a collection that already has its
    // content size.
    collectionView()->layoutIfNeeded();
    collectionView()->setContentOffset({static_cast<double>(page) * view()->bounds().width(), 0}, false);
    // The map runs in ascending module order, so the first module whose endPage reaches the page
    // is the one holding it. This relies on modules with higher indexes having later pages.
    for (const auto& [index, module] : modulesInfo_) {
      if (module->endPage() >= page) {
        currentModuleIndex_ = index;
        break;
      }
    }
    toolbar_->switchToTabBarIndex(currentModuleIndex_, false);
  } else {
    settings->setEmotionTabIndex(0);
    page = 0;
  }
  showPageInModule(page);
}

void JXCustomKeyboardCViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  QVHJBaseCollectionViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  // Runs whether or not the pages go on gliding, so the dots and tab react as soon as the finger
  // lifts; a gliding swipe comes through here again once it settles.
  scrollViewDidEndDecelerating(scrollView);
}

void JXCustomKeyboardCViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  QVHJBaseCollectionViewController::scrollViewDidEndDecelerating(scrollView);
  const double x = scrollView.contentOffset().x;
  const double w = scrollView.bounds().width();
  // A scroll view without width has no pages, and the division below needs a width above zero.
  if (w <= 0) return;
  const double last = lastOffsetX();
  // Rounds to the nearest page; exactly halfway, the page the swipe came from wins. With w 320 and
  // last 320, x 500 gives ceil(340 / 320) = 2, and x 480 gives ceil(1) = 1. Coming back from last
  // 640, x 460 gives floor(620 / 320) = 1, and x 480 gives floor(2) = 2.
  const long page = static_cast<long>(x > last ? std::ceil((x - w / 2) / w) : std::floor((x + w / 2) / w));
  // Offsets past either end, as while bouncing, are not kept, since they would distort the
  // direction of the next swipe.
  if (x >= 0 && x + w <= scrollView.contentSize().width) lastOffsetX() = std::floor(x);
  auto module = modulesInfo_.count(currentModuleIndex_) ? modulesInfo_[currentModuleIndex_] : nullptr;
  // Both tests use the module fetched above, so one call moves the index by one module at most.
  if (module && page < module->startPage()) --currentModuleIndex_;
  if (module && page > module->endPage()) ++currentModuleIndex_;
  toolbar_->switchToTabBarIndex(currentModuleIndex_, true);
  showPageInModule(page);
  WSQVUserSettings::getInstance()->setEmotionTabIndex(page);
}

// Jumps to the first page of the pressed module; an index without an entry is ignored. The jump is
// not animated, and the dots and the saved page are updated here directly instead of waiting for a
// scroll callback.
void JXCustomKeyboardCViewController::anotherTabDidPressed(long moduleIndex) {
  auto it = modulesInfo_.find(moduleIndex);
  if (it == modulesInfo_.end()) return;
  currentModuleIndex_ = moduleIndex;
  const long first = it->second->startPage();
  collectionView()->setContentOffset({static_cast<double>(first) * view()->bounds().width(), 0}, false);
  showPageInModule(first);
  WSQVUserSettings::getInstance()->setEmotionTabIndex(first);
}

void JXCustomKeyboardCViewController::setSendEnable(bool enable) {
  // Forces the view to load, because toolbar_ is null until viewDidLoad has made it.
  view();
  toolbar_->setSendEnable(enable);
}

// ---- Reports of the pages --------------------------------------------------------------------------------

bool JXCustomKeyboardCViewController::respondsToCellActionSelector(std::string_view selector) const {
  // Must accept the same names that performCellActionSelector dispatches; a new report needs an
  // entry in both.
  return selector == kPressed || selector == kLongPressed;
}

void JXCustomKeyboardCViewController::performCellActionSelector(std::string_view selector, const fnd::Value& info) {
  if (selector == kPressed) jxStikerPageCCellStikerPressedWithInfo(info);
  if (selector == kLongPressed) jxStikerPageCCellStikerLongPressedWithInfo(info);
}

// The outer dictionary describes the page within the keyboard, and its FWTableUserInfo describes
// the key within that page. Without the inner one nothing happens; an item that is neither an
// emoji nor the delete key reports nothing.
void JXCustomKeyboardCViewController::jxStikerPageCCellStikerPressedWithInfo(const fnd::Value& info) {
  const fnd::Dictionary* outer = info.dictPtr();
  const fnd::Dictionary* page = outer ? outer->get("FWTableUserInfo").dictPtr() : nullptr;
  if (!page) return;
  auto item = page->get("FWTableCellItem").objectAs<QVBaseCollectionCellItem>();
  if (auto emoji = std::dynamic_pointer_cast<JXEmojiCCellItem>(item)) {
    if (emojiPressedBlock_) emojiPressedBlock_(emoji->emoji());
  } else if (std::dynamic_pointer_cast<JXDeleteCCellItem>(item)) {
    if (deletePressedBlock_) deletePressedBlock_();
  }
  // This is the outer path, so its row is the page number and not the key's place on the page.
  if (auto path = outer->get("FWTableIndexPath").objectAs<ui::IndexPathObject>())
    WSQVUserSettings::getInstance()->setEmotionTabIndex(path->indexPath().row);
}

void JXCustomKeyboardCViewController::jxStikerPageCCellStikerLongPressedWithInfo(const fnd::Value& info) {
  const fnd::Dictionary* outer = info.dictPtr();
  const fnd::Dictionary* press = outer ? outer->get("FWTableUserInfo").dictPtr() : nullptr;
  if (!press) return;
  const auto state = static_cast<ui::GestureState>(press->get("UIGestureRecognizerState").int64Value());
  const bool outOfRange = press->get("touchPointOutOfRange").boolValue();
  const bool shouldMove = press->get("layerViewShouldMove").boolValue();
  auto cell = press->get("JXBaseStikerCCell").objectAs<ui::View>();
  auto emoji = press->get("JXBaseStikerCCellItem").objectAs<JXEmojiCCellItem>();
  // Above the key: the key's middle in the keyboard's parent.
  ui::Point position;
  if (cell) {
    const ui::Rect f = cell->frame();
    // For a key at x 100, y 50 and 40 wide, in module 0 with the keyboard's top at 264, this gives
    // x 120 + 10 = 130 and y 50 + 15 + 10 + 264 = 339.
    position = {(f.minX() + f.maxX()) / 2 + 10,
                f.minY() + 15 + (currentModuleIndex_ == 0 ? 10 : 0) + UIViewTools::top(*view())};
  }
  switch (state) {
    case ui::GestureState::Ended:
      // Types the emoji carried by this last report, which need not be the one the press began on.
      if (emojiPressedBlock_ && emoji) emojiPressedBlock_(emoji->emoji());
      if (emotionLayerView_) emotionLayerView_->removeFromSuperview();
      break;
    case ui::GestureState::Began:
      if (emoji) {
        emotionLayerView_ = std::make_shared<JXEmotionLongPressShowView>(ui::Rect{0, 0, 55, 70});
        emotionLayerView_->updateEmojiDescription(emoji->emoji(), "");
      }
      if (emotionLayerView_ && cell) {
        // Added to the keyboard's parent, not to the keyboard itself, which is why position
        // includes the keyboard's top.
        if (auto parent = view()->superview()) parent->addSubview(emotionLayerView_);
        emotionLayerView_->showAtPosition(position);
      }
      break;
    case ui::GestureState::Changed:
      if (!emotionLayerView_) break;
      emotionLayerView_->setHidden(outOfRange);
      // The popup follows the finger to another key only when the report asks for a move;
      // otherwise it keeps its place and emoji.
      if (shouldMove && cell) {
        emotionLayerView_->showAtPosition(position);
        if (emoji) emotionLayerView_->updateEmojiDescription(emoji->emoji(), "");
      }
      break;
    default: break;
  }
}

// ---- Showing and hiding ---------------------------------------------------------------------------------

bool JXCustomKeyboardCViewController::becomeFirstResponder() {
  fnd::assertMainThread();
  auto v = view();
  // Sets an absolute position, which also undoes the shift left by resignFirstResponder. In a
  // parent 480 high the top becomes 264, and the frame posted below carries that value.
  if (auto parent = v->superview()) UIViewTools::setBottom(*v, parent->bounds().height());
  const bool became = QVHJBaseCollectionViewController::becomeFirstResponder();
  if (becomeFirstResponderBlock_) becomeFirstResponderBlock_(*this);
  fnd::Dictionary info;
  info.set(ui::kKeyboardAnimationDurationUserInfoKey, fnd::Value(0.02));
  const ui::Rect frame = v->frame();
  // A frame in the user info is its four numbers, as the system keyboard posts it.
  info.set(ui::kKeyboardFrameEndUserInfoKey,
           fnd::Value(fnd::Array{fnd::Value(frame.origin.x), fnd::Value(frame.origin.y), fnd::Value(frame.size.width),
                                 fnd::Value(frame.size.height)}));
  // Here the key holds the controller, while the will-hide notification stores a bool under the
  // same key; observers must tell the two apart.
  info.set(kUIKeyboardWithCustomVC, fnd::Value(std::static_pointer_cast<fnd::Object>(shared_from_this())));
  fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification, nullptr, std::move(info));
  return became;
}

bool JXCustomKeyboardCViewController::resignFirstResponder() {
  fnd::assertMainThread();
  const bool resigned = QVHJBaseCollectionViewController::resignFirstResponder();
  if (resignFirstResponderBlock_) resignFirstResponderBlock_(*this);
  fnd::Dictionary info;
  info.set(ui::kKeyboardAnimationDurationUserInfoKey, fnd::Value(0.25));
  info.set(kUIKeyboardWithCustomVC, fnd::Value(hasCustomNotifiicationKey_));
  fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillHideNotification, nullptr, std::move(info));
  auto v = view();
  const double drop = v->superview() ? v->superview()->bounds().height() : 0;
  std::weak_ptr<ui::View> weak = v;
  ui::View::animate(0.25, [weak, drop] {
    // Moves down by the parent's whole height, so the view ends below it wherever it stood: from
    // top 264 in a parent 480 high to 744. The weak pointer keeps the animation from prolonging
    // the view's life.
    if (auto moved = weak.lock()) UIViewTools::setTop(*moved, UIViewTools::top(*moved) + drop);
  });
  return resigned;
}

RUXI_RESET_HOOK(JXCustomKeyboardCViewController, 0) { JXCustomKeyboardCViewController::resetForTesting(); }
