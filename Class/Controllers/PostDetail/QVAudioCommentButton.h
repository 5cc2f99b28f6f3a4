// QVAudioCommentButton: the play button of a voice comment (and of a voice
// message): the comment face of the play button with the audio's duration as
// its title and a small play triangle at its right end, hidden while the voice
// buffers or plays. Its look follows the length class of the audio (level:
// whole seconds / 30), appended to the UI type it is given.
//
// Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace ui {
class ImageView;
}

class QVAudioCommentButton : public QVAudioPlayButton, public UIViewTheme::CustomThemeType {
 public:
  explicit QVAudioCommentButton(const ui::Rect& frame);
  RUXI_CLASS(QVAudioCommentButton, QVAudioPlayButton)

  // (length x 20) / 30 in whole numbers, plus 64: 64 for 0 s, 84 for 30 s, 123 for 89 s.
  static long buttonWidthWithAudioLength(long seconds);

  // Stores a new length and its level; the same length changes nothing.
  void setAudioLength(long seconds);
  long level() const { return level_; }
  const std::shared_ptr<ui::ImageView>& playImage() const { return playImage_; }

  // The type with the level appended; the spinner moves to the right end.
  void setThemeUIType(std::string_view type) override;
  void updateWithPlayerState(unsigned long state) override;
  void layoutSubviews() override;

 private:
  long level_ = 0;
  std::shared_ptr<ui::ImageView> playImage_;
};
