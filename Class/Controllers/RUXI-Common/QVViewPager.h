// QVViewPager: the kit's tab strip: a row of titled tabs in a scrollable strip,
// one marked active by an indicator. One number, the display option, chooses
// the look: 0x1 a separator along the top, 0x2 a shadow under the strip, 0x4 a
// separator along the bottom, 0x100 no lines between tabs; option & 0xF0000 the
// background (0 translucent white, 0x20000 clear, 0x30000 clear with white
// titles, else white); the option without its low 20 bits the indicator
// (0x100000 a 2-point bottom line, 0x200000 a half-disc, 0x300000 a red bar and
// 0x400000 a dot that slide under the active tab, 0x500000 a thick line under
// the title).
//
// Tabs are at least strip width / count and 60 points wide, wider when a title
// needs title width + 20; a row wider than the strip scrolls, centring the
// active tab. A tap activates a tab and tells the delegate (also for the
// active tab); setting the active tab from code tells nobody.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Font.h"
#include "Platform/UI/View.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class ImageView;
class ScrollView;
}  // namespace ui
class QVViewPager;
class TabView;

class QVViewPagerDelegate {
 public:
  virtual ~QVViewPagerDelegate() = default;
  virtual void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) {}
};

class QVViewPager : public ui::View {
 public:
  static constexpr unsigned kDefaultOption = 0x400000;
  static constexpr double kMinTabWidth = 60;

  QVViewPager(const ui::Rect& frame, std::vector<std::string> tabItems, unsigned displayOption = kDefaultOption,
              ui::FontRef font = nullptr, std::vector<std::string> tabImages = {});
  RUXI_CLASS(QVViewPager, ui::View)

  std::shared_ptr<QVViewPagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVViewPagerDelegate>& d) { delegate_ = d; }

  void setActiveTabIndex(unsigned long index) { setActiveTabIndexWithMovedRatio(index, -1); }
  void setActiveTabIndexWithMovedRatio(unsigned long index, double ratio);
  void selectTabAtIndex(unsigned long index);
  void tabViewTapped(const fnd::ObjectRef& recognizer);
  // nil for an index not below tabCount; built on first request.
  std::shared_ptr<TabView> tabViewAtIndex(unsigned long index);
  // New titles for the built tabs (widths stay); tabs past the end of a
  // shorter list keep their titles.
  void resetTabItems(std::vector<std::string> titles);
  // Stored and passed to every built tab; nothing is rebuilt.
  void setDisplayOption(unsigned option);

  const std::vector<std::string>& tabItems() const { return tabItems_; }
  unsigned long tabCount() const { return tabCount_; }
  unsigned displayOption() const { return displayOption_; }
  const ui::FontRef& tabFont() const { return tabFont_; }
  double tabHeight() const { return tabHeight_; }
  double minTabWidth() const { return minTabWidth_; }
  double tabWidth() const { return tabWidth_; }
  const std::shared_ptr<ui::ScrollView>& pagerView() const { return pagerView_; }
  unsigned long activeTabIndex() const { return activeTabIndex_; }
  const std::shared_ptr<ui::ImageView>& underlineImageView() const { return underlineImageView_; }
  bool centerCurrentTab() const { return centerCurrentTab_; }

 private:
  std::weak_ptr<QVViewPagerDelegate> delegate_;
  std::vector<std::string> tabItems_;
  unsigned long tabCount_ = 0;
  unsigned displayOption_ = 0;
  ui::FontRef tabFont_;
  double tabHeight_ = 0;
  double minTabWidth_ = 0;
  double tabWidth_ = 0;
  std::vector<std::shared_ptr<TabView>> tabs_;  // nil until built
  std::vector<std::string> images_;             // "" where a tab has no icon
  std::shared_ptr<ui::ScrollView> pagerView_;
  unsigned long activeTabIndex_ = 0;
  std::shared_ptr<ui::ImageView> underlineImageView_;
  bool centerCurrentTab_ = false;
};
