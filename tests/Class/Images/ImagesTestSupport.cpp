/*
 * Builds pictures in memory and carries them through files for command-line tools. Both generators
 * fill four bytes per pixel, row by row, the same layout that writePAM writes out and readPAM
 * rebuilds. File failures come back as false or as empty bytes, not as exceptions, so callers
 * check the results.
 */
#include "tests/Class/Images/ImagesTestSupport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace imagestest {

// The generator's state advances with each call, so equal seeds repeat a picture only with the
// same sequence of calls. Opaque pictures draw three numbers per pixel, others four.
Rgba randomPicture(std::mt19937& rng, int width, int height, bool opaque) {
  Rgba p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  std::uniform_int_distribution<int> byte(0, 255);
  for (size_t i = 0; i < p.pixels.size(); i += 4) {
    for (int c = 0; c < 3; ++c) p.pixels[i + c] = static_cast<uint8_t>(byte(rng));
    int a = opaque ? 255 : byte(rng);
    // Draws 0 to 19 become 0, about 8% of pixels; their colour bytes stay random.
    if (!opaque && a < 20) a = 0;
    p.pixels[i + 3] = static_cast<uint8_t>(a);
  }
  return p;
}

Rgba smoothPicture(int width, int height) {
  Rgba p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* px = &p.pixels[(static_cast<size_t>(y) * width + x) * 4];
      double dx = x - width * 0.6, dy = y - height * 0.4;
      // The radius is a quarter of the sides' geometric mean: 160x160 gives 40, centred at (96,
      // 64).
      bool disc = dx * dx + dy * dy < width * height / 16.0;
      px[0] = static_cast<uint8_t>(disc ? 230 : 255.0 * x / width);
      px[1] = static_cast<uint8_t>(disc ? 180 : 255.0 * y / height);
      // Stays within 28 to 228, so the cast cannot wrap.
      px[2] = static_cast<uint8_t>(128 + 100 * std::sin((x + y) / 23.0));
      px[3] = 255;
    }
  return p;
}

bool writePAM(const std::string& path, const Rgba& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << picture.width << "\nHEIGHT " << picture.height
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  out.write(reinterpret_cast<const char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()));
  return static_cast<bool>(out);
}

// On failure the width and height may already be overwritten, while the pixels are untouched.
bool readPAM(const std::string& path, Rgba* out) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int depth = 0;
  if (!std::getline(in, line) || line != "P7") return false;
  while (std::getline(in, line) && line != "ENDHDR") {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "WIDTH") fields >> out->width;
    if (key == "HEIGHT") fields >> out->height;
    if (key == "DEPTH") fields >> depth;
  }
  // Depth is still 0 here if the header named none.
  if (depth != 3 && depth != 4) return false;
  size_t count = static_cast<size_t>(out->width) * out->height;
  std::vector<uint8_t> raw(count * depth);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  if (!in) return false;
  // Prefilling with 255 makes depth 3 pixels opaque, as the loop then writes only their colours.
  out->pixels.assign(count * 4, 255);
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < depth; ++c) out->pixels[i * 4 + c] = raw[i * depth + c];
  return true;
}

bool writeBytes(const std::string& path, const fnd::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened reads as empty.
fnd::Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return fnd::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  // Closes the quote, adds an escaped one and reopens: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string imageMagick(const std::string& tool) { return "/usr/bin/" + tool; }

}  // namespace imagestest
