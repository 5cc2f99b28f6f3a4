/*
 * Turns GIF bytes in memory into composited ARGB32 canvases, one frame per call, with giflib
 * parsing the records. Opening checks the declared canvas size before allocating it. Each
 * advance() first applies the previous frame's disposal, then reads records up to the next image,
 * whose rows drawFrame() paints over what is left. The disposal mode and area saved there wait
 * until the following call, so the canvas holds the finished frame in between.
 */
#include "Platform/UI/GIFDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace ui {

std::unique_ptr<GIFDecoder> GIFDecoder::open(const uint8_t* bytes, size_t size, uint64_t maxCanvasPixels,
                                             std::shared_ptr<const void> owner) {
  std::unique_ptr<GIFDecoder> decoder(new GIFDecoder());
  decoder->bytes_ = bytes;
  decoder->size_ = bytes ? size : 0;
  decoder->owner_ = std::move(owner);
  if (!decoder->openReader()) return nullptr;
  // Sizes are widened to 64 bits so the product cannot wrap: 65535 x 65535 is 4294836225, too
  // large for an int but compared correctly with the limit.
  const uint64_t width = static_cast<uint64_t>(std::max(decoder->gif_->SWidth, 0));
  const uint64_t height = static_cast<uint64_t>(std::max(decoder->gif_->SHeight, 0));
  if (width == 0 || height == 0 || width * height > maxCanvasPixels) return nullptr;
  decoder->width_ = static_cast<int>(width);
  decoder->height_ = static_cast<int>(height);
  decoder->canvas_.assign(static_cast<size_t>(width * height), 0);
  return decoder;
}

std::unique_ptr<GIFDecoder> GIFDecoder::open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                             uint64_t maxCanvasPixels) {
  if (!bytes) return nullptr;
  // The pointer and size are read before the call because arguments are evaluated in no fixed
  // order, and the move could empty bytes first.
  const uint8_t* data = bytes->data();
  const size_t size = bytes->size();
  return open(data, size, maxCanvasPixels, std::move(bytes));
}

GIFDecoder::~GIFDecoder() { closeReader(); }

// giflib's read callback; UserData is the decoder given to DGifOpen. A short count, or 0 at the
// end, tells giflib that the data has run out.
int GIFDecoder::readBytes(GifFileType* gif, uint8_t* buffer, int length) {
  auto* self = static_cast<GIFDecoder*>(gif->UserData);
  if (length <= 0 || self->pos_ >= self->size_) return 0;
  const size_t n = std::min(static_cast<size_t>(length), self->size_ - self->pos_);
  std::memcpy(buffer, self->bytes_ + self->pos_, n);
  self->pos_ += n;
  return static_cast<int>(n);
}

// DGifOpen reads the header through readBytes during the call, so bytes_, size_ and pos_ must be
// set before it.
bool GIFDecoder::openReader() {
  pos_ = 0;
  int error = 0;
  gif_ = DGifOpen(this, readBytes, &error);
  return gif_ != nullptr;
}

void GIFDecoder::closeReader() {
  if (!gif_) return;
  int ignored = 0;
  DGifCloseFile(gif_, &ignored);
  gif_ = nullptr;
}

bool GIFDecoder::rewind() {
  closeReader();
  std::fill(canvas_.begin(), canvas_.end(), 0u);
  restore_ = {};
  // Without this reset the first frame after a rewind would start by disposing of the old last
  // frame's area.
  lastDisposal_ = DISPOSAL_UNSPECIFIED;
  framesRead_ = 0;
  ended_ = !openReader();
  return !ended_;
}

// Counts capacity rather than size, since an emptied vector can still hold its memory.
size_t GIFDecoder::pixelBytes() const {
  return (canvas_.capacity() + restore_.capacity()) * sizeof(uint32_t) + row_.capacity();
}

// Background disposal clears to transparent, not to the GIF's background colour. The saved area
// was already clamped to the canvas, so the loops need no bounds checks.
void GIFDecoder::disposeLastFrame() {
  if (lastDisposal_ == DISPOSE_BACKGROUND) {
    for (int y = lastTop_; y < lastBottom_; ++y) {
      uint32_t* row = canvas_.data() + static_cast<size_t>(y) * width_;
      std::fill(row + lastLeft_, row + lastRight_, 0u);
    }
  } else if (lastDisposal_ == DISPOSE_PREVIOUS) {
    canvas_.swap(restore_);
    restore_ = {};
  }
  lastDisposal_ = DISPOSAL_UNSPECIFIED;
}

bool GIFDecoder::advance(double* delay) {
  if (ended_ || !gif_) return false;
  // Disposal runs before any record is read, so a call that returns false may already have changed
  // the canvas.
  disposeLastFrame();
  // These defaults serve a frame without a graphics control extension: no disposal, no transparent
  // index and a zero delay.
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif_, &type) != GIF_OK || type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif_, &code, &block) != GIF_OK) break;
      GraphicsControlBlock read;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &read) == GIF_OK)
        control = read;
      // The remaining sub-blocks must be consumed, or the next record type would be read from the
      // middle of this extension.
      bool ok = true;
      while (block && ok) ok = DGifGetExtensionNext(gif_, &block) == GIF_OK;
      if (!ok) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif_) != GIF_OK || !drawFrame(control)) break;
    ++framesRead_;
    // Delays come in hundredths of a second: 0 and 1 become 0.1 s, while 2 stays 0.02 s.
    const double seconds = control.DelayTime / 100.0;
    if (delay) *delay = seconds < 0.02 ? 0.1 : seconds;
    return true;
  }
  ended_ = true;
  return false;
}

bool GIFDecoder::drawFrame(const GraphicsControlBlock& control) {
  const GifImageDesc d = gif_->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
  if (!map || d.Width <= 0 || d.Height <= 0) return false;
  // The frame's area on the canvas; rows and columns outside it are read and dropped.
  const int left = std::clamp(d.Left, 0, width_), right = std::clamp(d.Left + d.Width, 0, width_);
  // With a canvas 100 high, a frame at Top 90 and Height 20 gives 90 to 100, so its last ten rows
  // are not painted.
  const int top = std::clamp(d.Top, 0, height_), bottom = std::clamp(d.Top + d.Height, 0, height_);
  // The copy must be taken before the first row is painted.
  if (control.DisposalMode == DISPOSE_PREVIOUS) restore_ = canvas_;
  // The frame's colours as canvas words; a transparent index or one past the
  // map leaves the canvas as it is.
  uint32_t colours[256];
  bool drawn[256];
  for (int i = 0; i < 256; ++i) {
    drawn[i] = i < map->ColorCount && i != control.TransparentColor;
    // Undrawn indices look up entry 0 only to stay inside the map; that colour is never painted.
    const GifColorType& c = map->Colors[drawn[i] ? i : 0];
    colours[i] = 0xFF000000u | (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
  }
  row_.resize(static_cast<size_t>(d.Width));
  auto readRow = [&](int y) {
    // Rows are decoded even when off the canvas, because the compressed data is sequential and a
    // skipped row would shift those after it.
    if (DGifGetLine(gif_, row_.data(), d.Width) != GIF_OK) return false;
    const int canvasY = d.Top + y;
    if (canvasY < top || canvasY >= bottom) return true;
    uint32_t* out = canvas_.data() + static_cast<size_t>(canvasY) * width_;
    for (int x = left; x < right; ++x) {
      const uint8_t index = row_[static_cast<size_t>(x - d.Left)];
      if (drawn[index]) out[x] = colours[index];
    }
    return true;
  };
  if (d.Interlace) {
    // Interlaced rows arrive in four passes: for height 10 they are 0, 8, then 4, then 2, 6, then
    // 1, 3, 5, 7, 9.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < d.Height; y += kStep[pass])
        if (!readRow(y)) return false;
  } else {
    for (int y = 0; y < d.Height; ++y)
      if (!readRow(y)) return false;
  }
  lastDisposal_ = control.DisposalMode;
  lastLeft_ = left;
  lastRight_ = right;
  lastTop_ = top;
  lastBottom_ = bottom;
  return true;
}

std::vector<uint32_t> GIFDecoder::takeCanvas() {
  // With this set, advance() returns false before touching the canvas that is moved away below.
  ended_ = true;
  closeReader();
  restore_ = {};
  return std::move(canvas_);
}

bool GIFDecoder::nextFrame(ImageRef* image, double* delay) {
  if (!advance(delay)) return false;
  if (image) *image = Image::fromPixels(width_, height_, canvas_);
  return true;
}

}  // namespace ui
