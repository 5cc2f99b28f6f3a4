// QVColorTagButton: a tag button whose look is a theme type picked by a colour
// scheme: 0 one of red, orange and dark orange at random; 1 one of the blues at
// random; 2 orange, 3 dark orange, 4 red, 5 dodger blue, 7 medium slate blue,
// 6 and any other number deep sky blue. Its size: the title's width in the
// buttons' font plus 28, from 46 up to the given width, 31 high. No channel
// screen uses it yet.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Channels/QVTagButton.h"

class QVColorTagButton : public QVTagButton {
 public:
  static constexpr double kColorHeight = 31;
  static constexpr double kMinWidth = 46;

  QVColorTagButton(const std::string& title, long colorScheme);
  RUXI_CLASS(QVColorTagButton, QVTagButton)

  // initWithTitle: (scheme 0) and initWithTitle:andColorScheme:.
  static std::shared_ptr<QVColorTagButton> initWithTitle(const std::string& title);
  static std::shared_ptr<QVColorTagButton> initWithTitleAndColorScheme(const std::string& title, long colorScheme);
  static ui::Size buttonSizeWithTitleConstrainedToWidth(const std::string& title, double maxWidth);
  static std::string themeUITypeFromColorScheme(long colorScheme);
};
