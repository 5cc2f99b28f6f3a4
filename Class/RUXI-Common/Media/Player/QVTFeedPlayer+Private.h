// What the feed player's files (QVTFeedPlayer.cpp and its +Progress and
// +Playlist parts) share among themselves and with nobody else: file-local
// helpers, one copy for the three.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"

namespace {

inline std::optional<std::string> postIdOf(const QVFeedPlaying& object) {
  auto post = object.playerPostItem();
  return post ? post->qvId() : std::nullopt;
}

inline bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && *a == *b;
}

}  // namespace
