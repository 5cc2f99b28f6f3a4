#include "Class/RUXI-Common/Media/Player/QVPostPlaying.h"

#include <memory>

#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"

std::optional<std::string> QVPostPlaying::currentPlayUrl() const {
  auto post = playerPostItem();
  if (!post) return std::nullopt;
  // Answers at once unless a song must be looked up first; then nothing is
  // known yet, and the lookup's later answer goes to a holder that outlives
  // this call (never to a local of it).
  auto url = std::make_shared<std::optional<std::string>>();
  post->playAudioURL([url](std::optional<std::string> u) { *url = std::move(u); });
  return *url;
}

std::optional<std::string> QVPostPlaying::playerAudioUrl() const {
  auto post = playerPostItem();
  return post && post->audioItem() ? post->audioItem()->url() : std::nullopt;
}

long QVPostPlaying::playerAudioLength() const {
  auto post = playerPostItem();
  return post && post->audioItem() ? static_cast<long>(post->audioItem()->length()) : 0;
}
