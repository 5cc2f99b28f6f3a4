// FWGroupTableViewDelegate: the section questions a grouped list table asks
// its list delegate (which also adopts FWTableViewDelegate). All optional:
// nullopt / nil answers are "not answered".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace ui {
class View;
}
class FWTableView;

class FWGroupTableViewDelegate {
 public:
  virtual ~FWGroupTableViewDelegate();
  // Declared; the table does not ask for it.
  virtual fnd::Array nameIndexes() { return {}; }
  virtual std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(FWTableView& table) {
    return std::nullopt;
  }
  virtual std::shared_ptr<ui::View> tableViewViewForHeaderInSection(FWTableView& table, long section) {
    return nullptr;
  }
  virtual std::shared_ptr<ui::View> tableViewViewForFooterInSection(FWTableView& table, long section) {
    return nullptr;
  }
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(FWTableView& table, long section) {
    return std::nullopt;
  }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(FWTableView& table, long section) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForHeaderInSection(FWTableView& table, long section) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForFooterInSection(FWTableView& table, long section) {
    return std::nullopt;
  }
};
