// CollectionReusableView and CollectionViewCell: the views a collection view
// shows for its supplementary elements (section headers and footers) and its
// items, reused per identifier as a table's cells are. A cell's subviews sit
// in its contentView; selection and highlight show the selectedBackgroundView
// when one is set.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/View.h"

namespace ui {

class CollectionReusableView : public View {
 public:
  explicit CollectionReusableView(const Rect& frame = {});
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called by the collection view before it hands the view out again.
  virtual void prepareForReuse() {}
  std::string className() const override { return "UICollectionReusableView"; }

 private:
  friend class CollectionView;
  std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
 public:
  explicit CollectionViewCell(const Rect& frame = {});

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> v);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);

  void prepareForReuse() override;
  void layoutSubviews() override;
  std::string className() const override { return "UICollectionViewCell"; }

 private:
  void applySelection();
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace ui
