// Person: the stored profile of the signed-in user (one row).
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Store/EntityAttribute.h"
#include "Platform/Store/ManagedObject.h"

// The constructors are those of the base class, so a Person is made from an entity description, as
// the factory at the end of the table in Person.cpp does.
class Person : public store::ManagedObject {
 public:
  RUXI_CLASS(Person, store::ManagedObject)

  static constexpr const char* kEntityName = "Person";
  using store::ManagedObject::ManagedObject;
  static std::shared_ptr<const store::EntityDescription> entityDescription();

  // The names here match, one for one, the strings in the attribute table of Person.cpp. An
  // attribute added, renamed or dropped here needs the same change there, together with its type,
  // which stands only in that table.
  STORE_ATTRIBUTE(qvId, QvId)
  STORE_ATTRIBUTE(name, Name)
  STORE_ATTRIBUTE(signature, Signature)
  STORE_ATTRIBUTE(avatarUrlL, AvatarUrlL)
  STORE_ATTRIBUTE(avatarUrlM, AvatarUrlM)
  STORE_ATTRIBUTE(avatarUrlS, AvatarUrlS)
  STORE_ATTRIBUTE(bgUrl, BgUrl)
  STORE_ATTRIBUTE(followed, Followed)
  STORE_ATTRIBUTE(blocked, Blocked)
  STORE_ATTRIBUTE(blocking, Blocking)
  STORE_ATTRIBUTE(verifiedByWeibo, VerifiedByWeibo)
  STORE_ATTRIBUTE(verifiedByQQWeibo, VerifiedByQQWeibo)
  STORE_ATTRIBUTE(verifiedReasonByWeibo, VerifiedReasonByWeibo)
  STORE_ATTRIBUTE(verifiedReasonByQQWeibo, VerifiedReasonByQQWeibo)
  STORE_ATTRIBUTE(mobile, Mobile)
  STORE_ATTRIBUTE(followerCount, FollowerCount)
  STORE_ATTRIBUTE(followingCount, FollowingCount)
  STORE_ATTRIBUTE(registerTime, RegisterTime)
  STORE_ATTRIBUTE(registerSource, RegisterSource)
  STORE_ATTRIBUTE(totalPlayedCount, TotalPlayedCount)
};
