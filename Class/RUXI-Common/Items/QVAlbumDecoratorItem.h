// QVAlbumDecoratorItem: the signed-in user's local state of one album: the post
// played last, the album's oldest post and the order of its post list.
#pragma once

#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVAlbumDecoratorItem : public QVDecoratorItem {
 public:
  RUXI_CLASS(QVAlbumDecoratorItem, QVDecoratorItem)

  void initWithDict(const fnd::Dictionary& dict) override;
  fnd::Dictionary itemDictInfo() const override;

  const std::optional<std::string>& lastPlayedPostId() const { return lastPlayedPostId_; }
  void setLastPlayedPostId(std::optional<std::string> v);
  const std::optional<std::string>& earlistPostId() const { return earlistPostId_; }
  void setEarlistPostId(std::optional<std::string> v) { earlistPostId_ = std::move(v); }
  bool albumPostOrderAscend() const { return albumPostOrderAscend_; }
  void setAlbumPostOrderAscend(bool v);

 private:
  std::optional<std::string> lastPlayedPostId_;
  std::optional<std::string> earlistPostId_;
  bool albumPostOrderAscend_ = false;
};
