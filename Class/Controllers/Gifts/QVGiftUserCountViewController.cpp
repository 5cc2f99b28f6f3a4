/*
 * Lists the givers of one gift by setting up the base list with a title, a row class and a request
 * model. The gift is fixed at construction, so the id in the request and the gift drawn in the
 * rows stay the same one. The two factories differ only in whether they set a post or a person as
 * target.
 */
#include "Class/Controllers/Gifts/QVGiftUserCountViewController.h"

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftUserCountCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"

QVGiftUserCountViewController::QVGiftUserCountViewController(const std::shared_ptr<QVGiftItem>& giftItem)
    : QVGiftUserIndexViewController(
          fnd::format(fnd::localizedString("送TA%@的人"), giftItem ? giftItem->name().value_or("") : std::string()),
          std::string(QVGiftUserCountCellItem::staticClassName())),
      giftItem_(giftItem) {
  auto model = std::make_shared<WSQVGiftUserCountRequestModel>();
  // A missing gift leaves the model without a gift id.
  model->setGiftId(giftItem ? giftItem->giftId() : std::nullopt);
  setRequestModel(model);
}

std::shared_ptr<QVGiftUserCountViewController> QVGiftUserCountViewController::initWithGiftItemPostId(
    const std::shared_ptr<QVGiftItem>& giftItem, const std::optional<std::string>& postId) {
  auto list = std::make_shared<QVGiftUserCountViewController>(giftItem);
  // The target is set after construction, when the base list already has its request model.
  list->setPostId(postId);
  return list;
}

std::shared_ptr<QVGiftUserCountViewController> QVGiftUserCountViewController::initWithGiftItemPersonId(
    const std::shared_ptr<QVGiftItem>& giftItem, const std::optional<std::string>& personId) {
  auto list = std::make_shared<QVGiftUserCountViewController>(giftItem);
  list->setPersonId(personId);
  return list;
}

std::vector<std::shared_ptr<FWTableCellItem>> QVGiftUserCountViewController::cellItemsWithRequestModel(
    WSQVGiftUserIndexBaseRequestModel& model) {
  // The base builds the rows from the model, and the gift is added afterwards because the cell
  // takes its picture from the row item. Rows of another class are passed through unchanged.
  auto rows = QVGiftUserIndexViewController::cellItemsWithRequestModel(model);
  for (const auto& row : rows)
    if (auto countRow = std::dynamic_pointer_cast<QVGiftUserCountCellItem>(row)) countRow->setGiftItem(giftItem_);
  return rows;
}
