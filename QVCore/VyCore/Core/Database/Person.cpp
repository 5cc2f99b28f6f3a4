/*
 * Describes the Person row to the store as a table of attribute names and types, with a factory
 * that turns the description into a Person object. ruxiManagedObjectModel in StoreModel.cpp puts
 * this description into the model, next to those of WaitingPost and CachedPost.
 */
#include "QVCore/VyCore/Core/Database/Person.h"

using store::AttributeType;

std::shared_ptr<const store::EntityDescription> Person::entityDescription() {
  // Built on the first call and shared by later ones. C++ initialises a function-local static once
  // even when threads race, so callers hold the same description.
  static const auto entity = std::make_shared<const store::EntityDescription>(
      kEntityName,
      std::vector<store::AttributeDescription>{
          {"qvId", AttributeType::String},
          {"name", AttributeType::String},
          {"signature", AttributeType::String},
          {"avatarUrlL", AttributeType::String},
          {"avatarUrlM", AttributeType::String},
          {"avatarUrlS", AttributeType::String},
          {"bgUrl", AttributeType::String},
          {"followed", AttributeType::Boolean},
          {"blocked", AttributeType::Boolean},
          {"blocking", AttributeType::Boolean},
          {"verifiedByWeibo", AttributeType::Boolean},
          {"verifiedByQQWeibo", AttributeType::Boolean},
          {"verifiedReasonByWeibo", AttributeType::String},
          {"verifiedReasonByQQWeibo", AttributeType::String},
          {"mobile", AttributeType::String},
          {"followerCount", AttributeType::Integer32},
          {"followingCount", AttributeType::Integer32},
          {"registerTime", AttributeType::Date},
          {"registerSource", AttributeType::Integer32},
          {"totalPlayedCount", AttributeType::Integer64},
      },
      [](std::shared_ptr<const store::EntityDescription> e) { return std::make_shared<Person>(std::move(e)); });
  return entity;
}
