// The notifications the record button posts around a recording, which the
// player hears to step aside. One definition for the recorder and the player.
#pragma once

inline constexpr const char* kQVAudioRecorderWillStartRecording = "QVAudioRecorderWillStartRecording";
inline constexpr const char* kQVAudioRecorderDidFinishRecording = "QVAudioRecorderDidFinishRecording";
