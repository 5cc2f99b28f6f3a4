// QVTagCell: shows a QVTagCellItem's layout with a pool of 100 tag buttons made
// once, the fold and add buttons and the divider between the two groups. A tag
// button's tap reports "tagButtonPressedWithInfo:" with the tag's name; the
// fold and add buttons report nothing.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTagButton;
namespace ui {
class ImageView;
}

class QVTagCell : public QVDefaultCell {
 public:
  static constexpr const char* kTagButtonPressed = "tagButtonPressedWithInfo:";

  QVTagCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTagCell, QVDefaultCell)

  const std::vector<std::shared_ptr<QVTagButton>>& tagButtons() const { return tagButtons_; }
  const std::shared_ptr<QVTagButton>& moreButton() const { return moreButton_; }
  const std::shared_ptr<QVTagButton>& addButton() const { return addButton_; }
  const std::shared_ptr<ui::ImageView>& vlineView() const { return vlineView_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void buttonPressed(const fnd::ObjectRef& sender);

 private:
  std::vector<std::shared_ptr<QVTagButton>> tagButtons_;
  std::shared_ptr<QVTagButton> moreButton_;
  std::shared_ptr<QVTagButton> addButton_;
  std::shared_ptr<ui::ImageView> vlineView_;
  bool wired_ = false;
};
