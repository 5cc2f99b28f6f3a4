// QVDefaultLargeCell: the frame of a large swipe row: a photo, and beside it
// a content area holding a title, a detail and a row of word chips. It only
// builds the views; subclasses fill and lay them out. All of them slide with
// the row's container.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"

class QVTImageView;
class QVCharactersView;

class QVDefaultLargeCell : public QVRXSwipeCell {
 public:
  QVDefaultLargeCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVDefaultLargeCell() override;
  RUXI_CLASS(QVDefaultLargeCell, QVRXSwipeCell)

  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::View>& defaultContentView() const { return defaultContentView_; }
  const std::shared_ptr<ui::Label>& contentTitleLabel() const { return contentTitleLabel_; }
  const std::shared_ptr<ui::Label>& contentDetailLabel() const { return contentDetailLabel_; }
  const std::shared_ptr<QVCharactersView>& contentCharactersView() const { return contentCharactersView_; }

 private:
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::View> defaultContentView_;
  std::shared_ptr<ui::Label> contentTitleLabel_;
  std::shared_ptr<ui::Label> contentDetailLabel_;
  std::shared_ptr<QVCharactersView> contentCharactersView_;
};
