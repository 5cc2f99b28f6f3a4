// Helpers of the image suites: random pictures, PAM files (the outside tools'
// raw RGBA exchange format) and shell tools on temporary files.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace imagestest {

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // straight RGBA
};

// Random straight RGBA; alpha is 255 everywhere when opaque, else random with
// some fully transparent pixels.
Rgba randomPicture(std::mt19937& rng, int width, int height, bool opaque);
// A smooth picture (gradients and a disc): compresses like a photo region.
Rgba smoothPicture(int width, int height);

bool writePAM(const std::string& path, const Rgba& picture);
// Reads a PAM of depth 3 or 4 (dwebp -pam, convert ... pam:) as RGBA.
bool readPAM(const std::string& path, Rgba* out);

bool writeBytes(const std::string& path, const fnd::Bytes& bytes);
fnd::Bytes readBytes(const std::string& path);
// Single-quoted for the shell.
std::string quoted(const std::string& text);
// The real ImageMagick program (not a wrapper earlier in PATH).
std::string imageMagick(const std::string& tool);

}  // namespace imagestest
