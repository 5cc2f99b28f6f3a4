// RXCharactersView: a row of word buttons separated by thin lines (the post
// screen's age and play count). Up to maxCount words, tagged 100 and up, each
// after the first preceded by a separator tagged 200 + its index. Only the
// one-line type lays words out; a tap runs the word's own action.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class RXCharacterButton;
class RXCharacterItem;
namespace ui {
class ImageView;
}

class RXCharactersView : public ui::View {
 public:
  // lineType: 0 one line, 1 several lines (nothing laid out).
  RXCharactersView(const ui::Rect& frame, long maxCount, unsigned long lineType,
                   std::optional<std::string> seperatorTheme = std::nullopt);
  RUXI_CLASS(RXCharactersView, ui::View)

  // Hides every word and separator, lays the items out and answers the width
  // used (0 unless one line).
  double setValuesWithCharacters(const std::vector<std::shared_ptr<RXCharacterItem>>& items);
  double calculateWidth() const { return bounds().width(); }
  void buttonPressed(const fnd::ObjectRef& sender);

  unsigned long lineType() const { return lineType_; }
  double leftMargin() const { return leftMargin_; }
  void setLeftMargin(double m) { leftMargin_ = m; }
  double topMargin() const { return topMargin_; }
  void setTopMargin(double m) { topMargin_ = m; }
  std::shared_ptr<RXCharacterButton> buttonWithIndex(long index);
  std::shared_ptr<ui::ImageView> separatorWithIndex(long index);

 private:
  unsigned long lineType_;
  double leftMargin_ = 0;
  double topMargin_ = 0;
  long maxCount_;
};
