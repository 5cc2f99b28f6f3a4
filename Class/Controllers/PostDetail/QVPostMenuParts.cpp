/*
 * Puts up the dialogs of the post menus and routes their answers: by selector name for the channel
 * sheet, by a stored function for the question, by delegate for the summary prompt. The channels
 * are read from the account each time the sheet is built, so a change there shows at the next
 * opening.
 */
#include "Class/Controllers/PostDetail/QVPostMenuParts.h"

#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheetItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"

namespace postmenu {

std::vector<std::string> editorTags() {
  std::vector<std::string> tags;
  // The account's value is loosely typed: anything but an array gives no channels, and entries
  // that are not strings are dropped, so ("a", 3, "b") gives "a" and "b".
  const fnd::Value& value = WSQVAccountItem::getInstance()->editorTags();
  if (value.isArray() && value.arrayPtr())
    for (const auto& tag : *value.arrayPtr())
      if (tag.isString()) tags.push_back(tag.string());
  return tags;
}

void showRecommendSheet(const fnd::ObjectRef& owner, ui::View& view) {
  std::vector<std::shared_ptr<QVRXTActionSheetItem>> items;
  // The tag is both the row's title and the value sent with the action. Without channels the sheet
  // holds just the cancel row.
  for (const auto& tag : editorTags())
    items.push_back(std::make_shared<QVRXTActionSheetItem>(tag, "recommendButtonPressed:", fnd::Value(tag)));
  items.push_back(QVRXTActionSheetItem::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", items);
  sheet->setFwDelegate(owner);
  sheet->showInView(view);
}

void confirm(const std::string& question, std::function<void()> confirmed) {
  auto alert = ui::AlertView::make("", question, "取消", {"确定"});
  alert->setCallback([confirmed = std::move(confirmed)](ui::AlertView& a, int index) {
    // Cancel is told apart by its index, and an empty function is accepted and simply not run.
    if (index != a.cancelButtonIndex() && confirmed) confirmed();
  });
  alert->show();
}

std::shared_ptr<QVRecommendAlertView> showRecommendAlert(const std::shared_ptr<QVRecommendAlertViewDelegate>& delegate,
                                                         ui::ViewController& screen) {
  auto prompt = std::make_shared<QVRecommendAlertView>(ui::Screen::main().bounds());
  prompt->setDelegate(delegate);
  auto nav = screen.navigationController();
  // The navigation bar lies outside the screen's own view, so a prompt added there could not cover
  // it; the navigation controller's view holds both.
  if (nav && nav->navigationBar()) {
    nav->view()->insertSubviewAbove(prompt, nav->navigationBar());
  } else {
    screen.view()->addSubview(prompt);
  }
  return prompt;
}

}  // namespace postmenu
