// QVDarkButtonLabel: a label that starts with a dark button (a summary such as
// a count) followed by its text, the text pushed right by blanks as wide as the
// button.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Label.h"

class QVDarkButton;

class QVDarkButtonLabel : public ui::Label {
 public:
  explicit QVDarkButtonLabel(const ui::Rect& frame = {});
  // Made on first read with a zero frame and added.
  const std::shared_ptr<QVDarkButton>& summaryButton();
  void setSummary(const std::string& summary, const std::string& title);
  // The summary button's width for a UI type's font (its size - 4) at a height of 20.
  static double summaryWidthWithThemeUIType(const std::string& type, const std::string& summary);
  // The height of the blank-prefixed title for the UI type within the width.
  static double heightWithThemeUIType(const std::string& type, const std::string& summary, const std::string& title,
                                      double constrainedWidth);
  RUXI_CLASS(QVDarkButtonLabel, ui::Label)

 private:
  std::shared_ptr<QVDarkButton> summaryButton_;
};
