/*
 * Keeps the session's state behind one mutex and works the route out from it on demand instead of
 * storing it. Methods ending in Locked expect the caller to hold mutex_; the public queries and
 * setters take it themselves. A change that is announced follows one order: lock, copy the old
 * route or the listener, change the fields, unlock, then hand the announcement to the main thread.
 * The unlock must come first, since mutex_ is not recursive and a listener may call back into the
 * session. Registered callbacks run before the matching notification is posted.
 */
#include "Platform/Media/AudioSession.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PermissionMemory.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Value.h"

namespace media {

namespace {

// On the main thread fn runs in place, before the caller's method returns; from elsewhere it goes
// through dispatchMain. Callers must therefore not hold mutex_ here, and fn should own or copy
// what it uses.
void sessionOnMain(std::function<void()> fn) {
  if (fnd::RunLoop::isMainThread())
    fn();
  else
    fnd::dispatchMain(std::move(fn));
}

}  // namespace

// The object is never deleted, so the `this` captured by routeChanged's closure stays valid
// however late that closure runs.
AudioSession& AudioSession::shared() {
  static AudioSession* session = new AudioSession;  // lives for the process
  return *session;
}

AudioSession::AudioSession() : category_(kSessionCategorySoloAmbient) {}

// Resets the fields silently, with no route or interruption notification. nextListener_ keeps
// counting, so an id handed out before the reset can't remove a listener added after it.
void AudioSession::resetForTesting() {
  std::lock_guard<std::mutex> lock(mutex_);
  category_ = kSessionCategorySoloAmbient;
  active_ = interrupted_ = false;
  inputAvailable_ = true;
  permission_ = RecordPermission::Undetermined;
  permissionAnswer_ = true;
  override_ = OutputOverride::None;
  allowBluetoothInput_ = headset_ = headsetMic_ = false;
  bluetooth_.clear();
  proximityMonitoring_ = near_ = false;
  activationFailure_ = kNoErr;
  activationFailures_ = 0;
  interruptionListener_.reset();
  routeListeners_.clear();
}

OSStatus AudioSession::setCategory(const std::string& category) {
  AudioRoute old;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An unknown name is refused before anything is touched, so the old category stays in force.
    if (category != kSessionCategoryAmbient && category != kSessionCategorySoloAmbient &&
        category != kSessionCategoryPlayback && category != kSessionCategoryRecord &&
        category != kSessionCategoryPlayAndRecord)
      return kSessionBadParam;
    old = routeLocked();
    // Compares category names, not routes: going from Ambient to Playback is announced even though
    // both play through the speaker.
    changed = category_ != category;
    category_ = category;
  }
  if (changed) routeChanged(kRouteChangeCategoryChange, old);
  return kNoErr;
}

std::string AudioSession::category() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return category_;
}

OSStatus AudioSession::setActive(bool active) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (active) {
    // Injected failures are used up before the interruption check, and only by activations. A
    // failed activation leaves active_ as it was; deactivating succeeds even during an
    // interruption.
    if (activationFailures_ > 0) {
      --activationFailures_;
      return activationFailure_;
    }
    if (interrupted_) return kSessionCannotInterruptOthers;
  }
  active_ = active;
  return kNoErr;
}

bool AudioSession::isActive() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return active_;
}

bool AudioSession::isInterrupted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interrupted_;
}

bool AudioSession::inputAvailable() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inputAvailable_;
}

RecordPermission AudioSession::recordPermission() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return permission_;
}

void AudioSession::requestRecordPermission(std::function<void(bool)> answer) {
  bool granted;
  bool answered = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first request takes permissionAnswer_; later ones repeat the stored decision and
    // don't write it to PermissionMemory again.
    if (permission_ == RecordPermission::Undetermined) {
      permission_ = permissionAnswer_ ? RecordPermission::Granted : RecordPermission::Denied;
      answered = true;
    }
    // Read under the lock so that the remembered value and the answer agree even if
    // setRecordPermission runs in between.
    granted = permission_ == RecordPermission::Granted;
  }
  // The answer is kept for later launches, as the phone keeps it.
  if (answered) {
    fnd::PermissionMemory::remember(fnd::PermissionMemory::kMicrophone,
                                    granted ? fnd::PermissionMemory::kAllowed : fnd::PermissionMemory::kDenied);
  }
  fnd::dispatchGlobal([answer = std::move(answer), granted] {
    if (answer) answer(granted);
  });
}

OSStatus AudioSession::overrideOutputAudioPort(OutputOverride o) {
  AudioRoute old;
  bool changed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = routeLocked();
    override_ = o;
    // Announced only when the route really differs. In PlayAndRecord, None to Speaker moves the
    // output from Receiver to Speaker; with a headset plugged in the output stays Headphones and
    // nothing is sent.
    changed = !(old == routeLocked());
  }
  if (changed) routeChanged(kRouteChangeOverride, old);
  return kNoErr;
}

OutputOverride AudioSession::outputOverride() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return override_;
}

void AudioSession::setAllowBluetoothInput(bool allow) {
  std::lock_guard<std::mutex> lock(mutex_);
  allowBluetoothInput_ = allow;
}

bool AudioSession::allowBluetoothInput() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return allowBluetoothInput_;
}

// Requires mutex_ held. Bluetooth goes before a wired headset, and that before the built-in ports.
// Record yields no outputs, and the playback-only categories no inputs.
AudioRoute AudioSession::routeLocked() const {
  AudioRoute r;
  bool recording = category_ == kSessionCategoryPlayAndRecord || category_ == kSessionCategoryRecord;
  bool playing = category_ != kSessionCategoryRecord;
  if (recording && inputAvailable_) {
    // Input needs both the HFP port type and permission to use it. A BluetoothA2DP device thus
    // takes the output while input falls back to the wired or built-in microphone.
    if (!bluetooth_.empty() && bluetooth_ == kPortBluetoothHFP && allowBluetoothInput_)
      r.inputs.push_back({kPortBluetoothHFP, "Bluetooth Headset"});
    else if (headset_ && headsetMic_)
      r.inputs.push_back({kPortHeadsetMic, "Headset Microphone"});
    else
      r.inputs.push_back({kPortBuiltInMic, "iPhone Microphone"});
  }
  if (playing) {
    if (!bluetooth_.empty())
      r.outputs.push_back({bluetooth_, "Bluetooth Headset"});
    else if (headset_)
      r.outputs.push_back({kPortHeadphones, "Headphones"});
    else if (category_ == kSessionCategoryPlayAndRecord && override_ == OutputOverride::None)
      r.outputs.push_back({kPortBuiltInReceiver, "Receiver"});
    else
      r.outputs.push_back({kPortBuiltInSpeaker, "Speaker"});
  }
  return r;
}

AudioRoute AudioSession::currentRoute() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return routeLocked();
}

// Requires mutex_ held. Any connected Bluetooth port wins, whatever the category; a headset counts
// as "HeadsetInOut" only when the category records and it has a microphone.
std::string AudioSession::routeNameLocked() const {
  bool recording = category_ == kSessionCategoryPlayAndRecord || category_ == kSessionCategoryRecord;
  if (!bluetooth_.empty()) return "HeadsetBT";
  if (headset_) return (recording && headsetMic_) ? "HeadsetInOut" : "Headphone";
  if (category_ == kSessionCategoryPlayAndRecord)
    return override_ == OutputOverride::Speaker ? "SpeakerAndMicrophone" : "ReceiverAndMicrophone";
  if (category_ == kSessionCategoryRecord) return "Microphone";
  return "Speaker";
}

std::string AudioSession::routeName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return routeNameLocked();
}

OSStatus AudioSession::initialize(std::function<void(uint32_t)> interruptionListener) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Tests the pointer, not the function inside, so even an empty listener takes the single slot.
  if (interruptionListener_) return kSessionAlreadyInitialized;
  interruptionListener_ = std::make_shared<std::function<void(uint32_t)>>(std::move(interruptionListener));
  return kNoErr;
}

int AudioSession::addRouteChangeListener(RouteListener listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  int id = nextListener_++;
  routeListeners_.push_back({id, std::make_shared<RouteListener>(std::move(listener))});
  return id;
}

void AudioSession::removeRouteChangeListener(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(routeListeners_, [id](const Listener& l) { return l.id == id; });
}

void AudioSession::routeChanged(uint32_t reason, const AudioRoute& oldRoute) {
  sessionOnMain([this, reason, oldRoute] {
    std::vector<Listener> listeners;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Calls go to a copy, so listeners can add or remove others meanwhile. One removed during a
      // round is still called in that round.
      listeners = routeListeners_;
    }
    for (auto& l : listeners)
      if (*l.fn) (*l.fn)(reason, oldRoute);
    fnd::NotificationCenter::defaultCenter().post(kSessionRouteChangeNotification, nullptr,
                                                  fnd::Dictionary{{kSessionRouteChangeReasonKey, fnd::Value(reason)}});
  });
}

void AudioSession::setProximityMonitoringEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  proximityMonitoring_ = enabled;
}

bool AudioSession::proximityMonitoringEnabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return proximityMonitoring_;
}

bool AudioSession::proximityState() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return proximityMonitoring_ && near_;
}

void AudioSession::setProximityNear(bool near) {
  bool post;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // near_ is stored even while monitoring is off, but only a change seen with monitoring on is
    // posted.
    post = proximityMonitoring_ && near_ != near;
    near_ = near;
  }
  if (post) sessionOnMain([] { fnd::NotificationCenter::defaultCenter().post(kProximityStateDidChangeNotification); });
}

// Plugging in again is announced each time and can change whether there is a microphone;
// unplugging with no headset does nothing.
void AudioSession::plugHeadset(bool withMicrophone) {
  AudioRoute old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = routeLocked();
    headset_ = true;
    headsetMic_ = withMicrophone;
  }
  routeChanged(kRouteChangeNewDeviceAvailable, old);
}

void AudioSession::unplugHeadset() {
  AudioRoute old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!headset_) return;
    old = routeLocked();
    headset_ = headsetMic_ = false;
  }
  routeChanged(kRouteChangeOldDeviceUnavailable, old);
}

void AudioSession::connectBluetooth(const std::string& portType) {
  AudioRoute old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = routeLocked();
    bluetooth_ = portType;
  }
  routeChanged(kRouteChangeNewDeviceAvailable, old);
}

void AudioSession::disconnectBluetooth() {
  AudioRoute old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (bluetooth_.empty()) return;
    old = routeLocked();
    bluetooth_.clear();
  }
  routeChanged(kRouteChangeOldDeviceUnavailable, old);
}

void AudioSession::beginInterruption() {
  std::shared_ptr<std::function<void(uint32_t)>> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A repeated begin is ignored, so listeners see one begin for each end.
    if (interrupted_) return;
    interrupted_ = true;
    active_ = false;
    listener = interruptionListener_;
  }
  sessionOnMain([listener] {
    if (listener && *listener) (*listener)(kInterruptionBegin);
    fnd::NotificationCenter::defaultCenter().post(
        kSessionInterruptionNotification, nullptr,
        fnd::Dictionary{{kSessionInterruptionTypeKey, fnd::Value(kInterruptionBegin)}});
  });
}

// Leaves active_ false: whoever wants sound again must call setActive(true), whatever shouldResume
// says.
void AudioSession::endInterruption(bool shouldResume) {
  std::shared_ptr<std::function<void(uint32_t)>> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!interrupted_) return;
    interrupted_ = false;
    listener = interruptionListener_;
  }
  sessionOnMain([listener, shouldResume] {
    if (listener && *listener) (*listener)(kInterruptionEnd);
    fnd::Dictionary info{{kSessionInterruptionTypeKey, fnd::Value(kInterruptionEnd)}};
    // The option key is absent, not zero, when resuming isn't advised.
    if (shouldResume) info.set(kSessionInterruptionOptionKey, fnd::Value(1u));
    fnd::NotificationCenter::defaultCenter().post(kSessionInterruptionNotification, nullptr, std::move(info));
  });
}

// Changes the inputs of later route queries without announcing a route change.
void AudioSession::setInputAvailable(bool available) {
  std::lock_guard<std::mutex> lock(mutex_);
  inputAvailable_ = available;
}

void AudioSession::setRecordPermissionAnswer(bool grant) {
  std::lock_guard<std::mutex> lock(mutex_);
  permissionAnswer_ = grant;
}

void AudioSession::setRecordPermission(RecordPermission p) {
  std::lock_guard<std::mutex> lock(mutex_);
  permission_ = p;
}

// With count 2, the next two activations return status and the third is judged normally; a count
// of 0 cancels pending failures.
void AudioSession::failActivation(OSStatus status, int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  activationFailure_ = status;
  activationFailures_ = count;
}

}  // namespace media

// Running this creates the shared session if nothing has used it yet.
RUXI_RESET_HOOK(AudioSession, 1) { media::AudioSession::shared().resetForTesting(); }
