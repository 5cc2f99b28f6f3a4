// DeviceSettings: the phone's capabilities, as the settings of a run of the
// client. The phone has outside apps installed or not, can send text messages
// or not, holds an address book behind a permission, records from a
// microphone and pays through its store; on this host each is a stand-in
// (Platform/Kits, Platform/Services, Platform/Media, the message composer)
// whose facts the program sets at launch from these settings (environment
// variables; the default when a setting is unset or empty):
//
//   RUXI_WECHAT_INSTALLED      yes | no   WeChat installed (no)
//   RUXI_QQ_INSTALLED          yes | no   QQ installed (no)
//   RUXI_WEIBO_INSTALLED       yes | no   the microblog's app installed (no)
//   RUXI_CAN_SEND_TEXT         yes | no   the device sends text messages (no)
//   RUXI_CONTACTS              file       the address book, a JSON list (empty)
//   RUXI_CONTACTS_PERMISSION   ask | notdetermined | allowed | denied | restricted
//                                         the address book's permission
//                                         (notdetermined: the first request is
//                                         granted without a prompt; ask: the
//                                         system prompt asks the person; the
//                                         answer is kept and set again at the
//                                         next launch, as the phone does)
//   RUXI_MICROPHONE            device | silent | sound file
//                                         what the microphone hears (device:
//                                         the sound card's in a window, silence
//                                         headless)
//   RUXI_STORE_OUTCOME         purchase | fail | cancel | defer
//                                         what a payment in the store comes to
//                                         (purchase)
//   RUXI_OUTBOX                folder     where handoffs to outside apps and
//                                         sent text messages land (Outbox in
//                                         the app home)
//
// yes/no settings also take 1/0, true/false and on/off. A value that cannot
// be used is reported and the default kept. The position, the photo library,
// the camera and the music library are read by their stand-ins themselves
// (RUXI_LOCATION..., RUXI_PHOTO_LIBRARY, RUXI_CAMERA_DIR, RUXI_MUSIC_LIBRARY).
//
// Threading: main thread, at launch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {
class AudioInputDevice;
}

namespace ruxiapp {

// A setting's value by its name, nullptr when unset (std::getenv's contract).
using SettingLookup = std::function<const char*(const char* name)>;

struct DeviceSettings {
  enum class ContactsPermission { NotDetermined, Ask, Allowed, Denied, Restricted };
  enum class Microphone { Device, Silent, File };
  enum class StoreOutcome { Purchase, Fail, Cancel, Defer };

  bool weChatInstalled = false;
  bool qqInstalled = false;
  bool weiboInstalled = false;
  bool canSendText = false;
  std::string contactsFile;
  ContactsPermission contactsPermission = ContactsPermission::NotDetermined;
  Microphone microphone = Microphone::Device;
  std::string microphoneFile;
  StoreOutcome storeOutcome = StoreOutcome::Purchase;
  std::string outbox;
  // RUXI_LOCATION_PERMISSION names a state (allowed, denied, restricted).
  bool locationPermissionForced = false;
  // Values that could not be used, one line each ("RUXI_X: ...").
  std::vector<std::string> problems;
};

DeviceSettings readDeviceSettings(const SettingLookup& lookup);
// The settings of this process's environment.
DeviceSettings readDeviceSettings();

// Gives the stand-ins their facts (all but the microphone): the apps, the
// text messages, the address book and its permission (ask: the prompt is a
// system alert), the store's outcome, the outbox. The answers a person gave at
// earlier launches (fnd::PermissionMemory: the address book, the position,
// the photos, the camera, the microphone) are set again, except where a
// setting forces a state (a permission of allowed, denied or restricted). A
// contacts file that cannot be read is added to the problems.
void applyDeviceSettings(DeviceSettings& settings);

// The microphone the settings name: the sound file's samples (then silence),
// silence, or for Device the sound card's when `soundCard` (a window with a
// working sound device) and silence otherwise. A sound file that cannot be
// read is added to the problems and the microphone is silent.
std::shared_ptr<media::AudioInputDevice> microphoneFor(DeviceSettings& settings, bool soundCard);

}  // namespace ruxiapp
