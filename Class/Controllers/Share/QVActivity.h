// QVActivity: one activity of the older activity sheets (QVActivityView): a
// title shown under its icon (also the key by which the share panels tell
// activities apart), the theme types of the title and of the icon button, a
// kind (0 a cell with icon and title, any other an empty cell a panel fills
// with a view of its own) and the action run when its cell is tapped, with the
// activity and the sheet it sits in (set just before the action runs).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVActivityViewController;

class QVActivity : public fnd::Object {
 public:
  using ActionBlock = std::function<void(const std::shared_ptr<QVActivity>& activity,
                                         const std::shared_ptr<QVActivityViewController>&)>;
  RUXI_CLASS(QVActivity, fnd::Object)

  static std::shared_ptr<QVActivity> initWithTitleTitleUIThemeButtonUIThemeActionBlock(std::string title,
                                                                                       std::string titleUITheme,
                                                                                       std::string buttonUITheme,
                                                                                       ActionBlock actionBlock);

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& titleUITheme() const { return titleUITheme_; }
  void setTitleUITheme(std::string t) { titleUITheme_ = std::move(t); }
  const std::string& buttonUITheme() const { return buttonUITheme_; }
  void setButtonUITheme(std::string t) { buttonUITheme_ = std::move(t); }
  uint64_t type() const { return type_; }
  void setType(uint64_t t) { type_ = t; }
  const ActionBlock& actionBlock() const { return actionBlock_; }
  void setActionBlock(ActionBlock b) { actionBlock_ = std::move(b); }
  std::shared_ptr<QVActivityViewController> activityViewController() const { return activityViewController_.lock(); }
  void setActivityViewController(const std::shared_ptr<QVActivityViewController>& c) { activityViewController_ = c; }

 private:
  std::string title_;
  std::string titleUITheme_;
  std::string buttonUITheme_;
  uint64_t type_ = 0;
  ActionBlock actionBlock_;
  // The sheet holds its activities: held weakly back.
  std::weak_ptr<QVActivityViewController> activityViewController_;
};
