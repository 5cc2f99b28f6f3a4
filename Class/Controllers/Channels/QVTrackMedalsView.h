// QVTrackMedalsView: a strip of medal pictures, left to right in the order of
// the medal list, each a square of the side the caller gives, with no gap.
// The strip does not size itself; its owner sets its frame.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/View.h"

class QVTImageView;

class QVTrackMedalsView : public ui::View {
 public:
  explicit QVTrackMedalsView(const ui::Rect& frame = {});
  RUXI_CLASS(QVTrackMedalsView, ui::View)

  // Shows exactly these medals (dictionaries with "name" and "url"), replacing
  // the pictures of any earlier call.
  void setMedalsItemsWithItemWidth(const fnd::Value& medals, double side);
  const std::vector<std::shared_ptr<QVTImageView>>& medalViews() const { return medalViews_; }

 private:
  std::vector<std::shared_ptr<QVTImageView>> medalViews_;
};
