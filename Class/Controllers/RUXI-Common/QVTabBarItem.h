// QVTabBarItem: the description of one tab of the main tab bar, on the tab
// descriptions' shared body (TabBarItemBody.h). Here a nil title hides the
// title and lets the icon fill the button (an empty title keeps the title
// layout); a custom-handle tap fires on release and only inside a centred
// square; the inverse look is a red background with white titles.
#pragma once

#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/TabBarItemBody.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVTabBarItem : public TabBarItemBody<std::string> {
 public:
  QVTabBarItem(std::optional<std::string> title, std::string imageName, std::string selectedImageName)
      : TabBarItemBody(std::move(title), std::move(imageName), std::move(selectedImageName)) {}
  RUXI_CLASS(QVTabBarItem, fnd::Object)
};
