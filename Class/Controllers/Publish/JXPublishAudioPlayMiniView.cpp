/*
 * Builds the preview button through its BareView constructor and adds a half-transparent black
 * background.
 */
#include "Class/Controllers/Publish/JXPublishAudioPlayMiniView.h"

#include "Platform/UI/Color.h"

JXPublishAudioPlayMiniView::JXPublishAudioPlayMiniView(const ui::Rect& frame)
    : QVPublishAudioPreviewButton(frame, BareView{}) {
  setBackgroundColor(ui::Color::gray(0, 0.5));
}
