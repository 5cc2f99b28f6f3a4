// TableView: a scroll view of rows in sections, as the platform's table view
// (plain, or grouped), that builds cells only for the rows on screen.
//
// Data: the data source (weak) gives sections, rows, cells, titles and
// editing answers; the delegate (weak, also the scroll view's delegate) gives
// heights and header and footer views and hears selection and display. Every
// optional method's default says what the platform does when a receiver
// does not implement it.
//
// Reload: reloadData() only marks. The next layout (end of the run-loop turn,
// layoutIfNeeded, or any lookup below) asks the data source for the number of
// sections and rows and the delegate for every height, then places the cells:
//
// Virtualisation: the visible rows are the rows whose y ranges meet the bounds
// (the content offset and the view's size; the insets only limit the offset).
// Each layout keeps the cells of rows still visible (moved to their rows'
// frames), sends the cells of rows that left to the reuse queue of their
// reuseIdentifier (off the view; didEndDisplayingCell), and asks
// cellForRowAtIndexPath, then willDisplayCell, once for each row that entered,
// top to bottom. Scrolling marks the table for layout, so the cells follow the
// offset in the same run-loop turn. dequeueReusableCellWithIdentifier hands out
// a queued cell (after prepareForReuse) or nullptr.
//
// Headers and footers: a section's header is the delegate's view, or a label
// with the data source's title, or nothing; its height is the delegate's, or
// (automatic) sectionHeaderHeight when there is a view or title (always, in a
// grouped table), else 0. Footers likewise. In a plain table the visible
// section's header floats at the top of the inset bounds until its section
// scrolls away.
//
// Updates: reloadRowsAtIndexPaths, and insertRows / deleteRows (alone or
// between beginUpdates and endUpdates, then applied together: deletions by
// old index paths, insertions by new ones) check that the data source's new
// counts equal old - deleted + inserted per section (else the table logs the
// fault and reloads everything); kept rows keep their cells and selection
// under their new index paths. Animations other than None are recorded on the
// animation log (kRowAnimationDuration) and end on the clock.
//
// Touches: a tap on a row highlights it (shouldHighlightRowAtIndexPath) and
// selects it on lift (deselecting the previous one; didDeselect, didSelect);
// allowsSelection and, while editing, allowsSelectionDuringEditing decide.
// Editing: a left swipe on a row the data source lets edit with the Delete
// style shows the delete confirmation button (titleForDeleteConfirmation...);
// tapping it calls commitEditingStyle for that row; any other tap or a scroll
// hides it. In editing mode (setEditing) the cells show the delete control; a
// tap on it shows the confirmation button. moveRowAtIndexPath (the reorder a
// user makes) asks canMoveRow, tells the data source and moves the row.
//
// Threading: main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableRowGeometry.h"
#include "Platform/UI/TableViewCell.h"

namespace ui {

class TableView;
class RefreshControl;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewRowAnimation {
  Fade = 0,
  Right = 1,
  Left = 2,
  Top = 3,
  Bottom = 4,
  None = 5,
  Middle = 6,
  Automatic = 100
};
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource();
  virtual long numberOfSectionsInTableView(TableView& tableView) { return 1; }
  virtual long tableViewNumberOfRowsInSection(TableView& tableView, long section) = 0;
  // Must answer a cell; the table logs and uses an empty one otherwise.
  virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                        const IndexPath& path) = 0;
  // "" for none.
  virtual std::string tableViewTitleForHeaderInSection(TableView& tableView, long section) { return {}; }
  virtual std::string tableViewTitleForFooterInSection(TableView& tableView, long section) { return {}; }
  // Empty: no index at the right edge.
  virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& tableView) { return {}; }
  // Editing. Rows are editable unless the data source says no.
  virtual bool tableViewCanEditRowAtIndexPath(TableView& tableView, const IndexPath& path) { return true; }
  // Rows move only when the data source says yes.
  virtual bool tableViewCanMoveRowAtIndexPath(TableView& tableView, const IndexPath& path) { return false; }
  virtual void tableViewMoveRowAtIndexPathToIndexPath(TableView& tableView, const IndexPath& from,
                                                      const IndexPath& to) {}
  // Without it a row neither swipes to delete nor shows the delete control.
  virtual bool implementsCommitEditingStyle() const { return false; }
  virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView& tableView, TableViewCellEditingStyle style,
                                                            const IndexPath& path) {}
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  ~TableViewDelegate() override;
  // Negative: the table's rowHeight / automatic header and footer heights.
  virtual double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& path) { return -1; }
  virtual double tableViewHeightForHeaderInSection(TableView& tableView, long section) { return -1; }
  virtual double tableViewHeightForFooterInSection(TableView& tableView, long section) { return -1; }
  virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tableView, long section) { return nullptr; }
  virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tableView, long section) { return nullptr; }
  virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                         const IndexPath& path) {}
  virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                              const IndexPath& path) {}
  virtual bool tableViewShouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& path) { return true; }
  virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {}
  virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& path) {}
  // Delete for rows the data source lets edit (when it commits), else None.
  virtual std::optional<TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(TableView& tableView,
                                                                                          const IndexPath& path) {
    return std::nullopt;
  }
  // "" keeps the platform's "Delete".
  virtual std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView,
                                                                                 const IndexPath& path) {
    return {};
  }
};

class TableView : public ScrollView {
 public:
  static constexpr double kDefaultRowHeight = 44;
  static constexpr double kDefaultSectionHeaderHeight = 22;
  static constexpr double kDefaultSectionFooterHeight = 22;
  static constexpr double kRowAnimationDuration = 0.3;
  static constexpr double kIndexWidth = 15;

  explicit TableView(const Rect& frame, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<TableViewDataSource>& d);
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  // Also the scroll view's delegate.
  void setDelegate(const std::shared_ptr<TableViewDelegate>& d);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double h);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double h);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s);
  const ColorRef& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(ColorRef c);
  // Placed at the top of the content, full width, its own height.
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> v);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> v);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool a) { allowsSelectionDuringEditing_ = a; }
  // The titles the data source gave at the last reload.
  const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }

  // ---- Data -------------------------------------------------------------------------
  void reloadData();
  // Counts as the table knows them (after the last reload or update).
  long numberOfSections();
  long numberOfRowsInSection(long section);
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // How many cells wait in the reuse queue of an identifier.
  size_t reusableCellCount(const std::string& identifier) const;

  void beginUpdates();
  void endUpdates();
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  // The reorder a user makes: asks canMoveRow, tells the data source, moves the
  // row (and its cell) without asking for cells again. False when refused.
  bool moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);

  // ---- Lookups (they lay out a marked table first) -------------------------------------
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  // nullptr when the row is not visible.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
  // A point in the table's own (content) coordinates.
  std::optional<IndexPath> indexPathForRowAtPoint(Point p);
  std::vector<IndexPath> indexPathsForRowsInRect(const Rect& r);
  Rect rectForRowAtIndexPath(const IndexPath& path);
  Rect rectForHeaderInSection(long section);
  Rect rectForFooterInSection(long section);
  Rect rectForSection(long section);
  // The header or footer view shown now (nullptr when none or off screen).
  std::shared_ptr<View> headerViewForSection(long section);
  std::shared_ptr<View> footerViewForSection(long section);

  // ---- Selection ----------------------------------------------------------------------------
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // By code: no delegate calls, as on the platform.
  void selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& path, bool animated);

  // ---- Scrolling ---------------------------------------------------------------------------
  void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);

  // ---- Editing ------------------------------------------------------------------------------
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated);
  void setEditing(bool editing) { setEditing(editing, false); }
  // The row showing the delete confirmation button.
  std::optional<IndexPath> rowShowingDeleteConfirmation() const { return confirming_; }
  // Shows it for a row when the row may be deleted; false otherwise.
  bool showDeleteConfirmationForRow(const IndexPath& path);
  void hideDeleteConfirmation();

  // ---- Counters for tests and benchmarks --------------------------------------------------------
  // Cells asked of the data source since the table was made.
  size_t cellRequestCount() const { return cellRequests_; }

  void layoutSubviews() override;
  void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UITableView"; }

 protected:
  void didScroll() override;

 private:
  struct Update {
    std::vector<IndexPath> inserts;
    std::vector<IndexPath> deletes;
    TableViewRowAnimation animation = TableViewRowAnimation::None;
  };
  struct SupplementaryView {
    std::shared_ptr<View> view;
    bool madeByTable = false;
  };
  void reloadNow();
  TableRowGeometry buildGeometry();
  void layoutVisible();
  void layoutSupplementary();
  void placeCell(TableViewCell& cell, const IndexPath& path);
  std::shared_ptr<TableViewCell> requestCell(const IndexPath& path);
  void enqueue(const std::shared_ptr<TableViewCell>& cell, const IndexPath& path, bool tell);
  void applyUpdate(Update update);
  std::optional<TableViewCellEditingStyle> editingStyleFor(const IndexPath& path);
  TableViewCell* cellAt(Point p, IndexPath* path);
  void handleSwipe();
  void confirmDelete(const IndexPath& path);
  void setHighlightedRow(const std::optional<IndexPath>& path);
  std::shared_ptr<View> makeTitleView(const std::string& title, bool header);
  void updateRefreshControls();

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = kDefaultRowHeight;
  double sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
  double sectionFooterHeight_ = kDefaultSectionFooterHeight;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  ColorRef separatorColor_;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::vector<std::string> indexTitles_;
  TableRowGeometry geometry_;
  bool needsReload_ = true;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
  std::map<long, SupplementaryView> headers_;
  std::map<long, SupplementaryView> footers_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> highlighted_;
  std::optional<IndexPath> touchRow_;
  std::optional<IndexPath> confirming_;
  int updateDepth_ = 0;
  Update pending_;
  bool editing_ = false;
  bool allowsSelection_ = true;
  bool allowsSelectionDuringEditing_ = false;
  bool laying_ = false;
  size_t cellRequests_ = 0;
  std::shared_ptr<class SwipeGestureRecognizer> swipe_;
};

}  // namespace ui
