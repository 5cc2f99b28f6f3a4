#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageCodecs.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/Screen.h"
#include "tests/support/TestSupport.h"

// The sanitizer runtime's allocation hooks and sizes (absent without a sanitizer).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

using namespace ui;

namespace {

// A test picture: a gradient with a translucent band and a sharp square.
ImageRef testPicture(int w, int h, bool alpha) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      p[2] = (x > w / 4 && x < w / 2 && y > h / 4 && y < h / 2) ? 255 : 40;
      p[3] = (alpha && y < h / 8) ? 128 : 255;
    }
  return Image::fromRGBA(w, h, rgba.data());
}

double meanDifference(const Image& a, const Image& b, int* maxDiff) {
  double sum = 0;
  *maxDiff = 0;
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x) {
      uint32_t p = a.rgbaAt(x, y), q = b.rgbaAt(x, y);
      for (int s = 0; s < 32; s += 8) {
        int d = std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF));
        sum += d;
        *maxDiff = std::max(*maxDiff, d);
      }
    }
  return sum / (a.pixelWidth() * a.pixelHeight() * 4.0);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

TEST(Image, PngAndGifRoundTripExactly) {
  auto img = testPicture(16, 16, true);
  auto png = Image::fromData(img->pngData());
  ASSERT_NE(png, nullptr);
  int maxDiff = 0;
  EXPECT_EQ(meanDifference(*img, *png, &maxDiff), 0);
  // A few colours fit GIF's palette exactly; transparent pixels stay transparent.
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 64; ++i) {
    uint8_t c = static_cast<uint8_t>((i % 4) * 60);
    rgba.insert(rgba.end(), {c, static_cast<uint8_t>(255 - c), 10, static_cast<uint8_t>(i < 8 ? 0 : 255)});
  }
  auto few = Image::fromRGBA(8, 8, rgba.data());
  auto gif = Image::fromData(few->gifData());
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(meanDifference(*few, *gif, &maxDiff), 0);
  EXPECT_EQ(Image::sniffFormat(few->gifData()), Image::Format::GIF);
}

TEST(Image, JpegRoundTripIsCloseAndQualityMatters) {
  auto img = testPicture(64, 64, false);
  auto high = img->jpegData(0.95), low = img->jpegData(0.2);
  EXPECT_LT(low.size(), high.size());
  auto back = Image::fromData(high);
  ASSERT_NE(back, nullptr);
  int maxDiff = 0;
  EXPECT_LT(meanDifference(*img, *back, &maxDiff), 3.0);
}

TEST(Image, BadBytesGiveNoImage) {
  auto png = testPicture(16, 16, false)->pngData();
  std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<uint8_t> jpegHead{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
  std::vector<uint8_t> gifHead{'G', 'I', 'F', '8', '9', 'a', 1};
  for (auto* bytes : {&truncated, &jpegHead, &gifHead}) EXPECT_EQ(Image::fromData(*bytes), nullptr);
  EXPECT_EQ(Image::fromData({}), nullptr);
  EXPECT_EQ(Image::fromData({'h', 'e', 'l', 'l', 'o'}), nullptr);
}

// A few bytes of header can declare a picture of gigabytes: such files give no
// image, and no pixel memory is taken for them.
TEST(Image, HeadersDeclaringHugePicturesGiveNoImage) {
  auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  // PNG: a real small file whose IHDR says 30000 x 30000 (CRC recomputed).
  auto png = testPicture(4, 4, true)->pngData();
  std::vector<uint8_t> ihdr(png.begin() + 12, png.begin() + 29);  // type + 13 data bytes
  std::vector<uint8_t> size;
  be32(size, 30000);
  be32(size, 30000);
  std::copy(size.begin(), size.end(), ihdr.begin() + 4);
  std::vector<uint8_t> crc;
  be32(crc, static_cast<uint32_t>(::crc32(0L, ihdr.data(), static_cast<uInt>(ihdr.size()))));
  std::copy(ihdr.begin(), ihdr.end(), png.begin() + 12);
  std::copy(crc.begin(), crc.end(), png.begin() + 29);
  // JPEG: a real small file whose frame says 60000 x 60000.
  auto jpeg = testPicture(8, 8, false)->jpegData(0.9);
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = jpeg[i + 7] = 0xEA;
      jpeg[i + 6] = jpeg[i + 8] = 0x60;
      break;
    }
  }
  // GIF: a real small file whose screen says 65535 x 65535.
  auto gif = testPicture(4, 4, false)->gifData();
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
  // GIF: a small screen whose first frame says 65535 x 65535.
  auto frame = testPicture(4, 4, false)->gifData();
  for (size_t i = 13 + 3 * 256; i + 9 < frame.size(); ++i) {
    if (frame[i] == 0x2C) {
      frame[i + 5] = frame[i + 6] = frame[i + 7] = frame[i + 8] = 0xFF;
      break;
    }
  }
  for (const auto* bytes : {&png, &jpeg, &gif, &frame}) EXPECT_EQ(Image::fromData(*bytes), nullptr);
  // The limit itself: a 48-megapixel photo is a picture, 65536 pixels across is not.
  EXPECT_TRUE(codecs::acceptsPictureSize(8000, 6000));
  EXPECT_FALSE(codecs::acceptsPictureSize(65536, 1));
  EXPECT_FALSE(codecs::acceptsPictureSize(16384, 16384));
  EXPECT_FALSE(codecs::acceptsPictureSize(0, 10));
}

// ---- The most heap a piece of work holds at once ----

std::atomic<bool> gImageTestRecording{false};
std::atomic<int64_t> gImageTestLive{0};
std::atomic<int64_t> gImageTestPeak{0};

void imageTestMallocHook(const volatile void*, size_t size) {
  if (!gImageTestRecording.load(std::memory_order_relaxed)) return;
  const int64_t live = gImageTestLive += static_cast<int64_t>(size);
  int64_t seen = gImageTestPeak.load();
  while (live > seen && !gImageTestPeak.compare_exchange_weak(seen, live)) {
  }
}
void imageTestFreeHook(const volatile void* p) {
  if (!gImageTestRecording.load(std::memory_order_relaxed) || !p) return;
  gImageTestLive -= static_cast<int64_t>(__sanitizer_get_allocated_size(p));
}

// Whether the work stays under the bytes of heap: counted by the sanitizer's
// allocation hooks, or, in a build without them, run in a child process whose
// address space may grow by no more than that.
bool stayedUnderHeap(int64_t bytes, const std::function<void()>& work, int64_t* peak) {
  *peak = -1;
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size &&
                             __sanitizer_install_malloc_and_free_hooks(imageTestMallocHook, imageTestFreeHook) != 0;
  if (hooked) {
    gImageTestLive = 0;
    gImageTestPeak = 0;
    gImageTestRecording = true;
    work();
    gImageTestRecording = false;
    *peak = gImageTestPeak.load();
    return *peak < bytes;
  }
  pid_t child = ::fork();
  if (child == 0) {
    std::ifstream status("/proc/self/status");
    std::string line;
    int64_t kib = 0;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0) std::istringstream(line.substr(7)) >> kib;
    rlimit limit{static_cast<rlim_t>(kib * 1024 + bytes), static_cast<rlim_t>(kib * 1024 + bytes)};
    if (kib == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    try {
      work();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A GIF of a few hundred bytes may declare a canvas of 64 megapixels whose
// frames are single pixels. Every downloaded picture is decoded as a still,
// several at once: the still decode holds the canvas to the animation bound
// (a phone screen fits) and refuses larger ones before taking pixel memory.
TEST(Image, AGifCanvasPastTheAnimationBoundIsRefusedWithoutItsMemory) {
  const std::string dir = testsupport::sourceDir() + "/tests/fixtures/images/";
  for (const char* name : {"gif-canvas-8000x8000-6-frames.gif", "gif-canvas-8192x8192-12-frames.gif"}) {
    SCOPED_TRACE(name);
    auto bytes = fnd::FileManager::readFile(dir + name);
    ASSERT_TRUE(bytes);
    ASSERT_LE(bytes->size(), 296u);
    ASSERT_EQ(Image::sniffFormat(*bytes), Image::Format::GIF);
    int64_t peak = 0;
    EXPECT_TRUE(stayedUnderHeap(
        int64_t{20} << 20, [&] { EXPECT_EQ(Image::fromData(*bytes), nullptr); }, &peak))
        << "peak heap " << peak << " bytes";
    codecs::Decoded decoded;
    EXPECT_FALSE(codecs::decodeGIF(*bytes, &decoded));
  }
  // A phone screen at its full resolution (1290 x 2796, 3.6 megapixels) is a
  // still picture all the same: its one pixel drawn, the rest clear.
  auto screen = testPicture(4, 4, false)->gifData();
  screen[6] = 1290 & 0xFF;
  screen[7] = 1290 >> 8;
  screen[8] = 2796 & 0xFF;
  screen[9] = 2796 >> 8;
  auto image = Image::fromData(screen);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 1290);
  EXPECT_EQ(image->pixelHeight(), 2796);
  EXPECT_EQ(image->rgbaAt(0, 0), testPicture(4, 4, false)->rgbaAt(0, 0));
  EXPECT_EQ(image->rgbaAt(1000, 2000), 0u);
}

TEST(Image, NamedResourcesPickTheScreenScale) {
  testsupport::TempDir dir;
  writeBytes(dir.file("icon@2x.png"), Image::filled({8, 6}, 1, 0, 0, 1)->pngData());
  writeBytes(dir.file("icon.png"), Image::filled({4, 3}, 0, 1, 0, 1)->pngData());
  writeBytes(dir.file("plain.png"), Image::filled({5, 5}, 0, 0, 1, 1)->pngData());
  setImageResourceRoot(dir.path());
  Screen::main().reset();
  auto icon = Image::imageNamed("icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->scale(), 2);
  EXPECT_EQ(icon->size(), (Size{4, 3}));
  EXPECT_EQ(Image::imageNamed("icon"), icon);            // cached
  EXPECT_EQ(Image::imageNamed("icon.png")->scale(), 2);  // the extension is optional
  auto plain = Image::imageNamed("plain.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->scale(), 1);
  EXPECT_EQ(Image::imageNamed("missing"), nullptr);
  EXPECT_EQ(Image::imageNamed("../icon"), nullptr);
  setImageResourceRoot("");
}

TEST(Image, StretchableAndResizableDrawNineSlices) {
  // 3 x 3: red corners, green edges, blue middle.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      bool corner = (x != 1) && (y != 1), middle = x == 1 && y == 1;
      rgba.insert(rgba.end(),
                  {static_cast<uint8_t>(corner ? 255 : 0), static_cast<uint8_t>(!corner && !middle ? 255 : 0),
                   static_cast<uint8_t>(middle ? 255 : 0), 255});
    }
  auto src = Image::fromRGBA(3, 3, rgba.data());
  auto stretch = src->stretchable(1, 1);
  EXPECT_EQ(stretch->capInsets(), (EdgeInsets{1, 1, 1, 1}));
  EXPECT_EQ(src->stretchable(0, 1)->capInsets(), (EdgeInsets{1, 0, 1, 0}));
  ImageContext ctx({30, 30}, false, 1);
  ctx.context().drawImage(*stretch, {0, 0, 30, 30});
  auto out = ctx.image();
  EXPECT_EQ(out->rgbaAt(0, 0), 0xFF0000FFu);  // a corner keeps its size
  EXPECT_EQ(out->rgbaAt(29, 29), 0xFF0000FFu);
  EXPECT_EQ(out->rgbaAt(15, 0), 0x00FF00FFu);   // an edge stretches
  EXPECT_EQ(out->rgbaAt(15, 15), 0x0000FFFFu);  // the middle fills
}

TEST(Image, ColoursCompareBySpaceAndComponents) {
  EXPECT_TRUE(colorsEqual(Color::whiteColor(), Color::gray(1, 1)));
  EXPECT_FALSE(colorsEqual(Color::whiteColor(), Color::rgb(1, 1, 1)));
  EXPECT_EQ(Color::whiteColor()->numberOfComponents(), 2);
  EXPECT_EQ(Color::rgb(0.5, 0.5, 0.5)->numberOfComponents(), 4);
  auto pattern = Color::pattern(Image::filled({2, 2}, 1, 0, 0, 1));
  double r;
  EXPECT_FALSE(pattern->getRed(&r, nullptr, nullptr, nullptr));
  EXPECT_EQ(Color::rgb(218 / 255.0, 55 / 255.0, 42 / 255.0)->argb32(), 0xFFDA372Au);
  EXPECT_EQ(Color::named("lightGrayColor")->components()[0], 2.0 / 3.0);
}

TEST(Image, SystemFontMetricsComeFromTheFontFile) {
  auto f = Font::systemFont(14);
  EXPECT_FALSE(systemFontFile(false).empty());
  EXPECT_GT(f->ascender(), 0);
  EXPECT_LT(f->descender(), 0);
  EXPECT_DOUBLE_EQ(f->lineHeight(), f->ascender() - f->descender() + f->leading());
  EXPECT_NEAR(Font::systemFont(28)->lineHeight(), 2 * f->lineHeight(), 1e-9);
  EXPECT_TRUE(Font::boldSystemFont(14)->isBold());
  EXPECT_TRUE(f->isEqual(*Font::systemFont(14)));
  EXPECT_FALSE(f->isEqual(*Font::boldSystemFont(14)));
}

TEST(Image, BlurMatchesImageMagickWithEdgesClamped) {
  testsupport::TempDir dir;
  auto img = testPicture(96, 96, false);
  ASSERT_TRUE(img->writeToFile(dir.file("in.png")));
  std::string out;
  int rc = testsupport::runCommand(
      "convert '" + dir.file("in.png") + "' -virtual-pixel edge -gaussian-blur 0x20 '" + dir.file("ref.png") + "' 2>&1",
      &out);
  if (rc != 0) GTEST_SKIP() << "ImageMagick is not installed: " << out;
  auto ref = Image::fromFile(dir.file("ref.png"));
  ASSERT_NE(ref, nullptr);
  auto blurred = gaussianBlur(*img, 20);
  ASSERT_EQ(blurred->pixelWidth(), 96);
  int maxDiff = 0;
  EXPECT_LT(meanDifference(*blurred, *ref, &maxDiff), 1.5);
  EXPECT_LT(maxDiff, 8);
  // No dark border: the corner keeps the brightness of its neighbourhood.
  EXPECT_GT((blurred->rgbaAt(95, 95) >> 24) & 0xFF, 200u);
}

TEST(Image, CapsLargerThanTheBitmapStillFill) {
  // A one-point image with caps of 5 (a colour image made stretchable).
  auto dot = Image::filled({1, 1}, 1, 1, 0, 1)->resizable({5, 5, 0, 0});
  ImageContext ctx({20, 20}, false, 1);
  ctx.context().drawImage(*dot, {0, 0, 20, 20});
  auto out = ctx.image();
  for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {19, 19}}) EXPECT_EQ(out->rgbaAt(x, y), 0xFFFF00FFu) << x << "," << y;
}
