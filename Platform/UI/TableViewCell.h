// TableViewCell: one row of a table view, as the platform's cell. Its
// subviews sit in contentView (what callers add to); the text label, the
// detail label (every style but Default) and the image view are made on first
// use and placed by layoutSubviews according to the style. The accessory (a
// drawn chevron or check mark, or a custom accessoryView) sits at the right
// edge and narrows the content view.
//
// Selection: setSelected / setHighlighted show the selectedBackgroundView
// (a grey one is made on first need) behind the content and highlight the
// labels and image, unless selectionStyle is None.
//
// Editing: in an editing table the cell shows the delete control at its left
// and moves its content right by kEditingIndent; a shown delete confirmation
// button (titled by the table's data source) moves it left by the button's
// width. setEditing is overridable; subclasses call the base.
//
// Reuse: a table keeps cells that left the screen in a queue per
// reuseIdentifier and calls prepareForReuse when it hands one out again.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/View.h"

namespace ui {

class Label;
class ImageView;
class Button;

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };

class TableViewCell : public View {
 public:
  static constexpr double kDefaultHeight = 44;
  static constexpr double kMargin = 15;          // left and right text margin
  static constexpr double kAccessoryWidth = 33;  // what a drawn accessory takes from the content
  static constexpr double kEditingIndent = 38;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
  ~TableViewCell() override;

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  // Made on first use and added to the content view.
  std::shared_ptr<Label> textLabel();
  // nullptr in the Default style, as on the platform.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();
  // Whether the parts were made (without making them).
  bool hasTextLabel() const { return textLabel_ != nullptr; }
  bool hasImageView() const { return imageView_ != nullptr; }

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType t);
  // Replaces the drawn accessory when set.
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> v);

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
  // Made (grey) on first need when not set.
  std::shared_ptr<View> selectedBackgroundView();
  void setSelectedBackgroundView(std::shared_ptr<View> v);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated);
  void setSelected(bool selected) { setSelected(selected, false); }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated);
  void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }

  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated);
  void setEditing(bool editing) { setEditing(editing, false); }
  // The style the table asked of its data source for this row while editing.
  TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  void setEditingStyle(TableViewCellEditingStyle s);
  // The delete confirmation button (nullptr while none shows).
  const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }
  bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }

  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string l) { accessibilityLabel_ = std::move(l); }

  // Called by the table before it hands the cell out again: ends selection,
  // highlight, editing and a shown delete confirmation.
  virtual void prepareForReuse();

  // The separator line the table asks for at the bottom edge (left inset).
  void setSeparator(bool shown, ColorRef color, double leftInset);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UITableViewCell"; }

 private:
  friend class TableView;
  // Shows (title non-empty) or removes the delete confirmation button; the
  // table gives the action that commits the deletion.
  void showDeleteConfirmation(const std::string& title, std::function<void()> onConfirm);
  void hideDeleteConfirmation();
  void applyHighlight();
  double accessoryReserve() const;

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> selectedBackgroundView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<Button> deleteButton_;
  std::string accessibilityLabel_;
  ColorRef separatorColor_;
  double separatorInset_ = kMargin;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
  TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
  bool separator_ = false;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
};

}  // namespace ui
