// GIF decoding and playing: frames clipped to the canvas and taking no memory
// for what lies outside it, canvases past the bound refused, frames decoded
// off the main thread as they play with at most one held ahead, empty and
// stale data; frames checked by pixels against ImageMagick.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/GIFDecoder.h"
#include "Platform/UI/GIFImageView.h"
#include "Platform/UI/ImageCodecs.h"
#include "tests/Class/Images/ImagesTestSupport.h"
#include "tests/Platform/UI/UITestSupport.h"
#include "tests/support/TestSupport.h"

// The sanitizer runtime's allocation hooks (absent without a sanitizer).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));

namespace {

// ---- The largest single allocation of a piece of work ----

std::atomic<bool> gGifTestRecording{false};
std::atomic<size_t> gGifTestLargest{0};

void gifTestMallocHook(const volatile void*, size_t size) {
  if (!gGifTestRecording.load(std::memory_order_relaxed)) return;
  size_t seen = gGifTestLargest.load();
  while (size > seen && !gGifTestLargest.compare_exchange_weak(seen, size)) {
  }
}
void gifTestFreeHook(const volatile void*) {}

// nullopt when the build has no sanitizer runtime to ask.
std::optional<size_t> largestAllocationDuring(const std::function<void()>& work) {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                __sanitizer_install_malloc_and_free_hooks(gifTestMallocHook, gifTestFreeHook) != 0;
  if (!installed) return std::nullopt;
  gGifTestLargest = 0;
  gGifTestRecording = true;
  work();
  gGifTestRecording = false;
  return gGifTestLargest.load();
}

// ---- GIFs written frame by frame ----

struct FrameSpec {
  int left = 0, top = 0, width = 1, height = 1;
  int disposal = DISPOSAL_UNSPECIFIED;
  int delayCentiseconds = 10;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlace = false;
  // The colour index at (x, y) of the frame.
  std::function<int(int, int)> index = [](int, int) { return 1; };
};

int writeGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<fnd::Bytes*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// A palette of 256 distinct colours: index i is (i, 255 - i, (i * 37) % 256).
fnd::Bytes makeGif(int canvasWidth, int canvasHeight, const std::vector<FrameSpec>& frames) {
  fnd::Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeGifBytes, &error);
  EXPECT_TRUE(gif);
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (int i = 0; i < 256; ++i)
    map->Colors[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                      static_cast<GifByteType>((i * 37) % 256)};
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, canvasWidth, canvasHeight, 8, 0, map), GIF_OK);
  std::vector<GifPixelType> row;
  for (const FrameSpec& f : frames) {
    GraphicsControlBlock control{};
    control.DisposalMode = f.disposal;
    control.DelayTime = f.delayCentiseconds;
    control.TransparentColor = f.transparent;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr), GIF_OK);
    row.resize(static_cast<size_t>(f.width));
    std::vector<int> order;
    if (f.interlace) {
      for (int y = 0; y < f.height; y += 8) order.push_back(y);
      for (int y = 4; y < f.height; y += 8) order.push_back(y);
      for (int y = 2; y < f.height; y += 4) order.push_back(y);
      for (int y = 1; y < f.height; y += 2) order.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      for (int x = 0; x < f.width; ++x) row[static_cast<size_t>(x)] = static_cast<GifPixelType>(f.index(x, y));
      EXPECT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
    }
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(map);
  return out;
}

uint32_t paletteRGBA(int i) {
  return (static_cast<uint32_t>(i) << 24) | (static_cast<uint32_t>(255 - i) << 16) |
         (static_cast<uint32_t>((i * 37) % 256) << 8) | 0xFF;
}

// ImageMagick's coalesced frames of the file, as RGBA with transparent pixels zero.
std::vector<imagestest::Rgba> coalescedByImageMagick(const testsupport::TempDir& dir, const fnd::Bytes& gif,
                                                     const std::string& select = "") {
  std::string path = dir.file("in.gif");
  EXPECT_TRUE(imagestest::writeBytes(path, gif));
  std::string log;
  EXPECT_EQ(testsupport::runCommand(imagestest::imageMagick("convert") + " " + imagestest::quoted(path + select) +
                                        " -coalesce -scene 0 " + imagestest::quoted(dir.file("c%d.pam")) + " 2>&1",
                                    &log),
            0)
      << log;
  std::vector<imagestest::Rgba> frames;
  for (int i = 0;; ++i) {
    imagestest::Rgba frame;
    if (!imagestest::readPAM(dir.file("c" + std::to_string(i) + ".pam"), &frame)) break;
    for (size_t p = 0; p < frame.pixels.size(); p += 4) {
      if (frame.pixels[p + 3] == 0) frame.pixels[p] = frame.pixels[p + 1] = frame.pixels[p + 2] = 0;
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

// ---- Decoding ----

TEST(GIFDecoding, FramesOutsideTheCanvasAreClippedAndTakeNoMemoryForTheirRows) {
  // A 40 x 30 canvas; the second frame declares 3000 x 2000 pixels from (25, 20),
  // the third lies wholly outside, the fourth restores the canvas afterwards.
  std::vector<FrameSpec> frames(4);
  frames[0] = {0, 0, 40, 30, DISPOSE_DO_NOT, 10, NO_TRANSPARENT_COLOR, false, [](int x, int y) { return (x + y) % 7; }};
  frames[1] = {25, 20, 3000, 2000, DISPOSE_BACKGROUND, 20, 3, true, [](int x, int y) { return 1 + (x / 3 + y) % 5; }};
  frames[2] = {500, 400, 30, 30, DISPOSE_DO_NOT, 30, NO_TRANSPARENT_COLOR, false, [](int, int) { return 99; }};
  frames[3] = {5, 5, 10, 10, DISPOSE_PREVIOUS, 40, NO_TRANSPARENT_COLOR, false, [](int x, int) { return 200 + x; }};
  frames.push_back({0, 0, 2, 2, DISPOSE_DO_NOT, 50, NO_TRANSPARENT_COLOR, false, [](int, int) { return 250; }});
  fnd::Bytes gif = makeGif(40, 30, frames);
  ASSERT_LT(gif.size(), 100000u);  // about 70 kB, most of it the large frame's few colours

  testsupport::TempDir dir;
  auto reference = coalescedByImageMagick(dir, gif);
  ui::GIFFrames decoded;
  std::optional<size_t> largest = largestAllocationDuring([&] { ASSERT_TRUE(ui::decodeGIFFrames(gif, &decoded)); });
  ASSERT_EQ(decoded.images.size(), reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    ASSERT_EQ(decoded.images[i]->pixelWidth(), 40);
    ASSERT_EQ(decoded.images[i]->pixelHeight(), 30);
    EXPECT_EQ(ui::codecs::toRGBA(*decoded.images[i]), reference[i].pixels) << "frame " << i;
  }
  EXPECT_EQ(decoded.delays, (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5}));
  // No allocation near the 6 MB the second frame declares: a canvas, a row.
  if (largest) {
    EXPECT_LT(*largest, size_t{64} << 10);
  }
  // The first frame as a still picture: the same pixels, the same bound.
  ui::ImageRef still;
  largest = largestAllocationDuring([&] { still = ui::Image::fromData(gif); });
  ASSERT_TRUE(still);
  EXPECT_EQ(ui::codecs::toRGBA(*still), reference[0].pixels);
  if (largest) {
    EXPECT_LT(*largest, size_t{64} << 10);
  }
}

TEST(GIFDecoding, ACanvasPastTheBoundIsRefusedBeforeAnyPixelMemory) {
  // Six 1 x 1 frames on an 8000 x 8000 canvas: under a kilobyte (most of it
  // the palette) that asked for 1.5 GB.
  std::vector<FrameSpec> dots;
  for (int i = 0; i < 6; ++i) dots.push_back({i * 1000, i * 1000, 1, 1});
  fnd::Bytes gif = makeGif(8000, 8000, dots);
  EXPECT_LT(gif.size(), 1024u);
  ui::GIFFrames decoded;
  std::optional<size_t> largest = largestAllocationDuring([&] { EXPECT_FALSE(ui::decodeGIFFrames(gif, &decoded)); });
  EXPECT_TRUE(decoded.images.empty());
  if (largest) {
    EXPECT_LT(*largest, size_t{64} << 10);
  }
  EXPECT_FALSE(ui::GIFDecoder::open(gif.data(), gif.size()));
  // At the bound a canvas is accepted (2048 x 2048), one pixel over it is not.
  EXPECT_TRUE(ui::GIFDecoder::open(std::make_shared<const fnd::Bytes>(makeGif(2048, 2048, {FrameSpec{}}))));
  EXPECT_FALSE(ui::GIFDecoder::open(std::make_shared<const fnd::Bytes>(makeGif(4097, 1024, {FrameSpec{}}))));
  // Many frames on a large accepted canvas are fine: the decoder holds one canvas.
  std::vector<FrameSpec> many(40, FrameSpec{0, 0, 8, 8});
  auto decoder = ui::GIFDecoder::open(std::make_shared<const fnd::Bytes>(makeGif(2048, 2048, many)));
  ASSERT_TRUE(decoder);
  double delay = 0;
  size_t count = 0;
  while (decoder->advance(&delay)) {
    ++count;
    EXPECT_LE(decoder->pixelBytes(), 2048u * 2048u * 4u + 2048u);
  }
  EXPECT_EQ(count, 40u);
}

TEST(GIFDecoding, EmptyAndCutBytesGiveNothing) {
  ui::GIFFrames decoded;
  fnd::Bytes empty;
  EXPECT_FALSE(ui::decodeGIFFrames(empty, &decoded));
  EXPECT_FALSE(ui::GIFDecoder::open(empty.data(), empty.size()));
  EXPECT_FALSE(ui::GIFDecoder::open(std::make_shared<const fnd::Bytes>()));
  EXPECT_FALSE(ui::Image::fromData(fnd::Bytes{'G', 'I', 'F', '8', '9', 'a'}));
  // Cut anywhere inside the first frame: nothing; inside the second: the first.
  fnd::Bytes gif = makeGif(16, 16,
                           {FrameSpec{0, 0, 16, 16, 0, 10, -1, false, [](int x, int y) { return x * y; }},
                            FrameSpec{0, 0, 16, 16, 0, 10, -1, false, [](int x, int) { return x; }}});
  size_t frames = 0;
  for (size_t cut = 0; cut < gif.size(); ++cut) {
    fnd::Bytes part(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(cut));
    bool ok = ui::decodeGIFFrames(part, &decoded);
    EXPECT_EQ(ok, !decoded.images.empty()) << cut;
    // Frames come whole and in order as the cut moves on, never go.
    EXPECT_GE(decoded.images.size(), frames) << cut;
    frames = decoded.images.size();
  }
  EXPECT_GE(frames, 1u);
  ASSERT_TRUE(ui::decodeGIFFrames(gif, &decoded));
  EXPECT_EQ(decoded.images.size(), 2u);
}

// ---- Playing ----

class GIFPlayback : public uitest::UITest {};

// Frame i of a many-frame GIF is filled with palette index (i * 7) % 256 but for
// a mark at its frame number's column.
int manyFramesIndex(int frame, int x) { return x == frame % 320 ? 255 - (frame * 7) % 256 : (frame * 7) % 256; }

TEST_F(GIFPlayback, FramesAreDecodedOffTheMainThreadAndComeBackToIt) {
  fnd::Bytes gif = makeGif(12, 8,
                           {FrameSpec{0, 0, 12, 8, 0, 20, -1, false, [](int, int) { return 4; }},
                            FrameSpec{0, 0, 12, 8, 0, 20, -1, false, [](int, int) { return 9; }}});
  auto view = std::make_shared<ui::GIFImageView>(ui::Rect{0, 0, 12, 8});
  view->setGIFData(std::make_shared<const fnd::Bytes>(gif));
  view->startGIF();
  // Nothing was decoded on the way in.
  EXPECT_FALSE(view->image());
  EXPECT_TRUE(view->isGIFPlaying());
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return view->image() != nullptr; }, 0));
  EXPECT_EQ(view->image()->rgbaAt(3, 3), paletteRGBA(4));
  fnd::RunLoop::main().runFor(0.21);
  EXPECT_EQ(view->currentFrameIndex(), 1u);
  EXPECT_EQ(view->image()->rgbaAt(3, 3), paletteRGBA(9));
  // Data set again before a frame came back: only the new data's frame shows.
  fnd::Bytes other = makeGif(5, 5, {FrameSpec{0, 0, 5, 5, 0, 10, -1, false, [](int, int) { return 77; }}});
  view->setGIFData(std::make_shared<const fnd::Bytes>(gif));
  view->setGIFData(std::make_shared<const fnd::Bytes>(other));
  EXPECT_FALSE(view->image());
  fnd::RunLoop::main().runFor(1);
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->pixelWidth(), 5);
  EXPECT_EQ(view->image()->rgbaAt(2, 2), paletteRGBA(77));
  // Nil data clears the view at once.
  view->setGIFData(nullptr);
  EXPECT_FALSE(view->image());
  EXPECT_FALSE(view->isGIFPlaying());
}

TEST_F(GIFPlayback, AFiveHundredFrameGifPlaysEveryFrameHoldingAtMostOneAhead) {
  std::vector<FrameSpec> frames;
  for (int i = 0; i < 500; ++i)
    frames.push_back({0, 0, 320, 240, 0, 4, -1, false, [i](int x, int) { return manyFramesIndex(i, x); }});
  auto gif = std::make_shared<const fnd::Bytes>(makeGif(320, 240, frames));
  testsupport::TempDir dir;
  // ImageMagick's reading of a few of them.
  std::map<size_t, imagestest::Rgba> reference;
  for (size_t i : {0u, 1u, 250u, 499u})
    reference[i] = coalescedByImageMagick(dir, *gif, "[" + std::to_string(i) + "]")[0];

  auto view = std::make_shared<ui::GIFImageView>(ui::Rect{0, 0, 320, 240});
  view->setGIFData(gif);
  view->startGIF();
  std::vector<std::weak_ptr<ui::Image>> shown;
  size_t frame = 0;
  auto check = [&] {
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->currentFrameIndex(), frame % 500);
    EXPECT_EQ(view->image()->rgbaAt(7, 100), paletteRGBA(manyFramesIndex(static_cast<int>(frame % 500), 7)));
    EXPECT_EQ(view->image()->rgbaAt(static_cast<int>(frame % 320), 5),
              paletteRGBA(manyFramesIndex(static_cast<int>(frame % 500), static_cast<int>(frame % 320))));
    if (reference.count(frame)) {
      EXPECT_EQ(ui::codecs::toRGBA(*view->image()), reference[frame].pixels) << frame;
    }
    shown.push_back(view->image());
    // Only the frame shown is held (and the one decoded ahead, never shown yet).
    for (size_t k = 0; k + 1 < shown.size(); ++k) EXPECT_TRUE(shown[k].expired()) << "frame " << k << " at " << frame;
  };
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return view->image() != nullptr; }, 0));
  check();
  for (frame = 1; frame <= 502 && !HasFailure(); ++frame) {
    fnd::RunLoop::main().runFor(0.04);
    check();
  }
}

}  // namespace
