#include "QVCore/VyCore/Core/Database/WaitingPost.h"

using store::AttributeType;

std::shared_ptr<const store::EntityDescription> WaitingPost::entityDescription() {
  static const auto entity = std::make_shared<const store::EntityDescription>(
      kEntityName,
      std::vector<store::AttributeDescription>{
          {"qvId", AttributeType::String},
          {"personId", AttributeType::String},
          {"caption", AttributeType::String},
          {"captionEx", AttributeType::String},
          {"captionMemtions", AttributeType::String},
          {"createTime", AttributeType::Date},
          {"imageUrlL", AttributeType::String},
          {"audioUrl", AttributeType::String},
          {"audioLength", AttributeType::Double},
          {"imageResponseId", AttributeType::String},
          {"audioResponseId", AttributeType::String},
          {"syncToSina", AttributeType::Boolean},
          {"syncToQQWeibo", AttributeType::Boolean},
          {"syncToQQZone", AttributeType::Boolean},
          {"syncToWechat", AttributeType::Boolean},
          {"latitude", AttributeType::Double},
          {"longitude", AttributeType::Double},
          {"at", AttributeType::String},
          {"attachMessage", AttributeType::String},
          {"tags", AttributeType::String},
          {"poiId", AttributeType::String},
          {"poiName", AttributeType::String},
          {"poiLatitude", AttributeType::Double},
          {"poiLongitude", AttributeType::Double},
          {"fileDir", AttributeType::String},
          {"sourceAudioPath", AttributeType::String},
          {"audioFilterItemPath", AttributeType::String},
          {"committed", AttributeType::Boolean},
          {"noAudio", AttributeType::Boolean},
          {"tplId", AttributeType::String},
          {"textTemplateId", AttributeType::String},
          {"audioRegionList", AttributeType::String},
          {"albumId", AttributeType::String},
          {"albumTitle", AttributeType::String},
          {"bgMusicVolume", AttributeType::Float},
          {"xiamiSongId", AttributeType::String},
          {"xiamiSongUrl", AttributeType::String},
          {"title", AttributeType::String},
      },
      [](std::shared_ptr<const store::EntityDescription> e) { return std::make_shared<WaitingPost>(std::move(e)); });
  return entity;
}
