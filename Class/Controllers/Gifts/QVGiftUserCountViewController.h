// QVGiftUserCountViewController: "送TA%@的人", the people who gave one gift to
// a person or a post, by how many: each row the giver and the gift with its
// count; no summary, no viewer row.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Gifts/QVGiftUserIndexViewController.h"

class QVGiftItem;

class QVGiftUserCountViewController : public QVGiftUserIndexViewController {
 public:
  explicit QVGiftUserCountViewController(const std::shared_ptr<QVGiftItem>& giftItem = nullptr);
  RUXI_CLASS(QVGiftUserCountViewController, QVGiftUserIndexViewController)

  static std::shared_ptr<QVGiftUserCountViewController> initWithGiftItemPostId(
      const std::shared_ptr<QVGiftItem>& giftItem, const std::optional<std::string>& postId);
  static std::shared_ptr<QVGiftUserCountViewController> initWithGiftItemPersonId(
      const std::shared_ptr<QVGiftItem>& giftItem, const std::optional<std::string>& personId);

  const std::shared_ptr<QVGiftItem>& giftItem() const { return giftItem_; }
  std::vector<std::shared_ptr<FWTableCellItem>> cellItemsWithRequestModel(
      WSQVGiftUserIndexBaseRequestModel& model) override;

 private:
  std::shared_ptr<QVGiftItem> giftItem_;
};
