/*
 * Describes the publish-job row to the store and fills such a row from a live QVPostSession. The
 * description is a table of column names and types with a factory for WaitingPost objects, and
 * ruxiManagedObjectModel lists it in the model. Names in the table have to match the
 * STORE_ATTRIBUTE lines of the header. updateFromPublishSession makes no save itself; a commit
 * such as DatabaseManager::commitDatabase has to follow.
 */
#include "QVCore/VyCore/Core/Database/WaitingPost.h"

#include "Class/Controllers/Publish/QVPostSession.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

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

// Leaves personId, audioLength, syncToQQWeibo, syncToQQZone, tplId, textTemplateId and the poi and
// album columns alone, so a row that is updated again keeps what it held there.
void WaitingPost::updateFromPublishSession(const QVPostSession& session) {
  // An unset optional becomes a default Value and is still written, so a text the session no
  // longer has replaces the old one in the row instead of leaving it behind.
  auto text = [](const std::optional<std::string>& v) { return v ? fnd::Value(*v) : fnd::Value(); };
  setQvId(session.sessionId());
  setCreateTime(fnd::Value::date(session.createTime()));
  setCaption(text(session.caption()));
  setCaptionEx(text(session.captionEx()));
  setCaptionMemtions(text(session.captionMemtions()));
  setImageUrlL(text(session.imageFilePath()));
  setAudioUrl(text(session.audioFilePath()));
  setImageResponseId(text(session.imageResponseId()));
  setAudioResponseId(text(session.audioResponseId()));
  setSyncToSina(session.syncToSina());
  setSyncToWechat(session.syncToWechat());
  setLatitude(session.locationCoordinate().latitude);
  setLongitude(session.locationCoordinate().longitude);
  std::optional<std::string> at;
  // Both a missing array and an empty one leave at unset, so the column gets a default Value and
  // not the text of an empty JSON array.
  if (const fnd::Array* people = session.mentions().arrayPtr(); people && !people->empty()) {
    at = QVJSONWare::compactJSONString(session.mentions());
  }
  setAt(at ? fnd::Value(*at) : fnd::Value());
  setAttachMessage(text(session.attachMessage()));
  std::string joined;
  // The comma goes in front of a tag once there is text before it: "a", "b", "c" give "a,b,c",
  // with none at either end.
  for (const auto& tag : session.tags()) joined += (joined.empty() ? "" : ",") + tag;
  // The list itself decides here: without tags the column gets a default Value, not an empty
  // string.
  setTags(session.tags().empty() ? fnd::Value() : fnd::Value(joined));
  setFileDir(session.fileDir());
  setCommitted(session.committed());
  setNoAudio(session.noAudio());
  setAudioRegionList(text(session.audioRegionList()));
  setAudioFilterItemPath(text(session.audioFilterItemPath()));
  setSourceAudioPath(text(session.sourceAudioPath()));
  setBgMusicVolume(session.bgMusicVolume());
  setXiamiSongId(text(session.xiamiSongId()));
  setXiamiSongUrl(text(session.xiamiSongUrl()));
  setTitle(text(session.title()));
}
