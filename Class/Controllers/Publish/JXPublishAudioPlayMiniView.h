// JXPublishAudioPlayMiniView: a preview button that is only its look: a plain
// black layer at half opacity over the picture, without the faces, progress
// line or time row of QVPublishAudioPreviewButton. It keeps the button's
// flags and still tells its delegate of a press (playButtonTouched). Nothing
// in the client shows it yet.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"

class JXPublishAudioPlayMiniView : public QVPublishAudioPreviewButton {
 public:
  // initWithFrame:
  explicit JXPublishAudioPlayMiniView(const ui::Rect& frame);
  RUXI_CLASS(JXPublishAudioPlayMiniView, QVPublishAudioPreviewButton)
};
