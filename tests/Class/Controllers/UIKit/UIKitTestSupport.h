// Shared pieces of the UI-kit suites: the themed fixture (virtual time, a 320 x
// 480 key window, fixed text metrics, the tree's theme) with statistics records
// captured, and small screens whose class names the tests choose.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/ScrollView.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"
#include "tests/support/TempAppHome.h"

namespace uikittest {

// Statistics records by type, as filed.
class StatRecords : public FWStatStrategy {
 public:
  void addStatObjectForType(const fnd::Value& record, int64_t type) override { records.emplace_back(type, record); }
  std::vector<fnd::Value> ofType(int64_t type) const {
    std::vector<fnd::Value> out;
    for (const auto& [t, r] : records)
      if (t == type) out.push_back(r);
    return out;
  }
  std::vector<std::pair<int64_t, fnd::Value>> records;
};

// A base screen answering the class name it was given.
class NamedScreen : public QVRXBaseViewController {
 public:
  explicit NamedScreen(std::string name = "QVPlainViewController") : name_(std::move(name)) {}
  std::string className() const override { return name_; }

 private:
  std::string name_;
};

// A list child: counts refreshes and image loads, takes the inset it is given.
class ListScreen : public QVRXBaseViewController, public QVRXRootViewController::ListChild {
 public:
  std::shared_ptr<ui::ScrollView> listTableView() const override { return table; }
  void refresh() override { ++refreshes; }
  void delayLoadImagesForOnscreenRows() override { ++imageLoads; }
  bool allowAdjustTableViewWhenIsChildViewController() const override { return allowAdjust; }
  void setDefaultTableContentInset(const ui::EdgeInsets& inset) override { insets.push_back(inset); }
  void viewDidLoad() override {
    QVRXBaseViewController::viewDidLoad();
    table = std::make_shared<ui::ScrollView>(view()->bounds());
    view()->addSubview(table);
  }
  std::shared_ptr<ui::ScrollView> table;
  int refreshes = 0;
  int imageLoads = 0;
  bool allowAdjust = true;
  std::vector<ui::EdgeInsets> insets;
};

class UIKitTest : public themetest::ThemeTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<testsupport::TempAppHome> home;
  std::shared_ptr<StatRecords> stats;
};

}  // namespace uikittest
