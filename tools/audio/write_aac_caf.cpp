// Converts an audio file to AAC in CAF with our own converter and writer, as a
// recording is converted before its upload (tools/audio/make_mutation_seeds).
//   write_aac_caf SOURCE DESTINATION
#include <cstdio>

#include "Platform/Media/AACFileConverter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_aac_caf SOURCE DESTINATION\n");
    return 2;
  }
  const media::OSStatus status = media::AACFileConverter::convert(argv[1], argv[2], 0);
  if (status != media::kNoErr) {
    std::fprintf(stderr, "conversion failed: %s\n", media::statusString(status).c_str());
    return 1;
  }
  return 0;
}
