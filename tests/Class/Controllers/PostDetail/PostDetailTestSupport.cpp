#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"

#include <fstream>
#include <sstream>

#include "Platform/UI/Image.h"
#include "tests/support/TestSupport.h"

namespace postdetailtest {

std::string solidPng(uint32_t rgb, int side) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4));
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<uint8_t>(rgb >> 16 & 0xFF);
    rgba[i + 1] = static_cast<uint8_t>(rgb >> 8 & 0xFF);
    rgba[i + 2] = static_cast<uint8_t>(rgb & 0xFF);
    rgba[i + 3] = 255;
  }
  auto png = ui::Image::fromRGBA(side, side, rgba.data())->pngData();
  return std::string(png.begin(), png.end());
}

std::vector<std::string> pythonLines(const std::string& program, const std::vector<std::string>& input) {
  testsupport::TempDir dir;
  {
    std::ofstream(dir.file("program.py")) << program;
    std::ofstream in(dir.file("input.txt"), std::ios::binary);
    for (const auto& line : input) in << line << "\n";
  }
  std::string out;
  if (testsupport::runCommand("python3 " + dir.file("program.py") + " < " + dir.file("input.txt"), &out) != 0)
    return {};
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace postdetailtest
