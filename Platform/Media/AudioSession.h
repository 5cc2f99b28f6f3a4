// AudioSession: the process's audio session as the platform's callers see it:
// category, activation, record permission, input availability, the current
// route and the output override, interruptions, and the proximity sensor that
// the players consult. On Linux none of this moves sound to another device: it
// is state the callers read, with controls that tests (and the desktop host)
// use to plug a headset, begin an interruption or refuse the microphone.
//
// Contract:
// - Notifications go out on the main thread through the default centre with the
//   platform's names and keys: route changes (reason 1 new device available,
//   2 old device unavailable, 3 category change, 4 override), interruptions
//   (type 1 begin, 0 end; option 1 "should resume" at the end), proximity.
// - The older callback interface: one process-wide interruption listener
//   (initialize(); a second call answers kSessionAlreadyInitialized) called
//   with 1 at the beginning and 0 at the end, and route-change listeners called
//   with the reason and the old route, both on the main thread.
// - requestRecordPermission answers on a background thread, never the caller's,
//   so a caller may block its thread until the answer comes. The answer given
//   while undetermined is kept in the app's home (fnd::PermissionMemory,
//   "microphone"); the running client sets it again at its next launch.
// - While an interruption lasts the session is inactive, activation fails with
//   kSessionCannotInterruptOthers and queue starts fail with kSessionNotActive.
// Threading: any thread; state is guarded, callbacks and notifications run on
// the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace media {

// Category names (the platform's values, which callers compare and log).
inline constexpr const char* kSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
inline constexpr const char* kSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
inline constexpr const char* kSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline constexpr const char* kSessionCategoryRecord = "AVAudioSessionCategoryRecord";
inline constexpr const char* kSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

// Port types.
inline constexpr const char* kPortHeadphones = "Headphones";
inline constexpr const char* kPortBluetoothA2DP = "BluetoothA2DPOutput";
inline constexpr const char* kPortBluetoothHFP = "BluetoothHFP";
inline constexpr const char* kPortBluetoothLE = "BluetoothLE";
inline constexpr const char* kPortBuiltInSpeaker = "Speaker";
inline constexpr const char* kPortBuiltInReceiver = "Receiver";
inline constexpr const char* kPortBuiltInMic = "MicrophoneBuiltIn";
inline constexpr const char* kPortHeadsetMic = "MicrophoneWired";

// Notifications and their keys.
inline constexpr const char* kSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
inline constexpr const char* kSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
inline constexpr const char* kSessionInterruptionOptionKey = "AVAudioSessionInterruptionOptionKey";
inline constexpr const char* kSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
inline constexpr const char* kSessionRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";
inline constexpr const char* kProximityStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";

inline constexpr uint32_t kInterruptionBegin = 1;
inline constexpr uint32_t kInterruptionEnd = 0;
inline constexpr uint32_t kRouteChangeNewDeviceAvailable = 1;
inline constexpr uint32_t kRouteChangeOldDeviceUnavailable = 2;
inline constexpr uint32_t kRouteChangeCategoryChange = 3;
inline constexpr uint32_t kRouteChangeOverride = 4;

inline constexpr OSStatus kSessionCannotInterruptOthers = OSStatus(fourCC("!int"));
inline constexpr OSStatus kSessionBadParam = -50;

struct AudioPort {
  std::string type;
  std::string name;
  bool operator==(const AudioPort&) const = default;
};
struct AudioRoute {
  std::vector<AudioPort> inputs;
  std::vector<AudioPort> outputs;
  bool operator==(const AudioRoute&) const = default;
};

enum class RecordPermission { Undetermined, Denied, Granted };
enum class OutputOverride { None, Speaker };

class AudioSession {
 public:
  static AudioSession& shared();

  OSStatus setCategory(const std::string& category);
  std::string category() const;
  OSStatus setActive(bool active);
  bool isActive() const;
  bool isInterrupted() const;

  bool inputAvailable() const;
  RecordPermission recordPermission() const;
  // The answer runs on a background thread.
  void requestRecordPermission(std::function<void(bool granted)> answer);

  OSStatus overrideOutputAudioPort(OutputOverride o);
  OutputOverride outputOverride() const;
  // Bluetooth headsets as input ('cblu').
  void setAllowBluetoothInput(bool allow);
  bool allowBluetoothInput() const;

  AudioRoute currentRoute() const;
  // The older interface's route name: "Speaker", "ReceiverAndMicrophone",
  // "SpeakerAndMicrophone", "Headphone", "HeadsetInOut", "HeadsetBT".
  std::string routeName() const;

  // The older callback interface.
  OSStatus initialize(std::function<void(uint32_t state)> interruptionListener);
  using RouteListener = std::function<void(uint32_t reason, const AudioRoute& oldRoute)>;
  int addRouteChangeListener(RouteListener listener);
  void removeRouteChangeListener(int id);

  // Proximity sensor: the state reads near only while monitoring is on.
  void setProximityMonitoringEnabled(bool enabled);
  bool proximityMonitoringEnabled() const;
  bool proximityState() const;

  // ---- Controls (tests, the desktop host) ----
  void plugHeadset(bool withMicrophone = true);
  void unplugHeadset();
  void connectBluetooth(const std::string& portType = kPortBluetoothHFP);
  void disconnectBluetooth();
  void beginInterruption();
  void endInterruption(bool shouldResume);
  void setInputAvailable(bool available);
  // What the user answers when asked (default: grants); and the stored answer.
  void setRecordPermissionAnswer(bool grant);
  void setRecordPermission(RecordPermission p);
  // The next count activations fail with status.
  void failActivation(OSStatus status, int count = 1);
  void setProximityNear(bool near);
  // Back to a fresh process's session (tests).
  void resetForTesting();

 private:
  AudioSession();
  AudioRoute routeLocked() const;
  std::string routeNameLocked() const;
  void routeChanged(uint32_t reason, const AudioRoute& oldRoute);

  mutable std::mutex mutex_;
  std::string category_;
  bool active_ = false;
  bool interrupted_ = false;
  bool inputAvailable_ = true;
  RecordPermission permission_ = RecordPermission::Undetermined;
  bool permissionAnswer_ = true;
  OutputOverride override_ = OutputOverride::None;
  bool allowBluetoothInput_ = false;
  bool headset_ = false;
  bool headsetMic_ = false;
  std::string bluetooth_;  // port type, empty when none
  bool proximityMonitoring_ = false;
  bool near_ = false;
  OSStatus activationFailure_ = kNoErr;
  int activationFailures_ = 0;
  std::shared_ptr<std::function<void(uint32_t)>> interruptionListener_;
  struct Listener {
    int id;
    std::shared_ptr<RouteListener> fn;
  };
  std::vector<Listener> routeListeners_;
  int nextListener_ = 1;
};

}  // namespace media
