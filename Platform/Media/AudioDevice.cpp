/*
 * Gives the virtual destructors of both device interfaces their single definition.
 */
#include "Platform/Media/AudioDevice.h"

namespace media {

AudioInputDevice::~AudioInputDevice() = default;
AudioOutputDevice::~AudioOutputDevice() = default;

}  // namespace media
