// Outbox: where whatever the program hands to the world outside it lands on
// this host, where no other app and no messaging service takes it: a share or
// a sign-in request handed to another app's kit, a text message sent. Each
// handoff is one JSON file a person can open:
//
//   <folder>/<yyyyMMdd-HHmmss>-<nnnnnn>-<target>-<kind>.json   (UTC; n counts
//                                                             the run's handoffs)
//   { "target": "wechat", "kind": "share", "time": "2026-12-16T09:30:00Z",
//     ...the fields handed over..., "image": "<stem>-image.jpg" }
//
// Pictures and other bytes handed over are saved beside it, each named in the
// JSON under its field ("<stem>-<field>.<jpg|png|gif|webp|bin>", by the
// bytes' own signature). Every file is written atomically (a temporary file,
// then a rename), the pictures before the JSON, so a JSON file present is
// whole and so are the files it names; a failed handoff leaves nothing.
//
// The folder is the setting the program gives at launch (setFolder), else
// "Outbox" in the app home; it is made when the first handoff is written.
//
// Threading: safe from any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

namespace fnd {

class Outbox {
 public:
  struct Attachment {
    std::string field;  // the JSON key naming the saved file
    Bytes data;
  };

  static std::string folder();
  // "" restores the default folder.
  static void setFolder(const std::string& path);

  // Writes one handoff: target (the outside app: "wechat", "qq", "weibo",
  // "sms"), kind ("share", "sign-in", "text"), the fields as handed over and
  // the attachments (empty ones are left out). False, with the error, when the
  // folder or any file cannot be written; then nothing of it stays. *path gets
  // the JSON file's path.
  static bool write(const std::string& target, const std::string& kind, Dictionary fields,
                    const std::vector<Attachment>& attachments = {}, std::string* path = nullptr,
                    ErrorRef* error = nullptr);
};

}  // namespace fnd
