// Albums: lists of albums (a person's own, the liked ones, recommended ones, a
// search), one album's information, its posts and its likers, and the album
// actions (create, edit, replace or add and remove posts, delete, like, unlike,
// report). Every item made here is new (posts are not merged through the
// identity map).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVAlbumItem;
class QVPostItem;

// Three list bases side by side, alike but for where the person goes: 20
// albums a page under "albums", each a new album item.
#define WSQV_ALBUM_LIST_BASE(Name)                                                              \
  class Name : public WSQVBaseRequestModel {                                                    \
   public:                                                                                      \
    WSQV_MODEL(Name, WSQVBaseRequestModel)                                                      \
    void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;                     \
    const std::vector<std::shared_ptr<QVAlbumItem>>& albumItems() const { return albumItems_; } \
                                                                                                \
   protected:                                                                                   \
    std::vector<std::shared_ptr<QVAlbumItem>> albumItems_;                                      \
  };

WSQV_ALBUM_LIST_BASE(WSQVAlbumsRequestModel)

// The signed-in user's liked albums (the URL names the user).
class WSQVFavorAlbumsRequestModel : public WSQVAlbumsRequestModel {
 public:
  WSQV_MODEL(WSQVFavorAlbumsRequestModel, WSQVAlbumsRequestModel)
};

// A person's albums; the person is required.
class WSQVProfileAlbumsRequestModel : public WSQVAlbumsRequestModel {
 public:
  WSQV_MODEL(WSQVProfileAlbumsRequestModel, WSQVAlbumsRequestModel)
  WSQV_STRING(userId, setUserId)
};

// Albums by keyword: the keyword is trimmed first; a blank one sends nothing
// and reports nothing. The number of hits comes beside the page.
class WSQVSearchAlbumRequestModel : public WSQVAlbumsRequestModel {
 public:
  WSQV_MODEL(WSQVSearchAlbumRequestModel, WSQVAlbumsRequestModel)
  WSQV_STRING(keyword, setKeyword)
  void loadWithIsLoadingMore(bool isLoadingMore) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t totalCount() const { return totalCount_; }

 private:
  int64_t totalCount_ = 0;
};

WSQV_ALBUM_LIST_BASE(WSQVPostAlbumRequestModel)

// A person's albums ("user" when set).
class WSQVFoundedAlbumsRequestModel : public WSQVPostAlbumRequestModel {
 public:
  WSQV_MODEL(WSQVFoundedAlbumsRequestModel, WSQVPostAlbumRequestModel)
  WSQV_STRING(userId, setUserId)
};

// A person's liked albums ("user" when set).
class WSQVFavoredAlbumsRequestModel : public WSQVFoundedAlbumsRequestModel {
 public:
  WSQV_MODEL(WSQVFavoredAlbumsRequestModel, WSQVFoundedAlbumsRequestModel)
};

// The third list base adds "user" itself (when set).
class QVPostAlbumBaseListRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(QVPostAlbumBaseListRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(userId, setUserId)
  static wsqv::Endpoint albumList(const char* path);
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVAlbumItem>>& albumItems() const { return albumItems_; }

 protected:
  std::vector<std::shared_ptr<QVAlbumItem>> albumItems_;
};

// A person's albums for the add-to-album panel: the signed-in user's own first
// page holds 21 (room for the "new album" cell), every other page 20.
class QVPostAlbumMineListRequestModel : public QVPostAlbumBaseListRequestModel {
 public:
  WSQV_MODEL(QVPostAlbumMineListRequestModel, QVPostAlbumBaseListRequestModel)
  void fullFillRequestSettings() override;
};

class QVPostAlbumFavorListRequestModel : public QVPostAlbumBaseListRequestModel {
 public:
  WSQV_MODEL(QVPostAlbumFavorListRequestModel, QVPostAlbumBaseListRequestModel)
};

// Recommended albums of a kind ("type", required).
class WSQVAlbumRecommendListRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumRecommendListRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(type, setType)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::vector<std::shared_ptr<QVAlbumItem>>& albumItems() const { return albumItems_; }

 private:
  std::vector<std::shared_ptr<QVAlbumItem>> albumItems_;
};

// The models whose "response"."album" is one album (805 otherwise).
class WSQVAlbumSingleRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumSingleRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }

 protected:
  std::shared_ptr<QVAlbumItem> albumItem_;
};

// One album's information; readable without an account, silent.
class WSQVAlbumInfoRequestModel : public WSQVAlbumSingleRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumInfoRequestModel, WSQVAlbumSingleRequestModel)
  WSQV_STRING(albumId, setAlbumId)
};

// An album's posts, 20 a page, each a new post item.
class WSQVAlbumPostsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumPostsRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(albumId, setAlbumId)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVPostItem>>& postItems() const { return postItems_; }

 private:
  std::vector<std::shared_ptr<QVPostItem>> postItems_;
};

// An album's likers; the page is also wrapped into an otherwise empty album
// item whose favors are the likers. Silent.
class WSQVAlbumFavedRequestModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumFavedRequestModel, WSQVRelationsRequestModel)
  WSQV_STRING(albumId, setAlbumId)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }

 private:
  std::shared_ptr<QVAlbumItem> albumItem_;
};

class WSQVAlbumCreateRequestModel : public WSQVAlbumSingleRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumCreateRequestModel, WSQVAlbumSingleRequestModel)
  WSQV_STRING(title, setTitle)
  WSQV_STRING(summary, setSummary)
};

// Title (required), summary and cover image (each when set).
class WSQVAlbumUpdateMetaRequestModel : public WSQVAlbumSingleRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumUpdateMetaRequestModel, WSQVAlbumSingleRequestModel)
  WSQV_STRING(albumId, setAlbumId)
  WSQV_STRING(title, setTitle)
  WSQV_STRING(summary, setSummary)
  WSQV_STRING(coveryImageId, setCoveryImageId)
};

// Replaces an album's posts: one "post" field per id, in the album's new order.
class WSQVAlbumUpdateContentRequestModel : public WSQVAlbumSingleRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumUpdateContentRequestModel, WSQVAlbumSingleRequestModel)
  WSQV_STRING(albumId, setAlbumId)
  WSQV_STRINGS(postIds, setPostIds)
};

// One post into or out of an album.
class WSQVAlbumUpdatePostRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumUpdatePostRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(albumId, setAlbumId)
  WSQV_STRING(postId, setPostId)
  static wsqv::Endpoint albumPost(const char* path);
};
class WSQVAlbumUpdateAddRequestModel : public WSQVAlbumUpdatePostRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumUpdateAddRequestModel, WSQVAlbumUpdatePostRequestModel)
};
class WSQVAlbumUpdateRemoveRequestModel : public WSQVAlbumUpdatePostRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumUpdateRemoveRequestModel, WSQVAlbumUpdatePostRequestModel)
};

// Actions on one album: "album" = albumId, required.
class WSQVAlbumActionRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumActionRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(albumId, setAlbumId)
  static wsqv::Endpoint albumAction(const char* path);
};
class WSQVAlbumDeleteRequestModel : public WSQVAlbumActionRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumDeleteRequestModel, WSQVAlbumActionRequestModel)
};
class WSQVAlbumFavRequestModel : public WSQVAlbumActionRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumFavRequestModel, WSQVAlbumActionRequestModel)
};
class WSQVAlbumUnFavRequestModel : public WSQVAlbumActionRequestModel {
 public:
  WSQV_MODEL(WSQVAlbumUnFavRequestModel, WSQVAlbumActionRequestModel)
};

// Reports an album: "id" and the reason "type", both required.
class WSQVReportAlbumRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVReportAlbumRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(albumId, setAlbumId)
  WSQV_STRING(type, setType)
};
