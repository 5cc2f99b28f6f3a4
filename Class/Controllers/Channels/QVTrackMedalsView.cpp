/*
 * Each call drops the old picture views and builds one new view per medal, starting its image load
 * at once; a value that is no list leaves the strip empty.
 */
#include "Class/Controllers/Channels/QVTrackMedalsView.h"

#include <cmath>

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"

QVTrackMedalsView::QVTrackMedalsView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
}

void QVTrackMedalsView::setMedalsItemsWithItemWidth(const fnd::Value& medals, double side) {
  for (const auto& view : medalViews_) view->removeFromSuperview();
  medalViews_.clear();
  const fnd::Array* list = medals.arrayPtr();
  if (!list) return;
  const double s = std::round(side);
  // Left edges are rounded from the exact product, so errors do not add up: side 30.4 gives 0, 30,
  // 61.
  for (size_t i = 0; i < list->size(); ++i) {
    auto medal = QVRawItem::createWithDict<QVTagMemalItem>((*list)[i]);
    auto view = std::make_shared<QVTImageView>(ui::Rect{std::round(static_cast<double>(i) * side), 0, s, s});
    view->loadImageWithImageUrl(medal->url());
    addSubview(view);
    medalViews_.push_back(view);
  }
}
