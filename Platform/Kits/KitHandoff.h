// KitHandoff: what a kit hands to its outside app. On the phone the app takes
// it; on this host no such app exists, so the kit stand-ins write it to the
// outbox (fnd::Outbox) instead, the one place a person finds every share and
// sign-in request the program sent out. The record holds what the program
// gave the kit and nothing else.
//
// Threading: any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/Foundation/Outbox.h"
#include "Platform/Foundation/Value.h"

namespace kits {

// Writes the handoff; false when it could not be written (said on stderr):
// then the app never got it and the kit reports the send as failed.
bool handOver(const std::string& target, const std::string& kind, fnd::Dictionary fields,
              const std::vector<fnd::Outbox::Attachment>& attachments = {});

// Adds the field when the text is not empty (a kit hands over only what it was given).
void addText(fnd::Dictionary& fields, const char* key, const std::string& text);

}  // namespace kits
