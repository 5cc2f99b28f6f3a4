// QVGiftItemSmallView: a gift picture (50 x 50) with "X n" beside it in red,
// 80 x 50 at creation; setting the count fits the view's width to the text.
// Giver rows and the gift notification row show it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVTImageView;
namespace ui {
class Label;
}  // namespace ui

class QVGiftItemSmallView : public ui::View {
 public:
  QVGiftItemSmallView();
  RUXI_CLASS(QVGiftItemSmallView, ui::View)

  uint64_t giftCount() const { return giftCount_; }
  // "X %lu", the label fitted to it beside the picture (2 points apart) and
  // centred on the height; the view as wide as picture + 2 + label.
  void setGiftCount(uint64_t count);

  const std::shared_ptr<QVTImageView>& giftImageView() const { return giftImageView_; }
  const std::shared_ptr<ui::Label>& giftCountLabel() const { return giftCountLabel_; }

 private:
  std::shared_ptr<QVTImageView> giftImageView_;
  std::shared_ptr<ui::Label> giftCountLabel_;
  uint64_t giftCount_ = 0;
};
