// WaitingPost: the stored row of one publish job (in progress, failed or a draft).
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Store/EntityAttribute.h"
#include "Platform/Store/ManagedObject.h"

class QVPostSession;

class WaitingPost : public store::ManagedObject {
 public:
  RUXI_CLASS(WaitingPost, store::ManagedObject)

  static constexpr const char* kEntityName = "WaitingPost";
  using store::ManagedObject::ManagedObject;
  static std::shared_ptr<const store::EntityDescription> entityDescription();

  // Copies the job into the row: its id, texts, paths, ids, flags, volume, song,
  // the coordinate (0 when none), the mentions as JSON text ("" when none) and
  // the channel names joined with ",". The user id stays as set at creation.
  void updateFromPublishSession(const QVPostSession& session);

  STORE_ATTRIBUTE(qvId, QvId)
  STORE_ATTRIBUTE(personId, PersonId)
  STORE_ATTRIBUTE(caption, Caption)
  STORE_ATTRIBUTE(captionEx, CaptionEx)
  STORE_ATTRIBUTE(captionMemtions, CaptionMemtions)
  STORE_ATTRIBUTE(createTime, CreateTime)
  STORE_ATTRIBUTE(imageUrlL, ImageUrlL)
  STORE_ATTRIBUTE(audioUrl, AudioUrl)
  STORE_ATTRIBUTE(audioLength, AudioLength)
  STORE_ATTRIBUTE(imageResponseId, ImageResponseId)
  STORE_ATTRIBUTE(audioResponseId, AudioResponseId)
  STORE_ATTRIBUTE(syncToSina, SyncToSina)
  STORE_ATTRIBUTE(syncToQQWeibo, SyncToQQWeibo)
  STORE_ATTRIBUTE(syncToQQZone, SyncToQQZone)
  STORE_ATTRIBUTE(syncToWechat, SyncToWechat)
  STORE_ATTRIBUTE(latitude, Latitude)
  STORE_ATTRIBUTE(longitude, Longitude)
  STORE_ATTRIBUTE(at, At)
  STORE_ATTRIBUTE(attachMessage, AttachMessage)
  STORE_ATTRIBUTE(tags, Tags)
  STORE_ATTRIBUTE(poiId, PoiId)
  STORE_ATTRIBUTE(poiName, PoiName)
  STORE_ATTRIBUTE(poiLatitude, PoiLatitude)
  STORE_ATTRIBUTE(poiLongitude, PoiLongitude)
  STORE_ATTRIBUTE(fileDir, FileDir)
  STORE_ATTRIBUTE(sourceAudioPath, SourceAudioPath)
  STORE_ATTRIBUTE(audioFilterItemPath, AudioFilterItemPath)
  STORE_ATTRIBUTE(committed, Committed)
  STORE_ATTRIBUTE(noAudio, NoAudio)
  STORE_ATTRIBUTE(tplId, TplId)
  STORE_ATTRIBUTE(textTemplateId, TextTemplateId)
  STORE_ATTRIBUTE(audioRegionList, AudioRegionList)
  STORE_ATTRIBUTE(albumId, AlbumId)
  STORE_ATTRIBUTE(albumTitle, AlbumTitle)
  STORE_ATTRIBUTE(bgMusicVolume, BgMusicVolume)
  STORE_ATTRIBUTE(xiamiSongId, XiamiSongId)
  STORE_ATTRIBUTE(xiamiSongUrl, XiamiSongUrl)
  STORE_ATTRIBUTE(title, Title)
};
