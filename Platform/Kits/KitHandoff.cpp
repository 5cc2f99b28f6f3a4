/*
 * Writes a kit's request to the outbox and turns the outcome into a bool, with the reason for a
 * failure on stderr.
 */
#include "Platform/Kits/KitHandoff.h"

#include <cstdio>

#include "Platform/Foundation/Error.h"

namespace kits {

bool handOver(const std::string& target, const std::string& kind, fnd::Dictionary fields,
              const std::vector<fnd::Outbox::Attachment>& attachments) {
  fnd::ErrorRef error;
  if (fnd::Outbox::write(target, kind, std::move(fields), attachments, nullptr, &error)) return true;
  std::fprintf(stderr, "ruxi: the %s %s was not handed over: the outbox %s cannot be written (%s)\n", target.c_str(),
               kind.c_str(), fnd::Outbox::folder().c_str(),
               error ? error->localizedDescription().c_str() : "unknown error");
  return false;
}

void addText(fnd::Dictionary& fields, const char* key, const std::string& text) {
  // Empty text leaves the dictionary untouched, so a value already under that key stays.
  if (!text.empty()) fields.set(key, fnd::Value(text));
}

}  // namespace kits
