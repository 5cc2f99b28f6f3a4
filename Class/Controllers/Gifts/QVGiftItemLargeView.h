// QVGiftItemLargeView: the gift tile (98 x 140): the gift's picture, its name
// and one line that shows either a count or a price, whichever was set last.
// The views do not load pictures themselves: the owner hands giftImageView a
// URL (cache only or download).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVTImageView;
namespace ui {
class Label;
}  // namespace ui

class QVGiftItemLargeView : public ui::View {
 public:
  static constexpr double kWidth = 98;
  static constexpr double kHeight = 140;
  // The two prices that are no amounts.
  static constexpr int64_t kPriceFree = 0;
  static constexpr int64_t kPriceAskCount = -1;

  // Built at (0, 0) with its fixed size; callers place it.
  QVGiftItemLargeView();
  RUXI_CLASS(QVGiftItemLargeView, ui::View)

  const std::optional<std::string>& giftName() const { return giftName_; }
  void setGiftName(std::optional<std::string> name);
  uint64_t giftCount() const { return giftCount_; }
  // Shows the count as "%lu".
  void setGiftCount(uint64_t count);
  int64_t giftPrice() const { return giftPrice_; }
  // 0 "免费", -1 "请输入礼物数", any other amount "%@Ru币", or "%@ %@ Ru币"
  // after giftCountPrefix when one is set.
  void setGiftPrice(int64_t price);
  const std::optional<std::string>& giftCountPrefix() const { return giftCountPrefix_; }
  void setGiftCountPrefix(std::optional<std::string> prefix) { giftCountPrefix_ = std::move(prefix); }

  const std::shared_ptr<QVTImageView>& giftImageView() const { return giftImageView_; }
  const std::shared_ptr<ui::Label>& giftNameLabel() const { return giftNameLabel_; }
  const std::shared_ptr<ui::Label>& giftCountLabel() const { return giftCountLabel_; }

 private:
  std::shared_ptr<QVTImageView> giftImageView_;
  std::shared_ptr<ui::Label> giftNameLabel_;
  std::shared_ptr<ui::Label> giftCountLabel_;
  std::optional<std::string> giftName_;
  uint64_t giftCount_ = 0;
  int64_t giftPrice_ = 0;
  std::optional<std::string> giftCountPrefix_;
};
