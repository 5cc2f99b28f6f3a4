// QVPostAlbumItem: three texts of an album entry (title, album, sdf), read
// from the keys of the same names. Nothing in the client makes or reads one
// yet; it is kept with the other items for the replies that may carry it.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostAlbumItem : public QVRawItem {
 public:
  RUXI_CLASS(QVPostAlbumItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  const std::optional<std::string>& album() const { return album_; }
  void setAlbum(std::optional<std::string> v) { album_ = std::move(v); }
  const std::optional<std::string>& sdf() const { return sdf_; }
  void setSdf(std::optional<std::string> v) { sdf_ = std::move(v); }

 private:
  std::optional<std::string> title_;
  std::optional<std::string> album_;
  std::optional<std::string> sdf_;
};
