// A first-family reply, through the envelope checks into items: the body is
// parsed as the request model parses it, the "meta" envelope decides success,
// then the list under the reply's first list keyword is read and each entry
// becomes every kind of item. A reply that passes has a dictionary body and a
// meta status of 200; the paging state follows the list entry.
#include <memory>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"
#include "fuzz/FuzzSupport.h"

namespace {

void readPost(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return;
  post->rawDictionary();
  post->infoString();
  post->shareableSummary();
  post->decoratorItem();
  if (post->imageItem()) post->imageItem()->imageUrlWithWidthHeightMaxSide(640, 480, 600);
}

void buildItems(const fnd::Value& v) {
  readPost(QVPostItemFactory::getInstance()->postItemWithInfo(v));
  if (auto person = QVPersonItemFactory::getInstance()->personItemWithInfo(v)) person->decoratorItem();
  QVRawItem::createWithDict<QVRelationItem>(v);
  auto feed = QVRawItem::createWithDict<QVPostFeedItem>(v);
  feed->describeText();
  readPost(feed->postItem());
  QVLikeFeedItem::itemWithDictLikeTypeShouldResetFavor(v, 1, true);
  if (auto rss = QVRSSFeedItem::itemWithInfo(v)) rss->title();
  QVRawItem::createWithDict<QVAlbumItem>(v)->shareableImageUrlString();
  QVRawItem::createWithDict<QVCommentItem>(v);
  QVRawItem::createWithDict<QVMessageItem>(v);
  QVRawItem::createWithDict<QVGiftItem>(v);
  if (auto tag = QVTagItemFactory::getInstance()->tagItemWithInfo(v)) tag->rawDictionary();
  if (auto d = QVDiscoveryItem::itemWithDict(v)) d->summary();
}

class FuzzListModel : public WSQVBaseRequestModel {
 public:
  size_t entries = 0;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override {
    for (const fnd::Value& v : infoArray) {
      buildItems(v);
      ++entries;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  (void)fuzzsupport::home();
  auto model = std::make_shared<FuzzListModel>();
  model->setModelName("fuzz/list");
  if (model->parseResponseData(fuzzsupport::bytes(data, size))) return 0;
  const fnd::Value& raw = model->rawDataDictionary();
  FUZZ_CHECK(raw.isDict(), "a parsed reply is a dictionary");

  // The envelope.
  auto meta = WSQVMetaItem::itemWithInfoDict(raw["meta"]);
  if (!meta) {
    (void)WSOAuthRequestModel::errorStringWithRawDictionary(raw);
    return 0;
  }
  if (meta->isErrorCode()) return 0;
  FUZZ_CHECK(meta->status() == 200, "a passing envelope says 200");

  // The list under the reply's first keyword that holds a dictionary.
  const fnd::Value& response = raw["response"];
  if (const fnd::Dictionary* d = response.dictPtr()) {
    for (const auto& [key, value] : *d) {
      if (value.isDict()) {
        model->setListKeyword(key);
        break;
      }
    }
  }
  fnd::ErrorRef error = model->handleRawDataDictionary();
  if (!error && model->listKeyword() && !model->notModified()) {
    const fnd::Value& entry = response[*model->listKeyword()];
    FUZZ_CHECK(entry["list"].isArray() && entry["list"].count() == model->entries, "every list entry was read");
  }
  return 0;
}
