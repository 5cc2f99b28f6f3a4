/*
 * Reads named settings that describe the simulated device, hands them to the platform services and
 * picks the microphone. readDeviceSettings only fills a DeviceSettings; applyDeviceSettings then
 * pushes it into shared service state, and microphoneFor builds the audio input. Unusable values
 * do not stop the work: a message joins the problems list and a fallback is used. Both later steps
 * can add messages too, so the list is complete only after they have run.
 */
#include "app/DeviceSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Outbox.h"
#include "Platform/Foundation/PermissionMemory.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/SDLAudioDevice.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/Services/Location.h"
#include "Platform/Services/MediaAuthorization.h"
#include "Platform/Services/PaymentQueue.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/MessageComposeViewController.h"

namespace ruxiapp {

namespace {

// The microphone's rate and channels, those of the sound card's input.
constexpr double kMicrophoneRate = 16000;
// One channel; both figures go to every kind of microphone that microphoneFor creates, so they all
// deliver the same format.
constexpr uint32_t kMicrophoneChannels = 1;

std::string valueOf(const SettingLookup& lookup, const char* name) {
  // A null from the lookup becomes an empty string, so an unset name and an empty value look the
  // same to the readers. The text is copied at once, so nothing depends on how long the lookup's
  // pointer stays valid.
  const char* value = lookup(name);
  return value ? std::string(value) : std::string();
}

void readYesNo(const SettingLookup& lookup, const char* name, bool& out, std::vector<std::string>& problems) {
  const std::string v = valueOf(lookup, name);
  // With no value, `out` keeps the default it came in with and no problem is reported.
  if (v.empty()) return;
  if (v == "yes" || v == "1" || v == "true" || v == "on") {
    out = true;
  } else if (v == "no" || v == "0" || v == "false" || v == "off") {
    out = false;
  } else {
    // Matching is case-sensitive, so "Yes" lands here: it is reported and `out` keeps its default.
    problems.push_back(std::string(name) + ": expected yes or no, not \"" + v + "\"");
  }
}

// One of the words, by its index in `words`; the default kept otherwise.
template <typename E>
void readChoice(const SettingLookup& lookup, const char* name, std::initializer_list<std::pair<const char*, E>> words,
                E& out, std::vector<std::string>& problems) {
  const std::string v = valueOf(lookup, name);
  if (v.empty()) return;
  std::string expected;
  for (const auto& [word, value] : words) {
    if (v == word) {
      out = value;
      return;
    }
    // Gathers the words passed over so far; the list is used only if none matches, when it holds
    // them all in the order given.
    expected += expected.empty() ? word : std::string(", ") + word;
  }
  problems.push_back(std::string(name) + ": expected one of " + expected + ", not \"" + v + "\"");
}

// The system's prompt for the address book: the person allows or not.
void showContactsPrompt(std::function<void(bool granted)> answer) {
  std::string app = fnd::Bundle::main().infoString("CFBundleDisplayName");
  // Keeps the title from showing empty quotation marks when the bundle has no display name.
  if (app.empty()) app = "RUXI";
  auto alert = ui::AlertView::make("“" + app + "”想访问您的通讯录", "", "不允许", {"好"});
  // Any button other than cancel counts as consent. The answer is moved into the callback because
  // the parameter ends with this function, while the button may be pressed later.
  alert->setCallback(
      [answer = std::move(answer)](ui::AlertView& shown, int index) { answer(index != shown.cancelButtonIndex()); });
  alert->show();
}

}  // namespace

DeviceSettings readDeviceSettings(const SettingLookup& lookup) {
  using S = DeviceSettings;
  // Starts from the struct's defaults; the readers below overwrite a field only when its setting
  // holds a usable value.
  DeviceSettings s;
  readYesNo(lookup, "RUXI_WECHAT_INSTALLED", s.weChatInstalled, s.problems);
  readYesNo(lookup, "RUXI_QQ_INSTALLED", s.qqInstalled, s.problems);
  readYesNo(lookup, "RUXI_WEIBO_INSTALLED", s.weiboInstalled, s.problems);
  readYesNo(lookup, "RUXI_CAN_SEND_TEXT", s.canSendText, s.problems);
  s.contactsFile = valueOf(lookup, "RUXI_CONTACTS");
  readChoice<S::ContactsPermission>(lookup, "RUXI_CONTACTS_PERMISSION",
                                    {{"notdetermined", S::ContactsPermission::NotDetermined},
                                     {"ask", S::ContactsPermission::Ask},
                                     {"allowed", S::ContactsPermission::Allowed},
                                     {"denied", S::ContactsPermission::Denied},
                                     {"restricted", S::ContactsPermission::Restricted}},
                                    s.contactsPermission, s.problems);
  const std::string microphone = valueOf(lookup, "RUXI_MICROPHONE");
  if (microphone == "silent") {
    // "silent" and "device" are reserved words and anything else is taken as a path, so a mistyped
    // word becomes a file name. The file is not opened here; microphoneFor reports it if it cannot
    // be read.
    s.microphone = S::Microphone::Silent;
  } else if (!microphone.empty() && microphone != "device") {
    s.microphone = S::Microphone::File;
    s.microphoneFile = microphone;
  }
  readChoice<S::StoreOutcome>(lookup, "RUXI_STORE_OUTCOME",
                              {{"purchase", S::StoreOutcome::Purchase},
                               {"fail", S::StoreOutcome::Fail},
                               {"cancel", S::StoreOutcome::Cancel},
                               {"defer", S::StoreOutcome::Defer}},
                              s.storeOutcome, s.problems);
  s.outbox = valueOf(lookup, "RUXI_OUTBOX");
  // The position itself is read by the position service when it first starts; a value it cannot use is said here.
  const std::string position = valueOf(lookup, "RUXI_LOCATION");
  double latitude = 0, longitude = 0;
  // Catches anything after the second number. "31.2,121.5" converts two items and passes, while
  // "31.2,121.5x" converts three and is reported; a trailing blank is reported too. The numbers
  // serve only this check and are not stored.
  char tail = 0;
  if (!position.empty() && position != "none" &&
      !(std::sscanf(position.c_str(), "%lf,%lf%c", &latitude, &longitude, &tail) == 2 && latitude >= -90 &&
        latitude <= 90 && longitude >= -180 && longitude <= 180))
    s.problems.push_back("RUXI_LOCATION: expected \"<latitude>,<longitude>\" or \"none\", not \"" + position + "\"");
  // Whether the permission setting forces a state over the person's kept answer.
  const std::string location = valueOf(lookup, "RUXI_LOCATION_PERMISSION");
  // Any word except "notdetermined" counts as forced, and its spelling is not checked here. The
  // flag later stops applyDeviceSettings from using the remembered answer.
  s.locationPermissionForced = !location.empty() && location != "notdetermined";
  return s;
}

DeviceSettings readDeviceSettings() {
  // getenv returns null for an unset variable, which valueOf turns into an empty string.
  return readDeviceSettings([](const char* name) { return std::getenv(name); });
}

// Changes its argument as well as the services: a remembered answer replaces contactsPermission,
// and a contacts file that fails to load adds a problem.
void applyDeviceSettings(DeviceSettings& s) {
  using S = DeviceSettings;
  kits::WeChatKit::setAppInstalled(s.weChatInstalled);
  kits::TencentOAuth::setIphoneQQInstalled(s.qqInstalled);
  kits::WeiboKit::shared().setAppInstalled(s.weiboInstalled);
  ui::MessageComposeViewController::setCanSendText(s.canSendText);
  fnd::Outbox::setFolder(s.outbox);

  if (!s.contactsFile.empty()) {
    std::string error;
    // A failed load is only reported; the permission is still set up below.
    if (!svc::AddressBook::loadPeopleFromFile(s.contactsFile, &error)) s.problems.push_back("RUXI_CONTACTS: " + error);
  }
  // Clears any prompt left by an earlier call, since only the Ask case below installs one.
  svc::AddressBook::setPrompt(nullptr);
  using M = fnd::PermissionMemory;
  // The phone remembers what the person answered at an earlier launch; a state
  // the settings force (allowed, denied, restricted) overrides it.
  const auto keptContacts = M::recall(M::kContacts);
  // Ask gives way to a remembered answer as well, so a person who has already replied is not
  // prompted again: Ask with a remembered denial becomes Denied. This must run before the switch,
  // which acts on the merged value.
  if (keptContacts && (s.contactsPermission == S::ContactsPermission::NotDetermined ||
                       s.contactsPermission == S::ContactsPermission::Ask)) {
    s.contactsPermission = *keptContacts == M::kAllowed  ? S::ContactsPermission::Allowed
                           : *keptContacts == M::kDenied ? S::ContactsPermission::Denied
                                                         : S::ContactsPermission::Restricted;
  }
  switch (s.contactsPermission) {
    case S::ContactsPermission::NotDetermined:
      svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::NotDetermined);
      break;
    // The service sees the same undetermined status as in the case above; the prompt is the only
    // difference.
    case S::ContactsPermission::Ask:
      svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::NotDetermined);
      svc::AddressBook::setPrompt(showContactsPrompt);
      break;
    case S::ContactsPermission::Allowed:
      svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
      break;
    case S::ContactsPermission::Denied:
      svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Denied);
      break;
    case S::ContactsPermission::Restricted:
      svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Restricted);
      break;
  }

  // With a forced permission or no remembered answer, the location status is left as it is.
  if (const auto kept = M::recall(M::kLocation); kept && !s.locationPermissionForced) {
    using L = svc::LocationAuthorizationStatus;
    svc::LocationManager::setAuthorizationStatus(*kept == M::kAllowed  ? L::AuthorizedWhenInUse
                                                 : *kept == M::kDenied ? L::Denied
                                                                       : L::Restricted);
  }
  // No setting competes with the remembered answer here. There are just two results, so anything
  // other than allowed becomes Denied.
  if (const auto kept = M::recall(M::kMicrophone)) {
    media::AudioSession::shared().setRecordPermission(*kept == M::kAllowed ? media::RecordPermission::Granted
                                                                           : media::RecordPermission::Denied);
  }
  // Photos and camera follow one rule, each with its own remembered answer; a kind without one
  // keeps its current status.
  for (const auto& [kind, name] :
       {std::pair{svc::MediaKind::PhotoLibrary, M::kPhotos}, std::pair{svc::MediaKind::Camera, M::kCamera}}) {
    using A = svc::MediaAuthorizationStatus;
    if (const auto kept = M::recall(name)) {
      svc::MediaAuthorization::set(kind, *kept == M::kAllowed  ? A::Authorized
                                         : *kept == M::kDenied ? A::Denied
                                                               : A::Restricted);
    }
  }

  using O = svc::StoreSandbox::Outcome;
  // Outcomes are paired by name, so the two enums need not list their values in the same order.
  switch (s.storeOutcome) {
    case S::StoreOutcome::Purchase: svc::StoreSandbox::setNextOutcome(O::Purchase); break;
    case S::StoreOutcome::Fail: svc::StoreSandbox::setNextOutcome(O::Fail); break;
    case S::StoreOutcome::Cancel: svc::StoreSandbox::setNextOutcome(O::Cancel); break;
    case S::StoreOutcome::Defer: svc::StoreSandbox::setNextOutcome(O::Defer); break;
  }
}

// Falls back to the silent virtual microphone when the sound file cannot be read, when the device
// is wanted but there is no sound card, or when silence was chosen. The caller therefore gets an
// input to work with in those cases too.
std::shared_ptr<media::AudioInputDevice> microphoneFor(DeviceSettings& s, bool soundCard) {
  using S = DeviceSettings;
  if (s.microphone == S::Microphone::File) {
    std::shared_ptr<media::VirtualMicrophone> mic;
    // A non-zero status means failure. That branch records the problem and does not return, so
    // control drops to the silent microphone at the end.
    if (media::OSStatus status =
            media::VirtualMicrophone::fromFile(s.microphoneFile, kMicrophoneRate, kMicrophoneChannels, &mic)) {
      s.problems.push_back("RUXI_MICROPHONE: cannot read the sound file " + s.microphoneFile + " (status " +
                           std::to_string(status) + "); the microphone is silent");
    } else {
      return mic;
    }
  } else if (s.microphone == S::Microphone::Device && soundCard) {
    return std::make_shared<media::SDLInputDevice>(kMicrophoneRate, kMicrophoneChannels);
  }
  return std::make_shared<media::VirtualMicrophone>(kMicrophoneRate, kMicrophoneChannels);
}

}  // namespace ruxiapp
