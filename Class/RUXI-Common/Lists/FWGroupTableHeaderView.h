// FWGroupTableHeaderView: a simple section header view of the grouped
// table: a clear view with one text label filling the lower two thirds.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Label;
}

class FWGroupTableHeaderView : public ui::View {
 public:
  explicit FWGroupTableHeaderView(const ui::Rect& frame);
  ~FWGroupTableHeaderView() override;
  RUXI_CLASS(FWGroupTableHeaderView, ui::View)

  // Made on the first read from the view's size at that moment.
  const std::shared_ptr<ui::Label>& textLabel();

 private:
  std::shared_ptr<ui::Label> textLabel_;
};
