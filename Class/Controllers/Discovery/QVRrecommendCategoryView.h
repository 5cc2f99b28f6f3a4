// QVRrecommendCategoryView: one category tile of the interest onboarding: the
// category's picture filling the tile, a black veil at alpha 0.3 over it while
// the tile is not picked, the title in white bold at the top left and the
// check button at the top right, its only control. The button tells the
// delegate; the owner sets the new state.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVTImageView;
class QVRrecommendCategoryView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVRrecommendCategoryViewDelegate {
 public:
  virtual ~QVRrecommendCategoryViewDelegate() = default;
  virtual void qvRrecommendCategoryViewDidSelect(QVRrecommendCategoryView& view) = 0;
};

class QVRrecommendCategoryView : public ui::View {
 public:
  static constexpr const char* kUnselectedImage = "recomment_unselect";
  static constexpr const char* kSelectedImage = "recommend_selected";
  static constexpr double kMaskAlpha = 0.3;
  static constexpr double kInset = 8;
  static constexpr double kTitleHeight = 17;

  explicit QVRrecommendCategoryView(const ui::Rect& frame);
  ~QVRrecommendCategoryView() override;
  RUXI_CLASS(QVRrecommendCategoryView, ui::View)

  void updateWithTitle(const std::optional<std::string>& title);
  // YES: from the download cache only; NO: from the cache or by download.
  void loadImageWithURLLocal(const std::optional<std::string>& url, bool local);
  bool selected() const { return selected_; }
  void setSelected(bool selected);
  void selectButtonPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<QVTImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::ImageView>& maskView() const { return maskView_; }
  const std::shared_ptr<ui::Label>& titlelabel() const { return titlelabel_; }
  const std::shared_ptr<ui::Button>& selectButton() const { return selectButton_; }
  std::shared_ptr<QVRrecommendCategoryViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVRrecommendCategoryViewDelegate>& d) { delegate_ = d; }

  void layoutSubviews() override;

 private:
  void makeSubviews();
  std::shared_ptr<QVTImageView> imageView_;
  std::shared_ptr<ui::ImageView> maskView_;
  std::shared_ptr<ui::Label> titlelabel_;
  std::shared_ptr<ui::Button> selectButton_;
  std::weak_ptr<QVRrecommendCategoryViewDelegate> delegate_;
  bool selected_ = false;
};
