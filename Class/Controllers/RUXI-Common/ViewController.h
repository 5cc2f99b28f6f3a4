// ViewController: a plain screen controller with no behaviour of its own.
#pragma once

#include "Platform/UI/ViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

class ViewController : public ui::ViewController {
 public:
  RUXI_CLASS(ViewController, ui::ViewController)
};
