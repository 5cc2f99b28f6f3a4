// GIFDecoder: reads a GIF's frames one at a time, in file order, each
// composited on the GIF's canvas as the format says: transparent pixels keep
// what was there; "restore to background" clears the frame's area before the
// next frame, "restore to previous" puts the canvas back as it was before the
// frame. A frame's rows and columns outside the canvas are read and dropped, so
// whatever size a frame declares, the decoder holds one canvas (two while a
// "restore to previous" frame is up) and one row of colour indices.
//
// Canvases past a pixel limit are refused before any pixel memory is taken: a
// few bytes of header can declare a canvas of gigabytes.
//
// Threading: one decoder is used by one thread at a time (any thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/UI/Image.h"

struct GifFileType;
struct GraphicsControlBlock;

namespace ui {

// The largest canvas an animation may have, in pixels (4 megapixels, 16 MiB of
// pixels): a player holds a few of them at once.
inline constexpr uint64_t kMaxGIFCanvasPixels = uint64_t{1} << 22;

class GIFDecoder {
 public:
  // A decoder of the bytes (which must stay alive and unchanged while it is
  // used; owner, when given, is held to keep them); nullptr for bytes that are
  // no GIF, or whose canvas is empty or larger than maxCanvasPixels.
  static std::unique_ptr<GIFDecoder> open(const uint8_t* bytes, size_t size,
                                          uint64_t maxCanvasPixels = kMaxGIFCanvasPixels,
                                          std::shared_ptr<const void> owner = nullptr);
  static std::unique_ptr<GIFDecoder> open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                          uint64_t maxCanvasPixels = kMaxGIFCanvasPixels);
  ~GIFDecoder();
  GIFDecoder(const GIFDecoder&) = delete;
  GIFDecoder& operator=(const GIFDecoder&) = delete;

  int canvasWidth() const { return width_; }
  int canvasHeight() const { return height_; }

  // Composites the next frame onto the canvas and gives the seconds it stays
  // (delays under 20 ms as 100 ms, as viewers show them). False at the end of
  // the frames, or where the data stops being readable (a frame cut short is
  // not shown; the frames before it stand).
  bool advance(double* delay);
  // The canvas after the last frame advanced to: premultiplied ARGB32 words,
  // width x height, every pixel opaque or fully transparent (0).
  const std::vector<uint32_t>& canvas() const { return canvas_; }
  // The canvas handed over whole (no copy); the decoder is done with: it
  // answers no more frames.
  std::vector<uint32_t> takeCanvas();
  // advance(), and the canvas as an image of scale 1.
  bool nextFrame(ImageRef* image, double* delay);
  // Back to before the first frame (the canvas cleared); false when the data
  // cannot be read again.
  bool rewind();
  // Frames advanced to since the start or the last rewind.
  size_t framesRead() const { return framesRead_; }
  // The bytes of pixel memory the decoder holds now.
  size_t pixelBytes() const;

 private:
  GIFDecoder() = default;
  // giflib's reader of the bytes.
  static int readBytes(GifFileType* gif, uint8_t* buffer, int length);
  bool openReader();
  void closeReader();
  // What the last frame leaves for the next: its area cleared, or the canvas
  // before it put back.
  void disposeLastFrame();
  // Reads the frame whose descriptor was just read onto the canvas.
  bool drawFrame(const GraphicsControlBlock& control);

  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  std::shared_ptr<const void> owner_;
  GifFileType* gif_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> canvas_;
  std::vector<uint32_t> restore_;  // the canvas before a "restore to previous" frame
  std::vector<uint8_t> row_;       // one row of a frame's colour indices
  // What the last frame leaves behind: its disposal and its area on the canvas.
  int lastDisposal_ = 0;
  int lastLeft_ = 0, lastTop_ = 0, lastRight_ = 0, lastBottom_ = 0;
  size_t framesRead_ = 0;
  bool ended_ = false;
};

}  // namespace ui
