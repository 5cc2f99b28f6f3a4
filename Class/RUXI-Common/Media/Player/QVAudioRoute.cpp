/*
 * Decides from the user's setting and the session's current outputs whether sound belongs in the
 * earpiece, and applies the answer to the session, keeping no state so that each call reads both
 * afresh.
 */
#include "Class/RUXI-Common/Media/Player/QVAudioRoute.h"

#include <string>

#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Media/AudioSession.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

bool routeIsHeadset(const std::string& name) {
  // "Headphones" and "BluetoothA2DPOutput" match by their beginnings, "Speaker" matches nothing.
  // The comparison is meant for port types and older route names alike.
  return fnd::hasPrefix(name, "Head") || fnd::hasPrefix(name, "Bluetooth") || fnd::hasSuffix(name, "BT");
}

}  // namespace

bool QVAudioRouteHeadsetConnected() {
  media::AudioSession& session = media::AudioSession::shared();
  if (UIDeviceTools::below6()) return routeIsHeadset(session.routeName());
  // One matching output is enough.
  for (const media::AudioPort& port : session.currentRoute().outputs)
    if (routeIsHeadset(port.type)) return true;
  return false;
}

bool QVAudioRouteEarpieceWanted() {
  return WSQVUserSettings::getInstance()->headphoneModeOn() || QVAudioRouteHeadsetConnected();
}

void QVAudioRouteApplyOverride() {
  media::AudioSession::shared().overrideOutputAudioPort(QVAudioRouteEarpieceWanted() ? media::OutputOverride::None
                                                                                     : media::OutputOverride::Speaker);
}
