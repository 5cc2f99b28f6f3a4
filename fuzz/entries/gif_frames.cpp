// Every frame of a GIF, as the GIF view plays them: decodeGIFFrames keeps them
// all; the frame decoder gives the same frames one at a time, and the same
// again after a rewind (as a looping view reads them), holding no more than
// its canvas, a restore copy and one row. Every frame has the canvas's size,
// every pixel is opaque or wholly transparent, every delay is at least 20 ms,
// and the first frame is the still picture the image layer decodes.
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/GIFDecoder.h"
#include "Platform/UI/GIFImageView.h"
#include "fuzz/FuzzSupport.h"

namespace {

void checkFrame(const ui::Image& image, int width, int height) {
  FUZZ_CHECK(image.pixelWidth() == width && image.pixelHeight() == height, "a frame has the canvas's size");
  FUZZ_CHECK(image.scale() == 1.0, "scale 1");
  for (uint32_t word : image.pixels()) {
    const uint32_t alpha = word >> 24;
    FUZZ_CHECK(alpha == 255 || word == 0, "every pixel is opaque or wholly transparent");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  ui::GIFFrames frames;
  const bool decoded = ui::decodeGIFFrames(*bytes, &frames);
  FUZZ_CHECK(decoded == !frames.images.empty(), "frames exactly when decoded");
  FUZZ_CHECK(frames.images.size() == frames.delays.size(), "one delay per frame");

  auto decoder = ui::GIFDecoder::open(bytes);
  if (!decoder) {
    FUZZ_CHECK(!decoded, "no decoder, no frames");
    return 0;
  }
  const int width = decoder->canvasWidth(), height = decoder->canvasHeight();
  FUZZ_CHECK(width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= ui::kMaxGIFCanvasPixels,
             "the canvas is within its bound");
  const size_t canvasBytes = size_t(width) * size_t(height) * 4;
  // The first pass is compared with decodeGIFFrames, the second (after a
  // rewind) with the first.
  std::vector<ui::ImageRef> firstPass;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) FUZZ_CHECK(decoder->rewind(), "the bytes read again");
    size_t index = 0;
    ui::ImageRef image;
    double delay = 0;
    // Bounded like decodeGIFFrames (a whole canvas per frame).
    while ((index + 1) * canvasBytes <= ui::kMaxGIFFramesBytes && decoder->nextFrame(&image, &delay)) {
      FUZZ_CHECK(image, "a frame has an image");
      checkFrame(*image, width, height);
      FUZZ_CHECK(delay >= 0.02, "a delay is at least 20 ms");
      FUZZ_CHECK(decoder->pixelBytes() <= 2 * canvasBytes + 65536, "one canvas, its restore copy and one row");
      FUZZ_CHECK(decoder->framesRead() == index + 1, "frames are counted");
      if (pass == 0) {
        if (decoded) {
          FUZZ_CHECK(index < frames.images.size(), "no more frames one at a time than all at once");
          FUZZ_CHECK(image->pixels() == frames.images[index]->pixels(), "frame " + std::to_string(index));
          FUZZ_CHECK(delay == frames.delays[index], "delay of frame " + std::to_string(index));
        }
        firstPass.push_back(image);
      } else {
        FUZZ_CHECK(index < firstPass.size() && image->pixels() == firstPass[index]->pixels(),
                   "frame " + std::to_string(index) + " again after a rewind");
      }
      ++index;
    }
    if (pass == 0 && decoded) FUZZ_CHECK(index == frames.images.size(), "as many frames one at a time");
    if (pass == 1) FUZZ_CHECK(index == firstPass.size(), "as many frames after a rewind");
  }
  // The still picture (of a file the image layer takes for a GIF) is the first frame.
  if (!firstPass.empty() && ui::Image::sniffFormat(*bytes) == ui::Image::Format::GIF) {
    auto still = ui::Image::fromData(*bytes);
    FUZZ_CHECK(still && still->pixels() == firstPass[0]->pixels(), "the still picture is the first frame");
  }
  return 0;
}
