// FWRefreshTableHeaderView: the pull-down refresh header of the list table, as
// tall as the table and sitting right above its content. While the list is
// pulled beyond its resting offset it shows an arrow (none at rest, where the
// arrow would lie under the bars), which turns over (with the "ring_pull"
// sound) once the list is pulled 65 points beyond its resting offset; a
// spinner while the list reloads, and no texts. The table feeds it its scroll
// events; the header tells the table when a refresh starts and holds the
// content inset open while loading.
//
// States: 0 pulling (beyond the threshold), 1 normal, 2 loading.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
class ScrollView;
}  // namespace ui

class FWRefreshTableHeaderView;

class FWRefreshTableHeaderDelegate {
 public:
  virtual ~FWRefreshTableHeaderDelegate();
  virtual void refreshTableHeaderDidTriggerRefresh(FWRefreshTableHeaderView& header) = 0;
  // Whether the list is loading (pulls then start nothing).
  virtual bool refreshTableHeaderDataSourceIsLoading(FWRefreshTableHeaderView& header) = 0;
  // The table's resting content inset.
  virtual ui::EdgeInsets headerViewDefaultContentInset() = 0;
  // Not asked by this header.
  virtual std::optional<double> refreshTableHeaderDataSourceLastUpdated(FWRefreshTableHeaderView& header) {
    return std::nullopt;
  }
};

class FWRefreshTableHeaderView : public ui::View {
 public:
  enum State { Pulling = 0, Normal = 1, Loading = 2 };
  static constexpr double kPullDistance = 65;
  static constexpr double kArrowTurnDuration = 0.18;

  explicit FWRefreshTableHeaderView(const ui::Rect& frame, const std::string& arrowName = "table_arrow.png");
  ~FWRefreshTableHeaderView() override;
  RUXI_CLASS(FWRefreshTableHeaderView, ui::View)

  std::shared_ptr<FWRefreshTableHeaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<FWRefreshTableHeaderDelegate>& d) { delegate_ = d; }
  int state() const { return state_; }
  void setState(int state);
  bool isLoading() const { return state_ == Loading; }
  const std::shared_ptr<ui::ImageView>& arrowImage() const { return arrowImage_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  double dragdownOffset() const { return dragdownOffset_; }
  void setDragdownOffset(double d) { dragdownOffset_ = d; }
  // The vertical offset the user has to pull beyond: -65 - the inset's top.
  double defaultDragDownOffset() const;
  ui::EdgeInsets defaultContentInset() const;

  void refreshScrollViewDidScroll(ui::ScrollView& scrollView);
  void refreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
  // A refresh started by the program as if the user had pulled.
  void refreshScrollViewDidFakeDragging(ui::ScrollView& scrollView);
  // The list has loaded: the inset goes back to the default and a list left
  // above its top (no finger on it) back to its top, both in 0.3 s.
  void refreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);
  void refreshLastUpdatedDate() {}

 private:
  bool delegateIsLoading();
  std::weak_ptr<FWRefreshTableHeaderDelegate> delegate_;
  int state_ = Normal;
  std::shared_ptr<ui::ImageView> arrowImage_;
  std::shared_ptr<ui::ActivityIndicatorView> activityView_;
  double dragdownOffset_ = 0;
};
