/*
 * Checks a table view's row geometry, cell reuse, batch updates, selection, deletion, row moves
 * and pull to refresh against a scripted model. The model is data source and delegate at once and
 * logs the calls it gets, so a test can tell which rows were asked for and in what order. For
 * inserts and deletes the model changes first and the table is told afterwards, because the table
 * compares its new row counts with what it was told. Cells follow a changed offset at the next
 * layout, so tests settle, lay out or advance frames before they look at cells. A shared check
 * then compares the cells on screen with the geometry and the model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/TableRowGeometry.h"
#include "Platform/UI/TableView.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class TableViewTest : public uitest::UITest {};

// A model of sections of string rows that records every call the table makes.
class TableModel : public TableViewDataSource, public TableViewDelegate {
 public:
  // sections[s][r] is the text of row r in section s. The text stays with the row when others are
  // inserted, deleted or moved, so it serves as the row's identity in the tests.
  std::vector<std::vector<std::string>> sections;
  std::vector<std::string> calls;        // "cell 0.3", "display 0.3", "end 0.3", "select 0.3", ...
  std::vector<IndexPath> cellRequests;   // cellForRow, in order
  std::vector<IndexPath> displays;       // willDisplay, in order
  // Counts only cells built because the reuse queue had none to give; the limits the tests put on
  // it are what show that reuse works.
  std::map<std::string, int> cellsMade;  // per identifier
  std::vector<std::pair<TableViewCellEditingStyle, IndexPath>> commits;
  // Rows that refuse the highlight. A tap on such a row does not select it either.
  std::set<IndexPath> noHighlight;
  std::set<IndexPath> notEditable;
  // Rows without an entry answer -1 to the height question, and the table then uses its standard
  // 44 points. An entry of 0 is a real height: the row exists but takes no space.
  std::map<IndexPath, double> heights;
  std::string deleteTitle;
  bool commitDeletes = true;  // the commit deletes the row from the model and the table
  bool movable = true;

  // Builds sections of equal length with texts of the form "section:row": rows(5, 3) runs from
  // "0:0" to "2:4". The log keys use a dot instead, as in "2.4".
  static std::shared_ptr<TableModel> rows(long n, long sectionCount = 1) {
    auto m = std::make_shared<TableModel>();
    m->sections.resize(static_cast<size_t>(sectionCount));
    for (long s = 0; s < sectionCount; ++s)
      for (long r = 0; r < n; ++r)
        m->sections[static_cast<size_t>(s)].push_back(std::to_string(s) + ":" + std::to_string(r));
    return m;
  }
  static std::string key(const IndexPath& p) { return std::to_string(p.section) + "." + std::to_string(p.row); }

  long numberOfSectionsInTableView(TableView&) override { return static_cast<long>(sections.size()); }
  long tableViewNumberOfRowsInSection(TableView&, long s) override {
    return static_cast<long>(sections[static_cast<size_t>(s)].size());
  }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    cellRequests.push_back(p);
    calls.push_back("cell " + key(p));
    // Odd and even rows use different identifiers, so the table has to keep two reuse queues apart
    // and hand back a cell from the right one.
    std::string id = p.row % 2 ? "odd" : "even";
    auto cell = t.dequeueReusableCellWithIdentifier(id);
    if (!cell) {
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
      ++cellsMade[id];
    }
    // Set for new and reused cells alike, since a dequeued cell still shows the row it had before.
    cell->textLabel()->setText(sections[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)]);
    return cell;
  }
  // Only models with several sections name their headers. In a single-section table without a
  // header view, row r therefore starts at 44 * r, which the tap positions in the tests rely on.
  std::string tableViewTitleForHeaderInSection(TableView&, long s) override {
    return sections.size() > 1 ? "Section " + std::to_string(s) : "";
  }
  double tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto it = heights.find(p);
    return it == heights.end() ? -1 : it->second;
  }
  void tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell& cell, const IndexPath& p) override {
    displays.push_back(p);
    calls.push_back("display " + key(p));
  }
  void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath& p) override {
    calls.push_back("end " + key(p));
  }
  bool tableViewShouldHighlightRowAtIndexPath(TableView&, const IndexPath& p) override { return !noHighlight.count(p); }
  void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
    calls.push_back("select " + key(p));
  }
  void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
    calls.push_back("deselect " + key(p));
  }
  bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& p) override { return !notEditable.count(p); }
  bool tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath&) override { return movable; }
  void tableViewMoveRowAtIndexPathToIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override {
    auto& src = sections[static_cast<size_t>(from.section)];
    // The text is copied before the erase destroys it. The target index counts in the list after
    // the removal: moving row 1 to row 4 turns 0:0, 0:1, 0:2, 0:3, 0:4 into 0:0, 0:2, 0:3, 0:4,
    // 0:1. Source and target may be the same section.
    std::string v = src[static_cast<size_t>(from.row)];
    src.erase(src.begin() + from.row);
    auto& dst = sections[static_cast<size_t>(to.section)];
    dst.insert(dst.begin() + to.row, v);
  }
  std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) override {
    return deleteTitle;
  }
  bool implementsCommitEditingStyle() const override { return true; }
  void tableViewCommitEditingStyleForRowAtIndexPath(TableView& t, TableViewCellEditingStyle style,
                                                    const IndexPath& p) override {
    commits.emplace_back(style, p);
    if (!commitDeletes) return;
    auto& sec = sections[static_cast<size_t>(p.section)];
    // The row leaves the model before the table hears of it. In the other order the table would
    // still find the old count and the numbers would not match the deletion.
    sec.erase(sec.begin() + p.row);
    t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
  }
};

std::shared_ptr<TableView> makeTable(uitest::UITest& test, const std::shared_ptr<TableModel>& model,
                                     TableViewStyle style = TableViewStyle::Plain) {
  // The table is returned without a superview, so a test can still set insets, an offset or a
  // header view before the first layout.
  auto table = std::make_shared<TableView>(Rect{0, 0, 320, 480}, style);
  table->setDataSource(model);
  table->setDelegate(model);
  return table;
}

// Every shown cell sits at its row's rectangle and shows its row's text.
void expectConsistent(TableView& table, TableModel& model) {
  auto paths = table.indexPathsForVisibleRows();
  // Computed from the geometry, while the list above comes from the table's record of what it
  // shows. A cell left behind or missed after a scroll makes the two differ.
  auto expected = table.indexPathsForRowsInRect(table.bounds());
  EXPECT_EQ(paths, expected);
  for (const IndexPath& p : paths) {
    auto cell = table.cellForRowAtIndexPath(p);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(cell) << p.description();
    EXPECT_EQ(cell->superviewPtr(), &table);
    EXPECT_EQ(cell->frame(), table.rectForRowAtIndexPath(p)) << p.description();
    EXPECT_EQ(cell->textLabel()->text(), model.sections[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)])
        << p.description();
    // The lookup from cell to row must agree with the one from row to cell.
    EXPECT_EQ(table.indexPathForCell(*cell), p);
  }
}

}  // namespace

TEST(TableRowGeometryTest, LookupsMatchALinearWalkOnRandomTables) {
  // The seed is fixed, so a failing round can be repeated with the same tables.
  std::mt19937 rng(17);
  for (int round = 0; round < 40; ++round) {
    // From 0 to 4 sections, each with 0 to 29 rows, so an empty table and empty sections can come
    // up as well.
    std::vector<TableRowGeometry::SectionHeights> sections(rng() % 5);
    for (auto& s : sections) {
      s.header = rng() % 3 ? 0 : 22;
      s.footer = rng() % 4 ? 0 : 10;
      s.rows.resize(rng() % 30);
      // About one row in six gets height 0, the others 20 to 79. Such rows have a place but must
      // not be found by a lookup.
      for (double& h : s.rows) h = rng() % 6 == 0 ? 0 : 20 + static_cast<double>(rng() % 60);
    }
    double top = rng() % 2 ? 0 : 100;
    TableRowGeometry g(top, sections, 0);
    // The linear walk: every row's [top, bottom).
    struct Span {
      IndexPath p;
      double y0, y1;
    };
    std::vector<Span> spans;
    double y = top;
    for (size_t s = 0; s < sections.size(); ++s) {
      y += sections[s].header;
      for (size_t r = 0; r < sections[s].rows.size(); ++r) {
        // Two neighbours share an edge value: one row's y1 is the next row's y0 when no header or
        // footer lies between them.
        spans.push_back({{static_cast<long>(s), static_cast<long>(r)}, y, y + sections[s].rows[r]});
        y += sections[s].rows[r];
      }
      y += sections[s].footer;
    }
    // All heights are whole numbers, so the sums are exact in a double and can be compared without
    // a tolerance.
    ASSERT_EQ(g.contentHeight(), y);
    for (int probe = 0; probe < 50; ++probe) {
      // The remainder runs from 0 to y + 39, so the probe lies between 20 above the origin and 19
      // below the content's end. The added 40 also keeps the divisor above zero for an empty
      // table.
      double a = static_cast<double>(rng() % static_cast<unsigned>(y + 40)) - 20;
      double b = a + 1 + static_cast<double>(rng() % 300);
      std::vector<IndexPath> want;
      std::optional<IndexPath> at;
      for (auto& sp : spans) {
        // Both ranges are half open: a row at [44, 88) is not part of [0, 44), but is part of [43,
        // 45). A row of zero height is left out even when its position lies inside the range.
        if (sp.y1 > sp.y0 && sp.y1 > a && sp.y0 < b) want.push_back(sp.p);
        if (sp.y1 > sp.y0 && a >= sp.y0 && a < sp.y1) at = sp.p;
      }
      EXPECT_EQ(g.rowsBetween(a, b), want) << "round " << round << " [" << a << ", " << b << ")";
      EXPECT_EQ(g.rowAtY(a), at) << "round " << round << " y " << a;
    }
    // Unlike the lookups by position, these answer for rows of zero height too, so every span is
    // checked.
    for (auto& sp : spans) {
      EXPECT_EQ(g.rowTop(sp.p), sp.y0);
      EXPECT_EQ(g.rowHeight(sp.p), sp.y1 - sp.y0);
    }
  }
}

TEST_F(TableViewTest, ScrollingAThousandRowsBuildsAScreenfulAndAsksOnlyForEnteringRows) {
  auto model = TableModel::rows(1000);
  auto table = makeTable(*this, model);
  window->addSubview(table);
  driver->settle();
  EXPECT_EQ(table->visibleCells().size(), 11u);  // 480 / 44
  std::mt19937 rng(3);
  std::set<IndexPath> shown;
  for (auto& p : table->indexPathsForVisibleRows()) shown.insert(p);
  // Steps of random size (some larger than the screen), top to bottom.
  double maxY = table->maximumContentOffset().y;
  ASSERT_EQ(maxY, 1000 * 44 - 480);
  while (table->contentOffset().y < maxY) {
    // Steps run from 1 to 700 points. One above 480 leaves no old row on screen, a small one may
    // bring in no new row at all; the limit to maxY makes the loop end exactly at the bottom.
    double step = 1 + static_cast<double>(rng() % 700);
    table->setContentOffset({0, std::min(maxY, table->contentOffset().y + step)});
    // Cleared before settling, because the table asks for cells during that layout and not when
    // the offset is set.
    model->cellRequests.clear();
    model->displays.clear();
    driver->settle();
    std::set<IndexPath> now;
    for (auto& p : table->indexPathsForVisibleRows()) now.insert(p);
    std::vector<IndexPath> entered;
    // The set is sorted by index path, so the entered rows come out top to bottom. The comparison
    // below thus checks the order of the requests as well as their number.
    for (auto& p : now)
      if (!shown.count(p)) entered.push_back(p);
    EXPECT_EQ(model->cellRequests, entered) << "offset " << table->contentOffset().y;
    EXPECT_EQ(model->displays, entered);
    shown = now;
  }
  expectConsistent(*table, *model);
  // About a screenful per identifier: the 11 or 12 rows on screen share them.
  EXPECT_LE(model->cellsMade["even"], 7);
  EXPECT_LE(model->cellsMade["odd"], 7);
  // Counted from the full call log, since cellRequests was cleared at each step and holds only the
  // last one's rows.
  EXPECT_EQ(table->cellRequestCount(),
            static_cast<size_t>(std::count_if(model->calls.begin(), model->calls.end(),
                                              [](auto& c) { return c.rfind("cell", 0) == 0; })));
}

TEST_F(TableViewTest, ADragScrollsCellsThroughTheReuseQueues) {
  auto model = TableModel::rows(1000);
  auto table = makeTable(*this, model);
  window->addSubview(table);
  driver->settle();
  // Each drag moves the finger up by 300 points and lets go at speed 0, so the table does not
  // coast on and thirty drags add up to exactly 9000.
  for (int i = 0; i < 30; ++i) driver->dragWithVelocity({160, 400}, {160, 100}, 0);
  EXPECT_EQ(table->contentOffset().y, 30 * 300);
  expectConsistent(*table, *model);
  // At most 12 rows of 44 points touch a 480-point screen at once, which leaves one spare cell for
  // both identifiers together.
  EXPECT_LE(model->cellsMade["even"] + model->cellsMade["odd"], 13);
  // Each entering row was asked and displayed exactly once per entry.
  std::map<IndexPath, int> asked, displayed;
  for (auto& p : model->cellRequests) ++asked[p];
  for (auto& p : model->displays) ++displayed[p];
  EXPECT_EQ(asked, displayed);
  // The scrolling goes one way only, so no row comes back for a second request.
  for (auto& [p, n] : asked) EXPECT_EQ(n, 1) << p.description();
}

TEST_F(TableViewTest, HeightsHeadersAndLookups) {
  auto model = TableModel::rows(5, 3);
  model->heights[{0, 1}] = 100;
  model->heights[{1, 0}] = 0;
  auto table = makeTable(*this, model);
  auto header = std::make_shared<View>(Rect{0, 0, 320, 50});
  table->setTableHeaderView(header);
  window->addSubview(table);
  driver->settle();
  // Header 50, section header 22, rows 44, 100, 44, 44, 44; next section header...
  struct Case {
    IndexPath p;
    Rect rect;
  };
  // Section 0 ends at 72 + 4 * 44 + 100 = 348, and its successor's header puts row 1.0 at 370.
  // That row has no height, so 1.1 starts at 370 too. Four rows on, at 546, comes the header of
  // section 2, which gives 568.
  const Case cases[] = {
      {{0, 0}, {0, 72, 320, 44}}, {{0, 1}, {0, 116, 320, 100}}, {{0, 4}, {0, 304, 320, 44}},
      {{1, 0}, {0, 370, 320, 0}}, {{1, 1}, {0, 370, 320, 44}},  {{2, 0}, {0, 568, 320, 44}},
  };
  for (auto& c : cases) EXPECT_EQ(table->rectForRowAtIndexPath(c.p), c.rect) << c.p.description();
  struct PointCase {
    Point p;
    std::optional<IndexPath> row;
  };
  // 10 lies in the table header, 60 and 360 in section headers, and x 400 is right of the table.
  // 215.9 is still the tall row that ends at 216. At 370 the row of zero height is passed over in
  // favour of 1.1.
  const PointCase points[] = {
      {{10, 10}, std::nullopt},       {{10, 60}, std::nullopt},  {{10, 72}, IndexPath{0, 0}},
      {{10, 215.9}, IndexPath{0, 1}}, {{10, 360}, std::nullopt}, {{10, 370}, IndexPath{1, 1}},
      {{400, 100}, std::nullopt},
  };
  for (auto& c : points) EXPECT_EQ(table->indexPathForRowAtPoint(c.p), c.row) << c.p.y;
  EXPECT_EQ(header->frame(), (Rect{0, 0, 320, 50}));
  auto h0 = std::dynamic_pointer_cast<Label>(table->headerViewForSection(0));
  ASSERT_TRUE(h0);
  EXPECT_EQ(h0->text(), "Section 0");
  // Plain headers float at the top while their section is under it.
  table->setContentOffset({0, 200});
  driver->settle();
  EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 200);
  table->setContentOffset({0, 340});
  driver->settle();
  // Floating at the top edge the header would cover 340 to 362, but its section ends at 348, so it
  // stops at 326.
  EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 348 - 22);  // pushed up by its section's end
  EXPECT_EQ(table->headerViewForSection(1)->frame().y(), 348);
  // Of the 15 rows, 13 have the standard height, one has 100 and one has 0.
  EXPECT_EQ(table->contentSize().height, 50 + 3 * 22 + 13 * 44 + 100);
}

TEST_F(TableViewTest, BatchUpdatesKeepRowsCellsAndSelectionConsistent) {
  // Deletes name rows as they were before the update, inserts name them as they are after it; the
  // two lists are not in the same numbering.
  struct Case {
    const char* name;
    std::vector<long> deletes;  // old rows
    std::vector<long> inserts;  // new rows
  };
  const Case cases[] = {
      {"delete one", {2}, {}},
      {"insert two", {}, {0, 5}},
      {"delete and insert", {1, 3, 4}, {0, 2}},
      {"insert at end of screen", {}, {10, 11, 12}},
      {"delete first rows", {0, 1, 2, 3}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = TableModel::rows(30);
    auto table = makeTable(*this, model);
    window->addSubview(table);
    driver->settle();
    // Row 6 is selected because no case deletes it, so the selection has a row to follow each
    // time.
    table->selectRowAtIndexPath(IndexPath{0, 6}, false, TableViewScrollPosition::None);
    std::map<std::string, TableViewCell*> cellOf;
    for (auto& cell : table->visibleCells()) cellOf[cell->textLabel()->text()] = cell.get();
    // The model changes, then the table hears of it.
    auto& rows = model->sections[0];
    // Deleting from the back keeps the remaining old indexes valid, and inserting in rising order
    // puts each new row at its final index. For deletes 1, 3, 4 and inserts 0, 2 the list begins
    // new 0, 0:0, new 2, 0:2, 0:5, 0:6.
    for (auto it = c.deletes.rbegin(); it != c.deletes.rend(); ++it) rows.erase(rows.begin() + *it);
    for (long i : c.inserts) rows.insert(rows.begin() + i, "new " + std::to_string(i));
    model->cellRequests.clear();
    table->beginUpdates();
    std::vector<IndexPath> del, ins;
    for (long r : c.deletes) del.push_back({0, r});
    for (long r : c.inserts) ins.push_back({0, r});
    // Inserts are reported ahead of the deletes on purpose of the check: between beginUpdates and
    // endUpdates the order of the calls must not change what the indexes mean.
    table->insertRowsAtIndexPaths(ins, TableViewRowAnimation::Fade);
    table->deleteRowsAtIndexPaths(del, TableViewRowAnimation::Fade);
    table->endUpdates();
    expectConsistent(*table, *model);
    // Kept rows keep their cells; only new or newly visible rows were asked.
    for (auto& cell : table->visibleCells()) {
      auto it = cellOf.find(cell->textLabel()->text());
      auto path = *table->indexPathForCell(*cell);
      bool asked = std::find(model->cellRequests.begin(), model->cellRequests.end(), path) != model->cellRequests.end();
      // A row that was on screen before and was not asked for again must still have the very same
      // cell object, not just an equal one.
      if (it != cellOf.end() && !asked) {
        EXPECT_EQ(it->second, cell.get());
      }
      if (it == cellOf.end()) {
        EXPECT_TRUE(asked) << path.description();
      }
    }
    // The selection follows its row.
    auto sel = table->indexPathForSelectedRow();
    ASSERT_TRUE(sel);
    // Compared by text, as the index differs by case: 5 after "delete one", 8 after "insert two".
    EXPECT_EQ(rows[static_cast<size_t>(sel->row)], "0:6");
    EXPECT_TRUE(table->cellForRowAtIndexPath(*sel)->isSelected());
    EXPECT_EQ(AnimationLog::records().back().duration, TableView::kRowAnimationDuration);
    // The window is shared by all cases, so the table has to go before the next one is added.
    table->removeFromSuperview();
  }
}

TEST_F(TableViewTest, AnUpdateWhoseCountsDoNotAddUpReloadsEverything) {
  auto model = TableModel::rows(20);
  auto table = makeTable(*this, model);
  window->addSubview(table);
  driver->settle();
  model->sections[0].erase(model->sections[0].begin());
  model->sections[0].erase(model->sections[0].begin());
  model->cellRequests.clear();
  // From 20 rows, one reported deletion should leave 19, but the model answers 18. The table takes
  // the model's count and asks for all 11 visible rows again, without waiting for a settle.
  table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::None);  // two went, one is told
  EXPECT_EQ(table->numberOfRowsInSection(0), 18);
  EXPECT_EQ(model->cellRequests.size(), 11u);
  expectConsistent(*table, *model);
}

TEST_F(TableViewTest, ReloadRowsAndReloadDataAskAgain) {
  auto model = TableModel::rows(20);
  auto table = makeTable(*this, model);
  window->addSubview(table);
  driver->settle();
  model->sections[0][3] = "changed";
  model->calls.clear();
  // Row 15 starts at 660, below the 480-point screen, so it causes no calls. For row 3 the old
  // cell is ended before the new one is requested.
  table->reloadRowsAtIndexPaths({{0, 3}, {0, 15}}, TableViewRowAnimation::None);
  EXPECT_EQ(model->calls, (std::vector<std::string>{"end 0.3", "cell 0.3", "display 0.3"}));
  expectConsistent(*table, *model);
  model->calls.clear();
  model->cellRequests.clear();
  table->reloadData();
  EXPECT_TRUE(model->calls.empty());  // only marked
  // The reload happens in this layout: 11 rows are requested, and each of the 11 old cells gets
  // its end call.
  driver->settle();
  EXPECT_EQ(model->cellRequests.size(), 11u);
  EXPECT_EQ(std::count_if(model->calls.begin(), model->calls.end(), [](auto& s) { return s.rfind("end", 0) == 0; }),
            11);
}

TEST_F(TableViewTest, TapsHighlightSelectAndDeselect) {
  auto model = TableModel::rows(20);
  model->noHighlight.insert({0, 5});
  auto table = makeTable(*this, model);
  window->addSubview(table);
  driver->settle();
  // 98 lies in row 2, which covers 88 to 132. The finger is held down so that the highlight can be
  // seen before the touch becomes a selection.
  driver->touchDown({100, 44 * 2 + 10});
  fnd::RunLoop::main().runFor(0.2);  // past the content-touch delay
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  driver->touchUp({100, 44 * 2 + 10});
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  driver->tap({100, 44 * 3 + 10});
  driver->tap({100, 44 * 5 + 10});  // may not highlight: not selected
  EXPECT_EQ(model->calls.back(), "select 0.3");
  // The old row is deselected before the new one is selected. The tap on row 5 adds nothing and
  // leaves row 3 selected.
  EXPECT_EQ(std::vector<std::string>(model->calls.end() - 3, model->calls.end()),
            (std::vector<std::string>{"select 0.2", "deselect 0.2", "select 0.3"}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
  table->deselectRowAtIndexPath({0, 3}, true);
  EXPECT_FALSE(table->indexPathForSelectedRow());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
  // A drag selects nothing.
  model->calls.clear();
  driver->dragWithVelocity({100, 300}, {100, 200}, 0);
  EXPECT_TRUE(model->calls.empty() || model->calls.back().rfind("select", 0) != 0);
}

TEST_F(TableViewTest, ScrollToRowPositions) {
  auto model = TableModel::rows(100);
  auto table = makeTable(*this, model);
  // The inset covers the top 64 points, so the table rests at offset -64 and a row counts as fully
  // visible only below that strip.
  table->setContentInset({64, 0, 0, 0});
  window->addSubview(table);
  driver->settle();
  struct Case {
    IndexPath row;
    TableViewScrollPosition pos;
    double start;
    double offset;
  };
  // Top puts row 50 at 2200 - 64 = 2136, Bottom puts its lower edge at 2244 - 480 = 1764. From
  // 2136 the clear area is 2200 to 2616, so row 52 at 2288 needs no move. Row 99 at the top would
  // need 4292, beyond the last offset of 3920; row 0 at the bottom would need -436, before the
  // first of -64.
  const Case cases[] = {
      {{0, 50}, TableViewScrollPosition::Top, -64, 50 * 44 - 64},
      {{0, 50}, TableViewScrollPosition::Bottom, -64, 51 * 44 - 480},
      {{0, 50}, TableViewScrollPosition::None, -64, 51 * 44 - 480},          // least movement: to the bottom edge
      {{0, 50}, TableViewScrollPosition::None, 3000, 50 * 44 - 64},          // from below: to the top edge
      {{0, 52}, TableViewScrollPosition::None, 50 * 44 - 64, 50 * 44 - 64},  // already visible
      {{0, 99}, TableViewScrollPosition::Top, 0, 100 * 44 - 480},            // clamped to the end
      {{0, 0}, TableViewScrollPosition::Bottom, 500, -64},                   // clamped to the top
  };
  for (auto& c : cases) {
    table->setContentOffset({0, c.start});
    table->scrollToRowAtIndexPath(c.row, c.pos, false);
    EXPECT_EQ(table->contentOffset().y, c.offset) << c.row.description() << " pos " << static_cast<int>(c.pos);
  }
  table->setContentOffset({0, -64});
  table->scrollToRowAtIndexPath({0, 60}, TableViewScrollPosition::Top, true);
  driver->advanceFrames(30);
  EXPECT_EQ(table->contentOffset().y, 60 * 44 - 64);
  expectConsistent(*table, *model);
}

TEST_F(TableViewTest, SwipeToDeleteCommitsTheSwipedRow) {
  // A null shown title stands for a row where the swipe must bring up no button.
  struct Case {
    const char* title;
    long row;
    bool editable;
    const char* shown;
  };
  const Case cases[] = {
      {"", 3, true, "Delete"},
      {"删除", 6, true, "删除"},
      {"", 2, false, nullptr},
  };
  for (auto& c : cases) {
    auto model = TableModel::rows(40);
    model->deleteTitle = c.title;
    if (!c.editable) model->notEditable.insert({0, c.row});
    auto table = makeTable(*this, model);
    window->addSubview(table);
    // With an offset, content and window positions differ, so the swipe point has to be converted:
    // the middle of row 3 is 154 in the content and 54 in the window.
    table->setContentOffset({0, 100});
    driver->settle();
    Rect r = table->rectForRowAtIndexPath({0, c.row});
    Point at = table->convertPointToView({250, r.midY()}, nullptr);
    driver->swipe(at, -100);
    if (!c.shown) {
      EXPECT_FALSE(table->rowShowingDeleteConfirmation());
      table->removeFromSuperview();
      continue;
    }
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, c.row}));
    auto cell = table->cellForRowAtIndexPath({0, c.row});
    auto button = cell->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), c.shown);
    // The swipe only uncovers the button; the commit waits for the tap on it.
    EXPECT_TRUE(model->commits.empty());
    // Read before the commit, because the following row moves up into the deleted one's index.
    std::string next = model->sections[0][static_cast<size_t>(c.row) + 1];
    driver->tapView(*button);
    ASSERT_EQ(model->commits.size(), 1u);
    EXPECT_EQ(model->commits[0].first, TableViewCellEditingStyle::Delete);
    EXPECT_EQ(model->commits[0].second, (IndexPath{0, c.row}));
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    EXPECT_EQ(table->numberOfRowsInSection(0), 39);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, c.row})->textLabel()->text(), next);
    expectConsistent(*table, *model);
    table->removeFromSuperview();
  }
}

TEST_F(TableViewTest, ATapElsewhereHidesTheConfirmationWithoutSelecting) {
  auto model = TableModel::rows(20);
  auto table = makeTable(*this, model);
  window->addSubview(table);
  driver->settle();
  driver->swipe({250, 44 + 22}, -100);
  ASSERT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 1}));
  model->calls.clear();
  // 186 lies in row 4, which has no part in the confirmation. The tap is used up by hiding the
  // button, so the log stays empty and no row is selected.
  driver->tap({100, 44 * 4 + 10});
  EXPECT_FALSE(table->rowShowingDeleteConfirmation());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->deleteConfirmationButton());
  EXPECT_TRUE(model->calls.empty());
  EXPECT_TRUE(model->commits.empty());
}

TEST_F(TableViewTest, EditingModeDeletesThroughTheDeleteControl) {
  auto model = TableModel::rows(20);
  model->notEditable.insert({0, 0});
  auto table = makeTable(*this, model);
  window->addSubview(table);
  driver->settle();
  table->setEditing(true, true);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->editingStyle(), TableViewCellEditingStyle::None);
  auto cell = table->cellForRowAtIndexPath({0, 2});
  EXPECT_TRUE(cell->isEditing());
  // The indent is animated, so the content view has its final position only after settling.
  driver->settle();
  EXPECT_EQ(cell->contentView()->frame().x(), TableViewCell::kEditingIndent);
  // Rows entering while editing are editing too.
  table->setContentOffset({0, 400});
  driver->settle();
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 15})->isEditing());
  table->setContentOffset({0, 0});
  driver->settle();
  // x 20 is in the strip the indent opened at the left, and 110 is the middle of row 2.
  driver->tap({20, 44 * 2 + 22});  // the delete control
  ASSERT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 2}));
  // The cell is looked up again: scrolling away and back may have given row 2 another one than the
  // cell held above.
  driver->tapView(*table->cellForRowAtIndexPath({0, 2})->deleteConfirmationButton());
  ASSERT_EQ(model->commits.size(), 1u);
  EXPECT_EQ(model->commits[0].second, (IndexPath{0, 2}));
  // The row that cannot be edited shows no control and takes no deletion.
  driver->tap({20, 22});
  EXPECT_FALSE(table->rowShowingDeleteConfirmation());
  table->setEditing(false, false);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isEditing());
  expectConsistent(*table, *model);
}

TEST_F(TableViewTest, MovingARowTellsTheDataSourceAndKeepsCells) {
  auto model = TableModel::rows(10, 2);
  auto table = makeTable(*this, model);
  window->addSubview(table);
  driver->settle();
  auto moving = table->cellForRowAtIndexPath({0, 1});
  model->cellRequests.clear();
  // The table passes the move on to the data source itself, so the model is not edited by the test
  // as it is for inserts and deletes.
  ASSERT_TRUE(table->moveRowAtIndexPath({0, 1}, {0, 4}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), moving);
  // Both positions are on screen, so the move brings in no row that would need a cell.
  EXPECT_TRUE(model->cellRequests.empty());
  expectConsistent(*table, *model);
  ASSERT_TRUE(table->moveRowAtIndexPath({0, 0}, {1, 0}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 9);
  EXPECT_EQ(table->numberOfRowsInSection(1), 11);
  expectConsistent(*table, *model);
  model->movable = false;
  EXPECT_FALSE(table->moveRowAtIndexPath({0, 0}, {0, 2}));
}

TEST_F(TableViewTest, CellStylesLayOutTheirParts) {
  struct Case {
    TableViewCellStyle style;
    TableViewCellAccessoryType accessory;
    Rect content, text, detail;
  };
  // Fixed metrics: Latin 0.5 em; 17 pt "Detail" = 51 wide.
  const Case cases[] = {
      {TableViewCellStyle::Default, TableViewCellAccessoryType::None, {0, 0, 320, 44}, {15, 0, 290, 44}, {}},
      {TableViewCellStyle::Default,
       TableViewCellAccessoryType::DisclosureIndicator,
       {0, 0, 287, 44},
       {15, 0, 257, 44},
       {}},
      {TableViewCellStyle::Value1,
       TableViewCellAccessoryType::None,
       {0, 0, 320, 44},
       {15, 0, 233, 44},
       {254, 0, 51, 44}},
  };
  for (auto& c : cases) {
    auto cell = std::make_shared<TableViewCell>(c.style, "x");
    cell->setFrame({0, 0, 320, 44});
    cell->textLabel()->setText("Title");
    if (auto d = cell->detailTextLabel()) d->setText("Detail");
    cell->setAccessoryType(c.accessory);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->frame(), c.content);
    EXPECT_EQ(cell->textLabel()->frame(), c.text);
    if (cell->detailTextLabel()) {
      EXPECT_EQ(cell->detailTextLabel()->frame(), c.detail);
    }
  }
  EXPECT_FALSE(std::make_shared<TableViewCell>()->detailTextLabel());
  // Selection shows the selected background unless the style is None.
  auto cell = std::make_shared<TableViewCell>();
  cell->setSelected(true, false);
  EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setHighlighted(true, false);
  // The cell is still selected from above and now highlighted too; the style None overrides both.
  EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
  cell->prepareForReuse();
  EXPECT_FALSE(cell->isSelected());
}

TEST_F(TableViewTest, RefreshControlPullBeginsRefreshingOnce) {
  auto model = TableModel::rows(30);
  auto table = makeTable(*this, model);
  table->setContentInset({64, 0, 0, 0});
  table->setContentOffset({0, -64});
  auto refresh = std::make_shared<RefreshControl>();
  int changes = 0;
  refresh->addTarget(
      nullptr, "refresh", [&](const fnd::ObjectRef&) { ++changes; }, ControlEvent::ValueChanged);
  table->addSubview(refresh);
  // Behind the cells, so that rows cover the control when they overlap it.
  table->sendSubviewToBack(refresh);
  window->addSubview(table);
  driver->settle();
  // It sits in the 60 points above the content's origin and is outside the rows until the table is
  // pulled down.
  EXPECT_EQ(refresh->frame(), (Rect{0, -60, 320, 60}));
  // A short pull does nothing.
  driver->pullDown(*table, 100);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(refresh->isRefreshing());
  EXPECT_EQ(table->contentOffset().y, -64);
  driver->pullDown(*table, 300);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(refresh->isRefreshing());
  // While refreshing, the control's 60 points are added to the inset of 64, which keeps it in
  // view. Ending the refresh takes them off again.
  EXPECT_EQ(table->contentInset().top, 124);
  EXPECT_EQ(table->contentOffset().y, -124);  // resting under the spinner
  driver->pullDown(*table, 300);              // no second value change while refreshing
  EXPECT_EQ(changes, 1);
  refresh->endRefreshing();
  EXPECT_FALSE(refresh->isRefreshing());
  EXPECT_EQ(table->contentInset().top, 64);
  EXPECT_EQ(table->contentOffset().y, -64);
  EXPECT_EQ(AnimationLog::records().back().duration, RefreshControl::kEndDuration);
  // By code: no value change.
  refresh->beginRefreshing();
  EXPECT_TRUE(refresh->isRefreshing());
  EXPECT_EQ(changes, 1);
  // The first subview is the one at the back; the control keeps that place although cells were
  // added after it.
  EXPECT_EQ(table->subviews().front(), refresh);
}

// A scroll places the cells still in view again; a cell whose look did not
// change is not marked to be drawn again (the frame moves its pixels).
TEST_F(TableViewTest, AScrollLeavesCellsInViewUnmarked) {
  auto model = TableModel::rows(40);
  auto table = makeTable(*this, model);
  window->addSubview(table);
  table->layoutIfNeeded();
  // The first layout marked the cells, so the marks are cleared to leave only what the scroll
  // adds.
  for (auto& cell : table->visibleCells()) cell->clearNeedsDisplay();
  // forRow takes the row first, while the braces used in the other tests give the section first:
  // this is row 5 of section 0.
  auto kept = table->cellForRowAtIndexPath(IndexPath::forRow(5, 0));
  ASSERT_TRUE(kept);
  // Row 5 covers 220 to 264 and stays on screen when the content moves by 30, so its cell must be
  // kept.
  table->setContentOffset({0, 30});
  table->layoutIfNeeded();
  ASSERT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(5, 0)), kept);
  EXPECT_FALSE(kept->needsDisplay());
  // A change of the separators is drawn.
  table->setSeparatorColor(Color::rgb(1, 0, 0, 1));
  table->layoutIfNeeded();
  EXPECT_TRUE(kept->needsDisplay());
}
