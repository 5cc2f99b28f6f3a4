/*
 * Builds an activity from its texts and action; its kind stays 0 until a caller sets it, and its
 * sheet stays unset until QVActivityView fills it in when the cell is tapped.
 */
#include "Class/Controllers/Share/QVActivity.h"

std::shared_ptr<QVActivity> QVActivity::initWithTitleTitleUIThemeButtonUIThemeActionBlock(std::string title,
                                                                                          std::string titleUITheme,
                                                                                          std::string buttonUITheme,
                                                                                          ActionBlock actionBlock) {
  auto activity = std::make_shared<QVActivity>();
  activity->title_ = std::move(title);
  activity->titleUITheme_ = std::move(titleUITheme);
  activity->buttonUITheme_ = std::move(buttonUITheme);
  activity->actionBlock_ = std::move(actionBlock);
  return activity;
}
