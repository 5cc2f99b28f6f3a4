// QVFeedDetailAudioToolBar: the full-screen player's top bar: a back button on
// the left, the author's name in the middle and a playlist button on the right
// (hidden until the owner shows it). Clear background.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class QVFeedDetailAudioToolBarDelegate {
 public:
  virtual ~QVFeedDetailAudioToolBarDelegate() = default;
  virtual void qvFeedDetailAudioToolBarBackButtonPressed() = 0;
  virtual void qvFeedDetailAudioToolPlaylistButtonPressed() = 0;
};

class QVFeedDetailAudioToolBar : public ui::View {
 public:
  explicit QVFeedDetailAudioToolBar(const ui::Rect& frame);
  ~QVFeedDetailAudioToolBar() override;
  RUXI_CLASS(QVFeedDetailAudioToolBar, ui::View)

  std::shared_ptr<QVFeedDetailAudioToolBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVFeedDetailAudioToolBarDelegate>& d) { delegate_ = d; }
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  bool rightButtonHiden() const { return rightButtonHiden_; }
  void setRightButtonHiden(bool hidden);

  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }

 private:
  std::weak_ptr<QVFeedDetailAudioToolBarDelegate> delegate_;
  std::string title_;
  bool rightButtonHiden_ = true;
  std::shared_ptr<ui::Button> leftButton_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> rightButton_;
};
