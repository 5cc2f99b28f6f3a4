// QVTagCellItem: one row showing a list of tags (raw object: QVTagItems) as a
// flow of tag buttons, line after line between x 10 and the row width less
// 10: a second group may start at hotTagBeginIndex (5 extra points and a
// divider before it), the row may fold after foldLineNumber lines behind a
// " ... " button unless displayAllTags, and may end with an add button. At
// most 100 tags are laid out. The layout is computed here, once per list; the
// cell only shows it.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Geometry.h"

class QVTagCellItem : public QVDefaultCellItem {
 public:
  static constexpr size_t kMaxTags = 100;
  static constexpr double kButtonLineHeight = 36;

  explicit QVTagCellItem(std::optional<std::string> addStringFull = std::nullopt,
                         std::optional<std::string> addStringEmpty = std::nullopt);
  RUXI_CLASS(QVTagCellItem, QVDefaultCellItem)

  static std::shared_ptr<QVTagCellItem> initWithAddStringFullAddStringEmpty(std::optional<std::string> full,
                                                                            std::optional<std::string> empty);

  // An array of tags: stored and laid out; anything else keeps the layout.
  void setRawObject(const fnd::Value& object) override;
  // The names of the tags the row holds (whatever is laid out).
  std::vector<std::string> tagNames() const;

  bool displayAllTags() const { return displayAllTags_; }
  void setDisplayAllTags(bool all);
  long foldLineNumber() const { return foldLineNumber_; }
  void setFoldLineNumber(long n) { foldLineNumber_ = n; }
  long hotTagBeginIndex() const { return hotTagBeginIndex_; }
  void setHotTagBeginIndex(long i) { hotTagBeginIndex_ = i; }
  const std::string& moreString() const { return moreString_; }
  void setMoreString(std::string s) { moreString_ = std::move(s); }
  const std::optional<std::string>& addStringFull() const { return addStringFull_; }
  const std::optional<std::string>& addStringEmpty() const { return addStringEmpty_; }
  const std::optional<std::string>& addString() const { return addString_; }
  const ui::ColorRef& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(ui::ColorRef c) { backgroundColor_ = std::move(c); }
  // Nil for an empty list.
  const std::optional<std::vector<ui::Rect>>& tagButtonRects() const { return tagButtonRects_; }
  const ui::Rect& moreButtonRect() const { return moreButtonRect_; }
  const ui::Rect& addButtonRect() const { return addButtonRect_; }
  double buttonLineHeight() const { return kButtonLineHeight; }
  // Takes the add button away for good.
  void disablePostTagged();

 private:
  void layoutTags(const fnd::Array& tags);
  bool displayAllTags_ = false;
  long foldLineNumber_ = 1;
  long hotTagBeginIndex_ = 0;
  std::string moreString_ = " ... ";
  std::optional<std::string> addStringFull_;
  std::optional<std::string> addStringEmpty_;
  std::optional<std::string> addString_;
  ui::ColorRef backgroundColor_;
  std::optional<std::vector<ui::Rect>> tagButtonRects_;
  ui::Rect moreButtonRect_;
  ui::Rect addButtonRect_;
};
