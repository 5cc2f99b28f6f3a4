/*
 * Describes the CachedPost entity to the store: its name, its typed attributes and the factory
 * that makes its row objects. Callers share one description, built on the first call.
 */
#include "QVCore/VyCore/Core/Database/CachedPost.h"

using store::AttributeType;

std::shared_ptr<const store::EntityDescription> CachedPost::entityDescription() {
  // A function-local static is initialised once, even when threads race to the first call. The
  // attribute names match the STORE_ATTRIBUTE lines of the class, and DatabaseManager repeats
  // qvId, personId and cachedTime as strings in its requests, so a rename has to reach all three
  // places.
  static const auto entity = std::make_shared<const store::EntityDescription>(
      kEntityName,
      std::vector<store::AttributeDescription>{
          {"qvId", AttributeType::String},
          {"personId", AttributeType::String},
          {"playStatus", AttributeType::Integer16},
          {"imageUrlS", AttributeType::String},
          {"imageUrlL", AttributeType::String},
          {"audioUrl", AttributeType::String},
          {"cachedTime", AttributeType::Date},
          {"downloadSize", AttributeType::Integer64},
          {"totalSize", AttributeType::Integer64},
          {"audioLength", AttributeType::Integer32},
          {"cachedPath", AttributeType::String},
          {"caption", AttributeType::String},
          {"title", AttributeType::String},
          {"downloadState", AttributeType::Integer16},
          {"authorName", AttributeType::String},
          {"authorId", AttributeType::String},
          {"downloadLeftTime", AttributeType::Float},
          {"playTime", AttributeType::Integer64},
          {"fileEncode", AttributeType::Boolean},
          {"postInfoString", AttributeType::String},
          {"xiamiSongId", AttributeType::String},
      },
      [](std::shared_ptr<const store::EntityDescription> e) { return std::make_shared<CachedPost>(std::move(e)); });
  return entity;
}
