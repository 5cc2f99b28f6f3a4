// UISearchBarSearchingProtocol: what the search screen and its result pager
// hand to the pages that search: the typed text as it changes (the suggestion
// page) and a keyword to search (the result pager and its two segments). Both
// operations are optional: a page overrides the one it answers.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

class FWTableRows;
class FWTableView;
class QVSearchBar;

// The row a result page shows when its search failed and it has no rows to
// keep: a failure is never drawn as "no results".
inline constexpr const char* kSearchFailedTip = "加载失败, 请重试";
// Puts the failure row in place of nothing, or of the empty row, and reloads;
// rows already shown stay (the request layer has told the error). Answers
// whether it did.
bool showSearchFailedRow(FWTableView& table, FWTableRows& rows, double rowHeight);

class UISearchBarSearchingProtocol {
 public:
  virtual ~UISearchBarSearchingProtocol() = default;
  virtual void uiSearchBarSearchTextDidChange(const std::shared_ptr<QVSearchBar>& searchBar, const std::string& text) {}
  virtual void searchWithKeyword(const std::optional<std::string>& keyword) {}
};
