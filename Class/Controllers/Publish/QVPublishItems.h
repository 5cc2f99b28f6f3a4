// Items the compose screens offer, read from replies: a server music item
// (QVMusicItem), a watermark button with its templates (QVWatermarkItem) and
// one watermark template (QVWatermarkTemplateItem).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVRawItem.h"

// Holds what a reply said about music and watermarks: initWithDict() fills an item, and getters
// hand the fields out by const reference or by value. A watermark item owns its templates, and
// music items and templates carry the persons and tags they mention. Callers must expect absent
// values, since a field the reply lacks or has in the wrong shape stays empty.
class QVAudioItem;
class QVPersonItem;

class QVMusicItem : public QVRawItem {
 public:
  RUXI_CLASS(QVMusicItem, QVRawItem)
  // "audio", "name", "artist", "atUsers" (dictionaries through the person identity map), "tags".
  void initWithDict(const fnd::Value& dict) override;
  // Null when the reply had no "audio" dictionary; QVPublishPlayer::playWithMusicItem() checks for
  // that before it reads the URL and length.
  const std::shared_ptr<QVAudioItem>& audioItem() const { return audioItem_; }
  const std::optional<std::string>& songName() const { return songName_; }
  const std::optional<std::string>& artist() const { return artist_; }
  const std::vector<std::shared_ptr<QVPersonItem>>& atPersonItems() const { return atPersonItems_; }
  const fnd::Value& tags() const { return tags_; }

 private:
  std::shared_ptr<QVAudioItem> audioItem_;
  std::optional<std::string> songName_;
  std::optional<std::string> artist_;
  std::vector<std::shared_ptr<QVPersonItem>> atPersonItems_;
  // The reply's array as it came, or a null Value; element types are up to the reader.
  fnd::Value tags_;
};

class QVWatermarkTemplateItem : public QVRawItem {
 public:
  RUXI_CLASS(QVWatermarkTemplateItem, QVRawItem)
  // "id" (its base), "html", "atUsers", "tags".
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& html() const { return html_; }
  const std::vector<std::shared_ptr<QVPersonItem>>& atPersonItems() const { return atPersonItems_; }
  const fnd::Value& tags() const { return tags_; }
  const std::optional<std::string>& defaultPOIString() const { return defaultPOIString_; }
  // Not part of the reply: it stays unset until a caller provides it.
  void setDefaultPOIString(std::optional<std::string> v) { defaultPOIString_ = std::move(v); }
  int64_t templateIndex() const { return templateIndex_; }
  // Also set from outside; initWithDict() does not number the templates, so the index is 0 until
  // then.
  void setTemplateIndex(int64_t v) { templateIndex_ = v; }

 private:
  std::optional<std::string> html_;
  std::vector<std::shared_ptr<QVPersonItem>> atPersonItems_;
  fnd::Value tags_;
  std::optional<std::string> defaultPOIString_;
  int64_t templateIndex_ = 0;
};

class QVWatermarkItem : public QVRawItem {
 public:
  RUXI_CLASS(QVWatermarkItem, QVRawItem)
  // "btnImage", "btnText" and the "tpls" templates.
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& btnImage() const { return btnImage_; }
  const std::optional<std::string>& btnText() const { return btnText_; }
  const std::vector<std::shared_ptr<QVWatermarkTemplateItem>>& templates() const { return templates_; }

 private:
  std::optional<std::string> btnImage_;
  std::optional<std::string> btnText_;
  std::vector<std::shared_ptr<QVWatermarkTemplateItem>> templates_;
};
