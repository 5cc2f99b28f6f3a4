// QVGIFImageView: plays an animated GIF from a URL, keeping the downloaded file
// in the URL-keyed file cache under "GIF|<url>". A GIF in the file cache plays
// from there without a download; otherwise a hidden image view downloads it,
// and the raw reply is stored and played. A failed download leaves the view
// empty.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/GIFImageView.h"

class HJImageView;

class QVGIFImageView : public ui::GIFImageView {
 public:
  RUXI_CLASS(QVGIFImageView, ui::GIFImageView)

  explicit QVGIFImageView(const ui::Rect& frame = {});

  void playWithImageUrl(const std::string& url);
  // local YES: only from the file cache. local NO: from the file cache when it
  // holds the GIF, else downloaded.
  void playWithImageUrlLocal(const std::string& url, bool local);
  static std::string gifPathWithImageUrl(const std::string& url);

  const std::shared_ptr<HJImageView>& downloadImageView() const { return downloadImageView_; }
  const std::optional<std::string>& gifImageUrl() const { return gifImageUrl_; }

 private:
  // Steps common to both: false when the GIF is already playing.
  bool prepare(const std::string& key);
  bool playFromCache(const std::string& key);
  void download(const std::string& url, const std::string& key);

  std::shared_ptr<HJImageView> downloadImageView_;
  std::optional<std::string> gifImageUrl_;
};
