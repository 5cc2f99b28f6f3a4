#include "Platform/UI/GIFImageView.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageCodecs.h"

namespace ui {

namespace {

struct GifViewReader {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

int gifViewRead(GifFileType* gif, GifByteType* buf, int len) {
  auto* r = static_cast<GifViewReader*>(gif->UserData);
  size_t n = std::min<size_t>(static_cast<size_t>(len), r->bytes->size() - r->pos);
  std::memcpy(buf, r->bytes->data() + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

}  // namespace

bool decodeGIFFrames(const std::vector<uint8_t>& bytes, GIFFrames* out) {
  out->images.clear();
  out->delays.clear();
  GifViewReader reader{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, gifViewRead, &error);
  if (!gif) return false;
  struct Closer {
    GifFileType* gif;
    ~Closer() {
      int ignored = 0;
      DGifCloseFile(gif, &ignored);
    }
  } closer{gif};
  const int cw = gif->SWidth, ch = gif->SHeight;
  if (!codecs::acceptsPictureSize(static_cast<uint64_t>(std::max(cw, 0)), static_cast<uint64_t>(std::max(ch, 0))))
    return false;
  std::vector<uint8_t> canvas(static_cast<size_t>(cw) * ch * 4, 0);
  int transparent = -1, disposal = 0, delayCentiseconds = 0;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK || type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
      GraphicsControlBlock gcb;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
        transparent = gcb.TransparentColor;
        disposal = gcb.DisposalMode;
        delayCentiseconds = gcb.DelayTime;
      }
      bool ok = true;
      while (block && ok) ok = DGifGetExtensionNext(gif, &block) == GIF_OK;
      if (!ok) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) break;
    const GifImageDesc d = gif->Image;
    if (!codecs::acceptsPictureSize(static_cast<uint64_t>(std::max(d.Width, 0)),
                                    static_cast<uint64_t>(std::max(d.Height, 0))))
      break;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) break;
    std::vector<GifPixelType> raster(static_cast<size_t>(d.Width) * d.Height);
    bool ok = true;
    auto readRow = [&](int y) {
      return DGifGetLine(gif, raster.data() + static_cast<size_t>(y) * d.Width, d.Width) == GIF_OK;
    };
    if (d.Interlace) {
      static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4 && ok; ++pass)
        for (int y = start[pass]; y < d.Height && ok; y += step[pass]) ok = readRow(y);
    } else {
      for (int y = 0; y < d.Height && ok; ++y) ok = readRow(y);
    }
    if (!ok) break;
    std::vector<uint8_t> previous = disposal == DISPOSE_PREVIOUS ? canvas : std::vector<uint8_t>();
    for (int y = 0; y < d.Height; ++y) {
      int oy = d.Top + y;
      if (oy < 0 || oy >= ch) continue;
      for (int x = 0; x < d.Width; ++x) {
        int ox = d.Left + x;
        if (ox < 0 || ox >= cw) continue;
        int idx = raster[static_cast<size_t>(y) * d.Width + x];
        if (idx == transparent || idx >= map->ColorCount) continue;
        uint8_t* p = canvas.data() + (static_cast<size_t>(oy) * cw + ox) * 4;
        p[0] = map->Colors[idx].Red;
        p[1] = map->Colors[idx].Green;
        p[2] = map->Colors[idx].Blue;
        p[3] = 255;
      }
    }
    out->images.push_back(Image::fromRGBA(cw, ch, canvas.data()));
    double delay = delayCentiseconds / 100.0;
    out->delays.push_back(delay < 0.02 ? 0.1 : delay);
    if (disposal == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, d.Top); y < std::min(ch, d.Top + d.Height); ++y)
        for (int x = std::max(0, d.Left); x < std::min(cw, d.Left + d.Width); ++x)
          std::memset(canvas.data() + (static_cast<size_t>(y) * cw + x) * 4, 0, 4);
    } else if (disposal == DISPOSE_PREVIOUS) {
      canvas = std::move(previous);
    }
    transparent = -1;
    disposal = 0;
    delayCentiseconds = 0;
  }
  return !out->images.empty();
}

GIFImageView::~GIFImageView() {
  if (timer_) timer_->invalidate();
}

void GIFImageView::setGIFData(const std::shared_ptr<const std::vector<uint8_t>>& data) {
  stopGIF();
  data_ = data;
  frames_ = {};
  current_ = 0;
  if (data_) decodeGIFFrames(*data_, &frames_);
  setImage(frames_.images.empty() ? nullptr : frames_.images[0]);
}

void GIFImageView::startGIF() {
  if (playing_ || frames_.images.empty()) return;
  playing_ = true;
  scheduleNext();
}

void GIFImageView::stopGIF() {
  playing_ = false;
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void GIFImageView::scheduleNext() {
  if (!playing_ || frames_.images.size() < 2) return;
  std::weak_ptr<GIFImageView> weak = std::static_pointer_cast<GIFImageView>(shared_from_this());
  timer_ = fnd::RunLoop::main().scheduleTimer(frames_.delays[current_], false, [weak](fnd::Timer&) {
    auto self = weak.lock();
    if (!self || !self->playing_) return;
    self->current_ = (self->current_ + 1) % self->frames_.images.size();
    self->setImage(self->frames_.images[self->current_]);
    self->scheduleNext();
  });
}

}  // namespace ui
