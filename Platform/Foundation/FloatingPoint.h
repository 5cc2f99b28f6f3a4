// The process's floating-point mode. Some shared libraries of the distribution
// are built to flush subnormal numbers to zero and switch the whole process to
// that mode when they are loaded (before main runs). The program computes with
// IEEE subnormals (exact JSON reals among them), so its mains put the default
// mode back before anything else runs; threads started later inherit it.
#pragma once

namespace fnd {

// Clears flush-to-zero and denormals-are-zero on the calling thread.
void restoreFloatingPointDefaults();

// True when the calling thread flushes or reads subnormals as zero.
bool flushesSubnormals();

}  // namespace fnd
