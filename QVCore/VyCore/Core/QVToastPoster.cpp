/*
 * Holds one replaceable callback and passes each message to it, or to the log while the callback
 * is empty.
 */
#include "QVCore/VyCore/Core/QVToastPoster.h"

#include "Platform/Foundation/ResetHooks.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {
// A function-local static is built on first use, so install can run during another file's static
// initialisation.
QVToastPoster::Poster& toastPosterSlot() {
  static QVToastPoster::Poster poster;
  return poster;
}
}  // namespace

RUXI_STATELESS(QVToastPoster, "the toast category's poster, installed once as the program loads");

void QVToastPoster::install(Poster poster) { toastPosterSlot() = std::move(poster); }

void QVToastPoster::post(const std::string& message) {
  const Poster& poster = toastPosterSlot();
  if (!poster) return LOG::info("Toast", "no toast centre for %@", message);
  poster(message);
}
