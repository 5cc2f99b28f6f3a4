/*
 * Forwards the picture maker to the shared test support and checks results against Python: program
 * and input go into files in a temporary directory, a shell command runs one on the other, and the
 * captured output is split into lines.
 */
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"

#include <fstream>
#include <sstream>

#include "Platform/UI/Image.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace postdetailtest {

std::string solidPng(uint32_t rgb, int side) { return testsupport::pixels::solidPng(rgb, side); }

std::vector<std::string> pythonLines(const std::string& program, const std::vector<std::string>& input) {
  testsupport::TempDir dir;
  {
    // Both streams close by the end of this block, so the files are fully written before the
    // command opens them.
    std::ofstream(dir.file("program.py")) << program;
    std::ofstream in(dir.file("input.txt"), std::ios::binary);
    for (const auto& line : input) in << line << "\n";
  }
  std::string out;
  // Callers check the number of lines before indexing, since a non-zero exit gives none.
  if (testsupport::runCommand("python3 " + dir.file("program.py") + " < " + dir.file("input.txt"), &out) != 0)
    return {};
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace postdetailtest
