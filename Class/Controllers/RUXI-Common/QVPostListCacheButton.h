// QVPostListCacheButton: the 40 x 40 cache button at the right of the compact
// post rows of feed lists. Its owner passes the post's offline state (0
// waiting, 1 paused, 2 downloading, 3 cached, 4 cannot be cached, 5 no cache
// row) and acts on the tap; the button's own touch-up starts its loading
// animation at once (or stops it when it runs).
//
// The loading animation is the button's image view's two frames ("loading1",
// "loading2", 1 s per cycle), kept as the headless image view's records; the
// first frame is shown while it runs.
//
// Main thread only.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"

class QVPostListCacheButton : public ui::Button {
 public:
  explicit QVPostListCacheButton(const ui::Rect& frame);
  RUXI_CLASS(QVPostListCacheButton, ui::Button)

  // 0 and 1: enabled, not loading; 2: enabled, loading; 3: the done face,
  // disabled; 5: the cache face, enabled; 4 and others change nothing.
  void updateUIWithCachedPostDownloadState(unsigned long state);
  // Stops the loading animation when it runs, starts it otherwise.
  void buttonPressed();
  bool isLoading() const;

 private:
  void startLoading();
  void stopLoading();
  ui::ImageRef faceImage_;
};
