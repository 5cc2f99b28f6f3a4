// CachedPost: the stored row of a post kept for offline listening by one user.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Store/EntityAttribute.h"
#include "Platform/Store/ManagedObject.h"

// DatabaseManager looks rows up by qvId together with personId, so two users can each keep the
// same post. It also reads a nil audioUrl as the sign of a row not filled in yet.
class CachedPost : public store::ManagedObject {
 public:
  RUXI_CLASS(CachedPost, store::ManagedObject)

  static constexpr const char* kEntityName = "CachedPost";
  using store::ManagedObject::ManagedObject;
  // Besides describing the entity, it is what DatabaseManager calls to make a row outside any
  // store.
  static std::shared_ptr<const store::EntityDescription> entityDescription();

  // Each attribute here has an entry of the same name in entityDescription; add, rename or remove
  // both together.
  STORE_ATTRIBUTE(qvId, QvId)
  STORE_ATTRIBUTE(personId, PersonId)
  STORE_ATTRIBUTE(playStatus, PlayStatus)
  STORE_ATTRIBUTE(imageUrlS, ImageUrlS)
  STORE_ATTRIBUTE(imageUrlL, ImageUrlL)
  STORE_ATTRIBUTE(audioUrl, AudioUrl)
  STORE_ATTRIBUTE(cachedTime, CachedTime)
  STORE_ATTRIBUTE(downloadSize, DownloadSize)
  STORE_ATTRIBUTE(totalSize, TotalSize)
  STORE_ATTRIBUTE(audioLength, AudioLength)
  STORE_ATTRIBUTE(cachedPath, CachedPath)
  STORE_ATTRIBUTE(caption, Caption)
  STORE_ATTRIBUTE(title, Title)
  STORE_ATTRIBUTE(downloadState, DownloadState)
  STORE_ATTRIBUTE(authorName, AuthorName)
  STORE_ATTRIBUTE(authorId, AuthorId)
  STORE_ATTRIBUTE(downloadLeftTime, DownloadLeftTime)
  STORE_ATTRIBUTE(playTime, PlayTime)
  STORE_ATTRIBUTE(fileEncode, FileEncode)
  STORE_ATTRIBUTE(postInfoString, PostInfoString)
  STORE_ATTRIBUTE(xiamiSongId, XiamiSongId)
};
