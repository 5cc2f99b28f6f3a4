// QVUICharacter: one short tappable word of a character row (a count with an
// icon, a channel name, an operation title) and how it is measured and spaced.
#pragma once

#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVUICharacter : public fnd::Object {
 public:
  QVUICharacter() = default;
  QVUICharacter(std::string title, std::string theme, double height, double fixedWidth, double maxWidth,
                double iconWidth, double lineMargin);
  // Icon width 15, line margin 3, no fixed width.
  static std::shared_ptr<QVUICharacter> withTitleMaxWidth(std::string title, std::string theme, double height,
                                                          double maxWidth);
  // No maximum, icon width 0, line margin 0.
  static std::shared_ptr<QVUICharacter> withTitleFixedWidth(std::string title, std::string theme, double height,
                                                            double fixedWidth);
  // As withTitleMaxWidth with maximum 0.
  static std::shared_ptr<QVUICharacter> withTitle(std::string title, std::string theme, double height);
  // The title is the count ("%ld").
  static std::shared_ptr<QVUICharacter> withCount(long count, std::string theme, double height);

  std::string title;
  std::string themeType;
  double height = 0;  // 0: as the previous word, or the row height
  double fixedWidth = 0;
  double maxWidth = 0;
  double iconWidth = 0;
  double lineMargin = 0;
  double rightMarginOffset = 0;
  bool enabled = true;
  double touchOffSetTop = 0;
  double touchOffSetBottom = 0;
  bool imageRight = false;

  RUXI_CLASS(QVUICharacter, fnd::Object)
};
