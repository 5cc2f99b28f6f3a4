// The share sheet's rows as collection views of their entries: each entry is
// a collection item naming its cell (RXShareCollectionViewCell,
// RXOperationCollectionViewCell), laid out in the row as the sheet places
// them and drawn (icons by pixels); a tap on a cell is the person's choice
// (a share target closes the sheet and goes to the delegate with its type
// and the item; the cache entry keeps it open and shows the new state), and
// the cache entry's control follows only its own post's download.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/Share/RXOperationCollectionViewCell.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/Controllers/Share/RXShareCollectionViewCell.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Drives a real share sheet through a test host and checks what it shows and reports. The fixture
// parses one post and opens a screen; show() wraps the post in an item, puts the sheet over the
// navigation controller's view and lets animations finish. The tests then read rows, cells and
// rendered pixels, and tap cells. Each choice lands in one of the delegate's two lists as a type
// and origin pair, so count, order and object identity can be checked. Download progress is
// simulated by posting notifications, with no download running.
class Chooser : public RXShareActivityViewDelegate {
 public:
  void rxShareActivityViewShareItemPressWithType(unsigned long type, const fnd::ObjectRef& origin) override {
    shares.emplace_back(type, origin);
  }
  void rxShareActivityViewOperationItemPressWithType(unsigned long type, const fnd::ObjectRef& origin) override {
    operations.emplace_back(type, origin);
  }
  std::vector<std::pair<unsigned long, fnd::ObjectRef>> shares;
  std::vector<std::pair<unsigned long, fnd::ObjectRef>> operations;
};

class SheetScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(SheetScreen, QVRXBaseViewController)
};

class RXShareActivityViewTest : public testsupport::ScreenTest {
 protected:
  RXShareActivityViewTest() {
    // The id p7 decides which notifications concern this post. The tests also compare this very
    // object by pointer with the origin the delegate receives.
    post = QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(
        R"({"id":"p7","author":{"id":"a1","name":"作者"},"audio":{"url":"http://127.0.0.1:9/p7.mp3","length":30}})"));
    // A screen has to be open before show(), which takes the navigation controller's view as the
    // sheet's parent.
    host.open<SheetScreen>();
  }
  // The operations argument is a bit mask, one bit for each entry: 0x1 | 0x2 | 0x10 gives three
  // cells.
  std::shared_ptr<RXShareActivityView> show(unsigned long activityType, unsigned long operations = 0) {
    auto item = std::make_shared<RXShareActivityViewItem>(post);
    item->setActivityType(activityType);
    item->setOperationType(operations);
    auto sheet = std::make_shared<RXShareActivityView>(item, chooser);
    sheet->showInView(*host.navigationController()->view());
    // Frames and pixels are read straight after show() returns, so the opening must have come to
    // rest here.
    host.finishAnimations();
    return sheet;
  }
  // The null target asks for window coordinates, which is where the rendered picture's pixels are
  // looked up.
  static ui::Rect inWindow(const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); }
  static void notify(const char* name, const char* id) {
    // The record gets an id and nothing else, so a reaction to it can depend only on that id and
    // the notification's name.
    auto record = std::make_shared<CachedPost>(CachedPost::entityDescription());
    record->setQvId(fnd::Value(id));
    fnd::Dictionary info;
    // The record travels under a key equal to the notification's own name, so one argument serves
    // for both.
    info.set(name, fnd::Value(std::static_pointer_cast<fnd::Object>(record)));
    fnd::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
  }

  std::shared_ptr<QVPostItem> post;
  std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();
};

}  // namespace

TEST_F(RXShareActivityViewTest, ShareTargetsAreCollectionCellsOfTheirItems) {
  // The operation bit 0x2 is set although the activity type is 0, which shows that the type
  // decides the row: the operation row stays absent.
  auto sheet = show(0, 0x2);
  auto row = sheet->shareCollectionView();
  ASSERT_TRUE(row);
  EXPECT_EQ(sheet->rowView(), row);
  EXPECT_FALSE(sheet->operationCollectionView()) << "a share sheet shows no operations";
  EXPECT_EQ(row->tag(), RXShareActivityView::kShareRowTag);
  EXPECT_EQ(row->dataSource() != nullptr, true);
  EXPECT_EQ(row->numberOfItemsInSection(0), 5);

  const auto& entries = sheet->shareItem()->shareCCCellItems();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0]->cellClass(), "RXShareCollectionViewCell");
  EXPECT_EQ(entries[0]->cellIdentifier(), "RXShareCollectionViewCellItem");

  // This is the order on screen, not the order of the types: type 0 stands third, so the tap on
  // cells[2] below must report 0.
  const std::vector<std::pair<unsigned long, std::string>> expected = {
      {1, "微信好友"}, {2, "微信朋友圈"}, {0, "新浪微博"}, {3, "QQ好友"}, {4, "复制链接"}};
  auto picture = host.render();
  picture.write("share-sheet");
  auto cells = sheet->entryCells();
  ASSERT_EQ(cells.size(), 5u);
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(expected[i].second);
    EXPECT_EQ(entries[i]->type(), expected[i].first);
    auto cell = std::dynamic_pointer_cast<RXShareCollectionViewCell>(cells[i]);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->superview(), row) << "a cell of the row's collection view";
    // Cells are 60 points wide and start 70 apart, leaving gaps of 10. Cell 2 starts at 10 + 140 =
    // 150, and the last one runs from 290 to 350.
    EXPECT_EQ(cell->frame(), (ui::Rect{10 + 70.0 * static_cast<double>(i), 0, 60, 85}));
    EXPECT_EQ(cell->iconImageView()->frame(), (ui::Rect{3, 0, 54, 54}));
    EXPECT_EQ(cell->titleLabel()->text(), expected[i].second);
    EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().y(), 64);
    // The count is a lower bound, so the artwork may change but a blank or grey tile fails.
    EXPECT_GT(picture.countWhere(inWindow(*cell->iconImageView()),
                                 [](uint32_t c) { return testsupport::pixels::isColourful(c); }),
              1000u)
        << "the target's tile";
    // Text is found as pixels with a red value below 150, so a title that has its string but is
    // not drawn still fails.
    EXPECT_GT(
        picture.countWhere(inWindow(*cell->titleLabel()), [](uint32_t c) { return testsupport::pixels::red(c) < 150; }),
        20u)
        << "its title";
  }

  // A tap on 新浪微博 closes the sheet, then tells the delegate type 0 with the post.
  host.driver().tapView(*cells[2]);
  // The delegate hears of a share choice after the sheet has closed, so the closing must run out
  // before the list is read.
  host.finishAnimations();
  ASSERT_EQ(chooser->shares.size(), 1u);
  EXPECT_EQ(chooser->shares[0].first, 0u);
  EXPECT_EQ(chooser->shares[0].second, post);
  EXPECT_FALSE(sheet->superview()) << "closed";
  EXPECT_TRUE(chooser->operations.empty());
}

TEST_F(RXShareActivityViewTest, OperationCellsShowTheirEntriesAndTheCacheEntryFollowsItsPost) {
  auto sheet = show(1, 0x1 | 0x2 | 0x10);
  auto row = sheet->operationCollectionView();
  ASSERT_TRUE(row);
  EXPECT_FALSE(sheet->shareCollectionView());
  EXPECT_FALSE(sheet->shareTitleLabel());
  EXPECT_EQ(row->tag(), RXShareActivityView::kOperationRowTag);
  const auto& entries = sheet->shareItem()->opreationCCCellItems();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->cellClass(), "RXOperationCollectionViewCell");
  EXPECT_EQ(entries[0]->rawObject().objectAs<QVPostItem>(), post) << "the cache entry carries the post";
  EXPECT_FALSE(entries[1]->rawObject().objectAs<QVPostItem>()) << "the gift entry carries no post";

  auto cells = sheet->entryCells();
  ASSERT_EQ(cells.size(), 3u);
  auto cache = std::dynamic_pointer_cast<RXOperationCollectionViewCell>(cells[0]);
  auto gift = std::dynamic_pointer_cast<RXOperationCollectionViewCell>(cells[1]);
  ASSERT_TRUE(cache && gift);
  // Three entries are centred 10 points apart.
  EXPECT_DOUBLE_EQ(cache->frame().x(), (375 - 180 - 20) / 2.0);
  // Three cells of 60 and two gaps of 10 take 200 of the 375 points, leaving 87.5 on each side;
  // the second cell therefore starts at 157.5.
  EXPECT_DOUBLE_EQ(gift->frame().x(), (375 - 180 - 20) / 2.0 + 70);
  EXPECT_EQ(gift->cellItem(), entries[1]);
  EXPECT_EQ(gift->titleLabel()->text(), "送礼物");
  EXPECT_DOUBLE_EQ(gift->iconImageView()->center().y, 25);
  EXPECT_DOUBLE_EQ(gift->titleLabel()->center().y, 60);
  EXPECT_TRUE(gift->postDownloadAnimationView()->isHidden());
  // The cache entry shows the post's download control instead of its icon and title.
  EXPECT_TRUE(cache->iconImageView()->isHidden());
  EXPECT_TRUE(cache->titleLabel()->isHidden());
  // The sheet hands out the cache cell's own control, not a second one, so both paths see the same
  // state.
  ASSERT_EQ(sheet->downloadView(), cache->postDownloadAnimationView());
  EXPECT_FALSE(cache->postDownloadAnimationView()->isHidden());
  // The starting state is read rather than assumed, so the check for no change holds whatever
  // state the post begins in.
  const unsigned long initial = cache->postDownloadAnimationView()->downloadState();
  auto picture = host.render();
  picture.write("operations-sheet");
  EXPECT_GT(picture.countWhere(inWindow(*gift->iconImageView()),
                               [](uint32_t c) { return testsupport::pixels::isColourful(c); }),
            100u)
      << "the gift's icon";

  // Another post's progress and its own post's error change nothing; its own progress and finish do.
  notify(kQVCachedFileDownloading, "p8");
  notify(kQVCachedFileDownloadError, "p7");
  EXPECT_EQ(cache->postDownloadAnimationView()->downloadState(), initial);
  // Only the id differs from the first notification, which had no effect, so this pair proves the
  // match on the post's id.
  notify(kQVCachedFileDownloading, "p7");
  EXPECT_EQ(cache->postDownloadAnimationView()->downloadState(), QVPostDownloadAnimationView::kStateDownloading);
  notify(kQVCachedFileDownloadFinish, "p7");
  EXPECT_EQ(cache->postDownloadAnimationView()->downloadState(), QVPostDownloadAnimationView::kStateCached);

  // Tapping the cache entry keeps the sheet up and tells the delegate; the gift closes it.
  host.driver().tapView(*cache);
  host.finishAnimations();
  ASSERT_EQ(chooser->operations.size(), 1u);
  EXPECT_EQ(chooser->operations[0].first, 0x1u);
  EXPECT_TRUE(sheet->superview()) << "the cache entry keeps the sheet";
  EXPECT_TRUE(sheet->downloadView()) << "the reloaded row still shows the control";
  // The first tap reloaded the row, so the gift cell is fetched anew instead of using the pointer
  // taken before.
  host.driver().tapView(*sheet->entryCells()[1]);
  host.finishAnimations();
  // The list keeps growing across taps: entry 0 is the cache choice and entry 1 the gift.
  ASSERT_EQ(chooser->operations.size(), 2u);
  EXPECT_EQ(chooser->operations[1].first, 0x2u);
  // The gift entry itself carries no post, yet the delegate still gets the sheet's post as origin.
  EXPECT_EQ(chooser->operations[1].second, post);
  EXPECT_FALSE(sheet->superview());
}
