// QVTabControl: a row of equally wide themed buttons, optionally separated by a
// separator image, one of which is current. A button's look is its theme UI
// type; the current one uses the same type followed by "H". The switch happens
// when a finger goes down on another button; the delegate hears a press of the
// current tab apart from a press of another one (with the old index still
// current). Until a current tab is set, presses do nothing; an index outside
// the buttons is ignored.
//
// Made with create, which answers nil when the UI-type list has neither one
// element nor one per title. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui
class QVTabControl;

class QVTabControlDelegate {
 public:
  virtual ~QVTabControlDelegate() = default;
  virtual void tabControlSameTabDidPressed(QVTabControl& control, long index) {}
  virtual void tabControlAnotherTabDidPressed(QVTabControl& control, long index) {}
};

class QVTabControl : public ui::View {
 public:
  // contentAlignment 0 puts each button's icon above its title.
  static std::shared_ptr<QVTabControl> create(const ui::Rect& frame, const std::vector<std::string>& titles,
                                              const std::string& separatorImageName,
                                              const std::vector<std::string>& themeUITypes,
                                              unsigned contentAlignment = 0);
  // The separator image is the image of a theme UI type.
  static std::shared_ptr<QVTabControl> createWithSeparatorThemeUIType(const ui::Rect& frame,
                                                                      const std::vector<std::string>& titles,
                                                                      const std::string& separatorThemeUIType,
                                                                      const std::vector<std::string>& themeUITypes);
  QVTabControl(const ui::Rect& frame, const std::vector<std::string>& titles, const std::string& separatorImageName,
               const std::vector<std::string>& themeUITypes, unsigned contentAlignment);
  RUXI_CLASS(QVTabControl, ui::View)

  std::shared_ptr<QVTabControlDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVTabControlDelegate>& d) { delegate_ = d; }
  long tabCount() const { return tabCount_; }
  long currentTabIndex() const { return currentTabIndex_; }
  void setCurrentTabIndex(long index);
  unsigned contentAlignment() const { return contentAlignment_; }
  const std::vector<std::string>& themes() const { return themes_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
  const ui::ImageRef& separatorImage() const { return separatorImage_; }
  bool showSeparator() const { return showSeparator_; }
  double separatorWidth() const { return separatorWidth_; }
  double separatorHeight() const { return separatorHeight_; }

  std::shared_ptr<ui::Button> buttonWithFrame(const ui::Rect& frame, long tag, const std::string& title,
                                              const std::string& themeType);
  std::shared_ptr<ui::ImageView> separatorLineImageViewWithImage(const ui::ImageRef& image);
  void setContentAlignmentVerticalToButton(ui::Button& button);
  void tabPressedStart(ui::Button& button);

 private:
  const std::string& themeFor(long index) const { return themes_.size() == 1 ? themes_[0] : themes_[index]; }
  std::weak_ptr<QVTabControlDelegate> delegate_;
  long tabCount_ = 0;
  long currentTabIndex_ = -1;
  unsigned contentAlignment_ = 0;
  std::vector<std::string> themes_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  ui::ImageRef separatorImage_;
  bool showSeparator_ = false;
  double separatorWidth_ = 0;
  double separatorHeight_ = 0;
};
