// ruxi: the phone client, in a desktop window or headless.
#include <cstdio>
#include <cstring>

#include "Platform/Foundation/RunLoop.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: ruxi [--help]\n");
      return 0;
    }
  }
  fnd::RunLoop::main().drain();
  return 0;
}
