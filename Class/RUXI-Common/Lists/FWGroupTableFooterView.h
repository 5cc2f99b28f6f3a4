// FWGroupTableFooterView: a simple section footer view of the grouped
// table: a clear view with one text label filling the upper two thirds.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Label;
}

class FWGroupTableFooterView : public ui::View {
 public:
  explicit FWGroupTableFooterView(const ui::Rect& frame);
  ~FWGroupTableFooterView() override;
  RUXI_CLASS(FWGroupTableFooterView, ui::View)

  // Made on the first read from the view's size at that moment.
  const std::shared_ptr<ui::Label>& textLabel();

 private:
  std::shared_ptr<ui::Label> textLabel_;
};
