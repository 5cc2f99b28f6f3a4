// The first family's typed rows: a screen adds rows showing objects and reads
// them back typed, through the same forgiving operations as the second
// family's row list, on the very array its table reads.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableRows.h"
#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

class TypedRowsTest : public ListsTest {};

class TypedRowsPostCellItem : public FWTableCellItem {
 public:
  RUXI_CLASS(TypedRowsPostCellItem, FWTableCellItem)
};

std::shared_ptr<QVPostItem> typedRowsPost(const std::string& id) {
  auto post = std::make_shared<QVPostItem>();
  post->setQvId(id);
  return post;
}

}  // namespace

TEST_F(TypedRowsTest, RowsShowObjectsAndReadThemBackTyped) {
  FWTableRows rows(std::make_shared<fnd::Array>());
  auto p1 = typedRowsPost("p1");
  auto p2 = typedRowsPost("p2");
  auto first = rows.addCellItemWithObject<TypedRowsPostCellItem>(p1);
  rows.addCellItemWithObject<TypedRowsPostCellItem>(p2);
  rows.addCellItem(FWTableMoreCellItem::cellItem());
  ASSERT_EQ(rows.cellItemsCount(), 3u);
  EXPECT_EQ(rows.cellItemForRow(0), first);
  EXPECT_EQ(rows.cellItemForRow(0)->as<QVPostItem>(), p1);
  EXPECT_EQ(rows.cellItemForRow(1)->as<QVRawItem>(), p2) << "a base class of what the row shows";
  EXPECT_EQ(rows.cellItemForRow(1)->as<QVPersonItem>(), nullptr) << "a row showing something else";
  EXPECT_EQ(rows.cellItemForRow(2)->as<QVPostItem>(), nullptr) << "a framework row shows nothing";
  EXPECT_EQ(rows.objectsOfClass<QVPostItem>(), (std::vector<std::shared_ptr<QVPostItem>>{p1, p2}));
  EXPECT_EQ(rows.firstCellItemForClass<TypedRowsPostCellItem>(), first);
  EXPECT_EQ(rows.lastCellItemForClass<FWTableMoreCellItem>(), rows.lastCellItem());
  std::vector<std::string> ids;
  for (const auto& row : rows)
    if (auto post = row->as<QVPostItem>()) ids.push_back(post->qvId().value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p2"}));
}

TEST_F(TypedRowsTest, OperationsAreForgivingAsTheSecondFamilysList) {
  FWTableRows rows(nullptr);  // an empty list of its own
  EXPECT_TRUE(rows.isEmpty());
  EXPECT_EQ(rows.cellItemForRow(0), nullptr);
  EXPECT_EQ(rows.cellItemForIndexPath(ui::IndexPath::forRow(-1, 0)), nullptr);
  EXPECT_EQ(rows.topCellItem(), nullptr);
  EXPECT_EQ(rows.lastCellItem(), nullptr);
  rows.addCellItem(nullptr);
  rows.removeCellItemAtIndex(3);
  EXPECT_TRUE(rows.isEmpty());

  auto a = std::make_shared<FWTableCellItem>();
  auto b = std::make_shared<FWTableCellItem>();
  auto c = std::make_shared<FWTableCellItem>();
  rows.addCellItems({a, nullptr, c});
  rows.insertCellItem(b, 1);
  rows.insertCellItem(b, 9);  // beyond the end: nothing
  rows.insertCellItem(a, 3);  // the count: appended
  ASSERT_EQ(rows.cellItemsCount(), 4u);
  EXPECT_EQ(rows.rowIndexForCellItem(b), 1u);
  EXPECT_EQ(rows.rowIndexForCellItem(std::make_shared<FWTableCellItem>()), FWTableRows::kNotFound);
  rows.removeCellItem(a);  // every occurrence
  EXPECT_EQ(rows.cellItemsCount(), 2u);
  EXPECT_EQ(rows.topCellItem(), b);
  EXPECT_FALSE(rows.containsCellItem(a));
  // An entry that is no cell item reads nil and keeps its place.
  rows.array()->push_back(fnd::Value("not a row"));
  EXPECT_EQ(rows.cellItemForRow(2), nullptr);
  EXPECT_EQ(rows.cellItemsCount(), 3u);
  rows.clear();
  EXPECT_TRUE(rows.isEmpty());
}

TEST_F(TypedRowsTest, AScreensRowsAreTheArrayItsTableShows) {
  auto screen = std::make_shared<QVListTableViewController>();
  show(screen->view());
  auto rows = screen->rows();
  for (int i = 0; i < 3; ++i) rows.addCellItemWithObject<TypedRowsPostCellItem>(typedRowsPost("p" + std::to_string(i)));
  screen->tableView()->reloadData();
  screen->tableView()->layoutIfNeeded();
  EXPECT_EQ(screen->dataSource()->size(), 3u);
  auto cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0));
  ASSERT_TRUE(cell);
  auto shown = std::dynamic_pointer_cast<FWTableViewCell>(cell);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->cellItem()->as<QVPostItem>()->qvId(), "p2");
}
