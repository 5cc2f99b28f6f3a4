// QVGiftTopUserRootViewController: the charm ("Ruxi魅力榜", who received the
// most) and wealth ("Ruxi财富榜", who gave the most) boards of the whole
// network for this week, this month or all time: two tab strips at the top,
// one price list below. Every tab tap scrolls the list to the top and loads it
// again behind a loading row.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"

class QVGiftUserPriceViewController;
class WSQVGiftUserRankRequestModel;

class QVGiftTopUserRootViewController : public QVRXRootViewController, public QVViewPagerDelegate {
 public:
  static constexpr double kStripHeight = 45;

  QVGiftTopUserRootViewController();
  RUXI_CLASS(QVGiftTopUserRootViewController, QVRXRootViewController)

  int32_t type() const { return type_; }
  // Stores the board and applies the selected period again, as its tab would.
  void setType(int32_t type);
  int32_t initialType() const { return initialType_; }
  void setInitialType(int32_t t) { initialType_ = t; }
  int32_t initialTime() const { return initialTime_; }
  void setInitialTime(int32_t t) { initialTime_ = t; }
  unsigned long lastSelectedTimeButtonTag() const { return lastSelectedTimeButtonTag_; }
  const std::shared_ptr<ui::View>& topPanel();
  const std::shared_ptr<QVViewPager>& typePager() const { return typePager_; }
  const std::shared_ptr<QVViewPager>& periodPager() const { return periodPager_; }
  const std::shared_ptr<WSQVGiftUserRankRequestModel>& rankRequestModel() const { return rankRequestModel_; }
  std::shared_ptr<QVGiftUserPriceViewController> visibleViewController() const;

  static std::string titleWithType(int32_t type);
  static uint64_t originRequestOptionWithType(int32_t type);
  // The period word of a push ("weekly" 0, "monthly" 1, "alltime" 2, any case); else 0.
  static int32_t initialTimeWithPeriodWord(const std::string& word);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) override;

 private:
  void applyPeriod(unsigned long index);
  int32_t type_ = 0;
  int32_t initialType_ = 0;
  int32_t initialTime_ = 0;
  unsigned long lastSelectedTimeButtonTag_ = 0;
  std::shared_ptr<ui::View> topPanel_;
  std::shared_ptr<QVViewPager> typePager_;
  std::shared_ptr<QVViewPager> periodPager_;
  std::shared_ptr<WSQVGiftUserRankRequestModel> rankRequestModel_;
  bool childrenMade_ = false;
};
