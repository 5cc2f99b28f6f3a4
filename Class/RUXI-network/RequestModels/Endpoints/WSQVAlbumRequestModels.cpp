/*
 * Binds each album model to its endpoint (path, method, flags and the fields sent) and turns
 * replies into album and post items. The array of a page reaches listWillHandleWithInfoArray,
 * while readResponse picks up what stands beside it or, for the single-album models, the one
 * album. Endpoints with a null path belong to bases; a subclass states a whole endpoint again,
 * often through a shared helper that takes just the path. Item lists are replaced by each reply,
 * not added to.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

namespace {

// Keeps the server's order and makes one item per entry without filtering, so the result is as
// long as the array passed in.
std::vector<std::shared_ptr<QVAlbumItem>> albumItemsOf(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVAlbumItem>> items;
  items.reserve(infoArray.size());
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVAlbumItem>(entry));
  return items;
}

// The common shape of the album lists. Arguments go by position, so a caller that gives inputs has
// to spell out the flags as well, even when they are the default kMain.
Endpoint albumListOf(const char* path, uint32_t flags = kMain, std::vector<Input> inputs = {}) {
  return Endpoint{.path = path, .count = 20, .listKeyword = "albums", .flags = flags, .inputs = std::move(inputs)};
}

}  // namespace

// ---- Lists ----

WSQV_ENDPOINT(WSQVAlbumsRequestModel, albumListOf(nullptr))
void WSQVAlbumsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Replaces the list: after each call it holds exactly the entries of the array just handed over.
  albumItems_ = albumItemsOf(infoArray);
}

// No input names the person here; kSignedInUser does that. The liked-albums models further down
// use the same path with an optional "user" instead.
WSQV_ENDPOINT(WSQVFavorAlbumsRequestModel, albumListOf("v2/album/favor/list", kMain | kSignedInUser))
WSQV_ENDPOINT(WSQVProfileAlbumsRequestModel,
              albumListOf("v2/timeline/profile/album", kMain, {WSQV_IN(userId, "user", kQuery | kRequired)}))

WSQV_ENDPOINT(WSQVSearchAlbumRequestModel,
              albumListOf("v2/search/album", kMain, {WSQV_IN(keyword, "keyword", kQuery | kRequired)}))

void WSQVSearchAlbumRequestModel::loadWithIsLoadingMore(bool isLoadingMore) {
  // The trimmed keyword is stored back, so the request and keyword() both show the same text: "
  // cats " is searched for, and later paged, as "cats".
  if (keyword_) keyword_ = NSStringTools::trim(*keyword_);
  // Nothing to search for: no request, and nobody is told.
  if (!keyword_ || keyword_->empty()) return;
  // Leaving before this call on a blank keyword also leaves the albums and the count of an earlier
  // search untouched.
  WSQVAlbumsRequestModel::loadWithIsLoadingMore(isLoadingMore);
}

// The albums themselves are taken in listWillHandleWithInfoArray; this adds the total number of
// hits, which can be larger than the page.
fnd::ErrorRef WSQVSearchAlbumRequestModel::readResponse(const fnd::Value& response) {
  totalCount_ = items::integerOf(objectForWSKey(response, "totalHits"));
  return nullptr;
}

WSQV_ENDPOINT(WSQVPostAlbumRequestModel, albumListOf(nullptr))
void WSQVPostAlbumRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  albumItems_ = albumItemsOf(infoArray);
}

// "user" is not marked kRequired here, unlike in WSQVProfileAlbumsRequestModel, which asks the
// same path.
WSQV_ENDPOINT(WSQVFoundedAlbumsRequestModel,
              albumListOf("v2/timeline/profile/album", kMain, {WSQV_IN(userId, "user", kQuery)}))
WSQV_ENDPOINT(WSQVFavoredAlbumsRequestModel,
              albumListOf("v2/album/favor/list", kMain, {WSQV_IN(userId, "user", kQuery)}))

Endpoint QVPostAlbumBaseListRequestModel::albumList(const char* path) {
  // Names userId once for this whole family, so a subclass passes its path and gets the same
  // optional "user" field.
  return albumListOf(path, kMain, {WSQV_IN(userId, "user", kQuery)});
}
WSQV_ENDPOINT(QVPostAlbumBaseListRequestModel, albumList(nullptr))
void QVPostAlbumBaseListRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  albumItems_ = albumItemsOf(infoArray);
}

WSQV_ENDPOINT(QVPostAlbumMineListRequestModel, albumList("v2/timeline/profile/album"))

void QVPostAlbumMineListRequestModel::fullFillRequestSettings() {
  // The own first page leaves room for the "new album" cell.
  bool own = WSQVAccountItem::isMyselfPersonId(userId_);
  // Both cases are set on every load because one model serves all pages: own first page 21, own
  // second page 20, another person's first page 20. Without the 20 the larger count would stick.
  // It is set ahead of the base call, which fills in the request.
  setCount(!isLoadingMore() && own ? 21 : 20);
  QVPostAlbumBaseListRequestModel::fullFillRequestSettings();
}

WSQV_ENDPOINT(QVPostAlbumFavorListRequestModel, albumList("v2/album/favor/list"))

WSQV_ENDPOINT(WSQVAlbumRecommendListRequestModel, {.path = "v2/album/recommend/list",
                                                   .listKeyword = "albums",
                                                   .inputs = {WSQV_IN(type, "type", kQuery | kRequired)}})

fnd::ErrorRef WSQVAlbumRecommendListRequestModel::readResponse(const fnd::Value& response) {
  // The array sits one level down, in "list" of the "albums" dictionary, so it is read here. If
  // "albums" is not a dictionary the load fails and the former items stay.
  fnd::Value albums = objectForWSKey(response, "albums");
  if (!albums.isDict()) return formatError();
  auto items = QVRawItem::tempArrayFromInfo<QVAlbumItem>(albums, "list");
  // A dictionary without a usable "list" counts as an empty result, not as an error.
  albumItems_ = items ? std::move(*items) : std::vector<std::shared_ptr<QVAlbumItem>>();
  return nullptr;
}

// ---- One album ----

WSQV_ENDPOINT(WSQVAlbumSingleRequestModel, {.response = Shape::Dictionary})

fnd::ErrorRef WSQVAlbumSingleRequestModel::readResponse(const fnd::Value& response) {
  // Information, creation and both album edits inherit this reading, so each of them ends with the
  // album as the server now describes it. On a format error the previous albumItem_ is kept.
  fnd::Value album = objectForWSKey(response, "album");
  if (!album.isDict()) return formatError();
  albumItem_ = QVRawItem::createWithDict<QVAlbumItem>(album);
  return nullptr;
}

WSQV_ENDPOINT(WSQVAlbumInfoRequestModel, {.path = "v2/album/get/info",
                                          .flags = kNoLogin | kSilent,
                                          .response = Shape::Dictionary,
                                          .inputs = {WSQV_IN(albumId, "album", kQuery | kRequired)}})

WSQV_ENDPOINT(WSQVAlbumPostsRequestModel, {.path = "v2/album/get/posts",
                                           .count = 20,
                                           .listKeyword = "posts",
                                           .flags = kNoLogin | kMain,
                                           .inputs = {WSQV_IN(albumId, "album", kQuery | kRequired)}})

void WSQVAlbumPostsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Filled aside and moved in at the end, so postItems_ changes in one step.
  std::vector<std::shared_ptr<QVPostItem>> items;
  items.reserve(infoArray.size());
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVPostItem>(entry));
  postItems_ = std::move(items);
}

WSQV_ENDPOINT(WSQVAlbumFavedRequestModel,
              relations("v2/album/faved", kMain | kNoLogin | kSilent, {WSQV_IN(albumId, "album", kQuery | kRequired)}))

fnd::ErrorRef WSQVAlbumFavedRequestModel::readResponse(const fnd::Value&) {
  // The likers wrapped into an album item that carries nothing else.
  auto album = std::make_shared<QVAlbumItem>();
  // Relies on the inherited relationItems_ being filled before readResponse runs. The album is
  // made anew for each reply, so a holder of an earlier one keeps its own likers.
  album->setFavors(relationItems_);
  albumItem_ = std::move(album);
  return nullptr;
}

// ---- Actions ----

WSQV_ENDPOINT(WSQVAlbumCreateRequestModel,
              {.path = "v2/album",
               .method = "POST",
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(title, "title", kForm | kRequired), WSQV_IN(summary, "summary", kForm)}})

WSQV_ENDPOINT(WSQVAlbumUpdateMetaRequestModel,
              {.path = "v2/album/update/meta",
               .method = "POST",
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(albumId, "album", kForm | kRequired), WSQV_IN(title, "title", kForm | kRequired),
                          WSQV_IN(summary, "summary", kForm), WSQV_IN(coveryImageId, "coverImage", kForm)}})

WSQV_ENDPOINT(WSQVAlbumUpdateContentRequestModel,
              {.path = "v2/album/update/content",
               .method = "POST",
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(albumId, "album", kForm | kRequired), WSQV_IN(postIds, "post", kForm)}})

Endpoint WSQVAlbumUpdatePostRequestModel::albumPost(const char* path) {
  // Adding and removing differ in the path alone; both need the album and the post.
  return Endpoint{.path = path,
                  .method = "POST",
                  .inputs = {WSQV_IN(albumId, "album", kForm | kRequired), WSQV_IN(postId, "post", kForm | kRequired)}};
}
WSQV_ENDPOINT(WSQVAlbumUpdatePostRequestModel, albumPost(nullptr))
WSQV_ENDPOINT(WSQVAlbumUpdateAddRequestModel, albumPost("v2/album/update/add"))
WSQV_ENDPOINT(WSQVAlbumUpdateRemoveRequestModel, albumPost("v2/album/update/remove"))

Endpoint WSQVAlbumActionRequestModel::albumAction(const char* path) {
  // Deleting, liking and unliking all are POSTs with the album in the form; the path alone tells
  // them apart, so undoing a like has its own path.
  return Endpoint{.path = path, .method = "POST", .inputs = {WSQV_IN(albumId, "album", kForm | kRequired)}};
}
WSQV_ENDPOINT(WSQVAlbumActionRequestModel, albumAction(nullptr))
WSQV_ENDPOINT(WSQVAlbumDeleteRequestModel, albumAction("v1/album/delete"))
WSQV_ENDPOINT(WSQVAlbumFavRequestModel, albumAction("v1/album/favor"))
WSQV_ENDPOINT(WSQVAlbumUnFavRequestModel, albumAction("v1/album/favor/delete"))

WSQV_ENDPOINT(WSQVReportAlbumRequestModel,
              {.path = "v1/report/album",
               .method = "POST",
               .inputs = {WSQV_IN(albumId, "id", kForm | kRequired), WSQV_IN(type, "type", kForm | kRequired)}})
