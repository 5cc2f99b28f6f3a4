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

class QVSearchBar;

class UISearchBarSearchingProtocol {
 public:
  virtual ~UISearchBarSearchingProtocol() = default;
  virtual void uiSearchBarSearchTextDidChange(const std::shared_ptr<QVSearchBar>& searchBar, const std::string& text) {}
  virtual void searchWithKeyword(const std::optional<std::string>& keyword) {}
};
