// What the two post menus (the feed list's cards and the post screen) share
// besides the report sheet (QVPostReportSheet): the editor's channels, the
// sheet that picks one to recommend the post to, the yes-or-no question before
// a delete or a block, and the summary prompt of a recommendation.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

class QVRecommendAlertView;
class QVRecommendAlertViewDelegate;
namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace postmenu {

// The channels the signed-in editor may recommend to (the account's editor tags).
std::vector<std::string> editorTags();
// The sheet of the editor's channels and "取消" over the view; a channel reaches
// the owner as "recommendButtonPressed:" with its name.
void showRecommendSheet(const fnd::ObjectRef& owner, ui::View& view);
// Asks the question ("取消" / "确定"); confirmed runs on "确定".
void confirm(const std::string& question, std::function<void()> confirmed);
// The summary prompt over the whole screen, above the screen's navigation bar
// when it has one, else in the screen's view.
std::shared_ptr<QVRecommendAlertView> showRecommendAlert(const std::shared_ptr<QVRecommendAlertViewDelegate>& delegate,
                                                         ui::ViewController& screen);

}  // namespace postmenu
