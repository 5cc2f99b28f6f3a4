// QVSubtitleCell: the subtitle row. Photo, title, two subtitle lines and the
// detail text slide with the row's container; the themed image view stays in
// the content view as the layout reference. After each fill the lines are
// laid out by how many subtitles have text, and narrowed beside a detail.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"

class QVTImageView;

class QVSubtitleCell : public QVRXSwipeCell {
 public:
  QVSubtitleCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSubtitleCell() override;
  RUXI_CLASS(QVSubtitleCell, QVRXSwipeCell)

  void itemDidSet(const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Label>& defaultSubtitleLabel1() const { return defaultSubtitleLabel1_; }
  const std::shared_ptr<ui::Label>& defaultSubtitleLabel2() const { return defaultSubtitleLabel2_; }
  const std::shared_ptr<ui::Label>& defaultDetailLabel() const { return defaultDetailLabel_; }
  // The detail label's text is nil until a subclass sets one (an empty text counts).
  void setDetailText(std::optional<std::string> text);
  const std::optional<std::string>& detailText() const { return detailText_; }
  const ui::Rect& defaultTitleLabelRect() const { return defaultTitleLabelRect_; }
  const ui::Rect& defaulSubtitleLabel1Rect() const { return defaulSubtitleLabel1Rect_; }
  const ui::Rect& defaulSubtitleLabel2Rect() const { return defaulSubtitleLabel2Rect_; }

 private:
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::Label> defaultSubtitleLabel1_;
  std::shared_ptr<ui::Label> defaultSubtitleLabel2_;
  std::shared_ptr<ui::Label> defaultDetailLabel_;
  std::optional<std::string> detailText_;
  ui::Rect defaultTitleLabelRect_;
  ui::Rect defaulSubtitleLabel1Rect_;
  ui::Rect defaulSubtitleLabel2Rect_;
};
