// Pieces the post screen's part suites share: a bare screen to hold a view in
// a window, pictures served as replies, and Python as the outside reference.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

namespace postdetailtest {

// A screen with nothing of its own: the views under test go in its view.
class HostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(HostScreen, QVRXBaseViewController)
};

// A PNG of one colour (0xRRGGBB), side pixels square.
std::string solidPng(uint32_t rgb, int side = 60);

// Runs a Python program with the lines as its standard input and answers its
// output lines; empty when Python failed.
std::vector<std::string> pythonLines(const std::string& program, const std::vector<std::string>& input);

}  // namespace postdetailtest
