// Replies with fields of the wrong kind: numbers as text, text as lists,
// nulls, dictionaries, huge numbers. Every item is still built, with defaults
// where the value could not be read, and every reading operation works.
#include <gtest/gtest.h>

#include <functional>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPOIConstantsItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Values of the wrong kind for any field.
std::vector<fnd::Value> wrongValues(const fnd::Value& original) {
  // These six replace any field: null, a list, a dictionary, the largest unsigned 64-bit number, a
  // huge negative number, and text with more digits than a 64-bit integer can hold.
  std::vector<fnd::Value> out = {
      fnd::Value::null(),
      fnd::Value::array({fnd::Value("x"), fnd::Value(1)}),
      fnd::Value::dict({{"a", fnd::Value(1)}}),
      fnd::Value(static_cast<unsigned long>(18446744073709551615UL)),
      fnd::Value(-1e308),
      fnd::Value("9999999999999999999999"),
  };
  // The two extra values keep the original content and change just its form, so a number or a text
  // gets seven variants and other values six.
  if (original.isNumber()) out.push_back(fnd::Value(original.description()));  // numbers as text
  if (original.isString()) out.push_back(fnd::Value::array({original}));       // text as a list
  return out;
}

// Every key path of a value, each replaced in turn by each wrong value.
void forEachMutation(const fnd::Value& root, const std::function<void(const fnd::Value&)>& visit) {
  // The walk edits one tree in place and emit passes on the whole tree, so a visitor sees a full
  // reply with one field wrong. It is a std::function because it has to call itself. For
  // {"id":"a","user":{"name":"b"}} there are 20 visits: 7 for id, 6 for user and 7 for name.
  std::function<void(fnd::Value&, const std::function<void()>&, int)> walk =
      [&](fnd::Value& node, const std::function<void()>& emit, int depth) {
        // The root is at depth 0, so containers more than six levels below it are not entered.
        // They can still be replaced as a whole by the level above.
        if (depth > 6) return;
        if (fnd::Dictionary* d = node.mutableDict()) {
          for (const std::string& key : d->keys()) {
            // This is a copy and not a reference, because the entry in the tree is about to be
            // overwritten.
            fnd::Value saved = d->get(key);
            for (const fnd::Value& wrong : wrongValues(saved)) {
              d->set(key, wrong);
              emit();
            }
            // The original goes back before the walk moves on. Otherwise wrong values would pile
            // up, and the children of this key would be gone.
            d->set(key, saved);
            // The child is looked up after the restore, so that the pointer refers to the original
            // value and not to the last wrong one.
            fnd::Value* child = d->find(key);
            if (child && (child->isDict() || child->isArray())) walk(*child, emit, depth + 1);
          }
        } else if (fnd::Array* a = node.mutableArray()) {
          // The first element stands for the list.
          if (!a->empty() && ((*a)[0].isDict() || (*a)[0].isArray())) walk((*a)[0], emit, depth + 1);
        }
      };
  // Lists keep their first element only: it stands for the others.
  std::function<fnd::Value(const fnd::Value&)> trim = [&](const fnd::Value& v) -> fnd::Value {
    if (const fnd::Dictionary* d = v.dictPtr()) {
      fnd::Dictionary out;
      for (const auto& [key, value] : *d) out.set(key, trim(value));
      return fnd::Value(out);
    }
    // An empty list stays an empty list, since it has no first element to keep.
    if (const fnd::Array* a = v.arrayPtr())
      return a->empty() ? fnd::Value(fnd::Array()) : fnd::Value::array({trim((*a)[0])});
    return v;
  };
  // Work is done on a trimmed copy, so the caller's value stays unchanged.
  fnd::Value copy = trim(root);
  // The root itself is not replaced, just the values under its keys. Replies that are wrong as a
  // whole are covered by the last test.
  walk(
      copy, [&] { visit(copy); }, 0);
}

// Replaces every leaf of the tree by the result of f.
fnd::Value mapLeaves(const fnd::Value& v, const std::function<fnd::Value(const fnd::Value&)>& f) {
  // Containers keep their shape and all their elements, and f sees just what lies inside them. An
  // empty list or dictionary comes back empty without a call to f.
  if (const fnd::Dictionary* d = v.dictPtr()) {
    fnd::Dictionary out;
    for (const auto& [key, value] : *d) out.set(key, mapLeaves(value, f));
    return fnd::Value(out);
  }
  if (const fnd::Array* a = v.arrayPtr()) {
    fnd::Array out;
    for (const fnd::Value& e : *a) out.push_back(mapLeaves(e, f));
    return fnd::Value(out);
  }
  return f(v);
}

using Builder = std::function<void(const fnd::Value&)>;

// The results are thrown away on purpose: these calls work out values from the fields, and the
// check is that they cope with whatever was read.
void readPost(const std::shared_ptr<QVPostItem>& post) {
  // The factory returns null for a value that is not a dictionary, so null is an expected
  // argument.
  if (!post) return;
  post->rawDictionary();
  post->infoString();
  post->shareableSummary();
  post->decoratorItem();
  post->mute();
  post->referTag();
  if (post->imageItem()) post->imageItem()->imageUrlWithWidthHeightMaxSide(640, 480, 600);
}

// Both routes are tried: the factory, which shares posts by id, and a direct build. The direct one
// gives an item even when the factory gives null.
void buildPost(const fnd::Value& v) {
  readPost(QVPostItemFactory::getInstance()->postItemWithInfo(v));
  readPost(QVRawItem::createWithDict<QVPostItem>(v));
}

void buildPerson(const fnd::Value& v) {
  // A value that is not a dictionary gives no person, and then there is nothing to read.
  if (auto person = QVPersonItemFactory::getInstance()->personItemWithInfo(v)) {
    person->rawDictionary();
    person->decoratorItem();
  }
  QVRawItem::createWithDict<QVRelationItem>(v);
}

void buildFeed(const fnd::Value& v) {
  auto entry = QVRawItem::createWithDict<QVPostFeedItem>(v);
  entry->describeText();
  readPost(entry->postItem());
  // Each like type reads the reply in its own way, so the same value is given to all three. Two of
  // them therefore meet a reply meant for another type.
  for (uint64_t type : {1, 2, 3}) QVLikeFeedItem::itemWithDictLikeTypeShouldResetFavor(v, type, true);
  // A changed type word can leave the entry without a class, and then itemWithInfo returns null.
  if (auto rss = QVRSSFeedItem::itemWithInfo(v)) {
    rss->title();
    rss->subTitle();
    rss->imageUrl();
    rss->lastUpdateTimeForServer();
  }
}

void buildAlbum(const fnd::Value& v) {
  auto album = QVRawItem::createWithDict<QVAlbumItem>(v);
  album->rawDictionary();
  album->decoratorItem();
  album->shareableImageUrlString();
}

void buildMessage(const fnd::Value& v) {
  QVRawItem::createWithDict<QVCommentItem>(v);
  QVRawItem::createWithDict<QVMessageItem>(v);
  QVRawItem::createWithDict<QVGiftItem>(v)->rawDictionary();
}

void buildTag(const fnd::Value& v) {
  if (auto tag = QVTagItemFactory::getInstance()->tagItemWithInfo(v)) tag->rawDictionary();
  // The method takes a list, so the single tag is wrapped in one.
  QVTagItemFactory::getInstance()->addSpecialTagItems(fnd::Value::array({v}));
}

void buildDiscovery(const fnd::Value& v) {
  // Null is normal here, because most wrong values for "type" match no kind.
  if (auto d = QVDiscoveryItem::itemWithDict(v)) {
    d->imageUrl();
    d->summary();
    d->title();
  }
  QVRawItem::createWithDict<QVBannerItem>(v);
  QVRawItem::createWithDict<QVFeedCardItem>(v);
}

void buildSettings(const fnd::Value& v) {
  auto constants = QVRawItem::createWithDict<QVConstantItem>(v);
  constants->recallAppVersionMatches("4.1.0.0");
  constants->timeoutBandwidth();
  QVRawItem::createWithDict<QVPOIConstantsItem>(v);
  QVRawItem::createWithDict<QVStoreProductItem>(v)->localizedPriceString();
  QVRawItem::createWithDict<QVAudioItem>(v)->rawDictionary();
}

// Every kind of item from one value.
void buildEverything(const fnd::Value& v) {
  // Each builder also gets values that were meant for the others, so a builder must accept any
  // dictionary and any other value.
  for (const Builder& b : {Builder(buildPost), Builder(buildPerson), Builder(buildFeed), Builder(buildAlbum),
                           Builder(buildMessage), Builder(buildTag), Builder(buildDiscovery), Builder(buildSettings)}) {
    b(v);
  }
}

// With a keyword, the value is response[keyword]["list"][index]. A member is then looked up in
// whatever value was reached, and with neither set the whole response is used.
struct FuzzCase {
  const char* file;
  const char* keyword;  // the list keyword, or nullptr for the response itself
  const char* member;   // the member of the response, or nullptr
  Builder build;
  size_t index = 0;  // the list entry
};

TEST(FuzzReplies, EveryFieldOfTheWrongKindOneAtATime) {
  itemstest::ItemsEnvironment env;
  // The subscription fixture appears twice because its first two entries are of different classes.
  // Index 0 is a plain entry and index 1 a user's posts update, so one of them would not cover the
  // other's fields.
  const FuzzCase cases[] = {
      {"timeline.json", "feeds", nullptr, buildFeed},
      {"timeline_likes.json", "feeds", nullptr, buildFeed},
      {"comments.json", "comments", nullptr, buildMessage},
      {"messages.json", "messages", nullptr, buildMessage},
      {"discovery.json", "discovery", nullptr, buildDiscovery},
      {"feed_cards.json", "cards", nullptr, buildDiscovery},
      {"rss_timeline.json", "rssFeeds", nullptr, buildFeed},
      {"rss_timeline.json", "rssFeeds", nullptr, buildFeed, 1},
      {"store_items.json", "items", nullptr, buildSettings},
      {"post_info.json", nullptr, "post", buildPost},
      {"user_info.json", nullptr, "user", buildPerson},
      {"album_info.json", nullptr, "album", buildAlbum},
      {"tag_info.json", nullptr, "tag", buildTag},
      {"constants.json", nullptr, nullptr, buildSettings},
      {"poi_constants.json", nullptr, nullptr, buildSettings},
  };
  size_t builds = 0;
  for (const FuzzCase& c : cases) {
    fnd::Value v = itemstest::fixtureResponse(c.file);
    if (c.keyword) v = v[c.keyword]["list"][c.index];
    if (c.member) v = v[c.member];
    // A wrong keyword or member name would give a value without keys, and the case would pass
    // without building anything. This check stops that.
    ASSERT_TRUE(v.isDict()) << c.file;
    // There are no checks on values here: a variant passes when its items can be built and read
    // without a crash or an exception.
    forEachMutation(v, [&](const fnd::Value& mutated) {
      c.build(mutated);
      ++builds;
    });
  }
  fnd::RunLoop::main().drain();  // song lookups answer
  // The lower bound guards against a fixture or a walk that has shrunk so far that the test would
  // prove little.
  EXPECT_GT(builds, 2000u);
}

// Changes all matching leaves at once while the dictionaries and lists stay in place, then checks
// the defaults field by field.
TEST(FuzzReplies, WholeRepliesOfOneWrongKindGiveDefaults) {
  itemstest::ItemsEnvironment env;
  fnd::Value post = itemstest::fixtureResponse("post_info.json")["post"];
  auto all = [](const fnd::Value& v, const std::function<fnd::Value(const fnd::Value&)>& f) { return mapLeaves(v, f); };
  // Every value null: every field at its default.
  auto nulls = QVRawItem::createWithDict<QVPostItem>(all(post, [](const fnd::Value&) { return fnd::Value::null(); }));
  // The item's own output goes back in as a reply to each builder, so what rawDictionary writes
  // must be readable too.
  buildEverything(fnd::Value(nulls->rawDictionary()));
  EXPECT_FALSE(nulls->caption());
  // Having no author and having an author without an id are both accepted.
  EXPECT_FALSE(nulls->author() && nulls->author()->qvId());
  EXPECT_EQ(nulls->likesCount(), 0);
  EXPECT_FALSE(nulls->favored());
  EXPECT_EQ(nulls->createTime(), 0.0);
  // The audio item exists here although its fields are null; a reply that is not a dictionary
  // gives no audio item, as the last test checks.
  EXPECT_FALSE(nulls->audioItem()->url());
  // Texts as lists: no text field takes a list.
  auto lists = QVRawItem::createWithDict<QVPostItem>(
      all(post, [](const fnd::Value& v) { return v.isString() ? fnd::Value::array({v}) : v; }));
  EXPECT_FALSE(lists->qvId());
  EXPECT_FALSE(lists->caption());
  EXPECT_FALSE(lists->title());
  EXPECT_FALSE(lists->imageUrlL());
  EXPECT_FALSE(lists->audioItem()->url());
  // Only the texts were changed, so the count keeps the fixture's 17.
  EXPECT_EQ(lists->likesCount(), 17);
  // Numbers as dictionaries: every count at 0.
  auto dicts = QVRawItem::createWithDict<QVPostItem>(all(post, [](const fnd::Value& v) {
    return v.isNumber() ? fnd::Value::dict({{"n", v}}) : v;
  }));
  EXPECT_EQ(dicts->likesCount(), 0);
  EXPECT_EQ(dicts->audioItem()->length(), 0);
  EXPECT_FALSE(dicts->favored());
  // Texts were left alone in this variant, so the caption still reads in full.
  EXPECT_EQ(dicts->caption(), "今天的歌 @小鹿 和 #音乐#");
  // Huge numbers everywhere: read without overflow.
  auto huge = QVRawItem::createWithDict<QVPostItem>(all(post, [](const fnd::Value&) { return fnd::Value(1e300); }));
  buildEverything(fnd::Value(huge->rawDictionary()));
  EXPECT_FALSE(huge->caption());
  // Times arrive in milliseconds and are kept in seconds, so 1e300 becomes 1e297. The value stays
  // a floating-point number all the way.
  EXPECT_EQ(huge->createTime(), 1e297);
  // Numbers given as text read by their leading value.
  auto texts = QVRawItem::createWithDict<QVPostItem>(mapLeaves(
      post, [](const fnd::Value& v) { return v.isNumber() && !v.isBool() ? fnd::Value(v.description()) : v; }));
  // Booleans are left out of the change to text, so this variant covers just real numbers. The
  // count "17" reads as 17.
  EXPECT_EQ(texts->likesCount(), 17);
  // This is 1418000420 seconds, read from text that holds the time in milliseconds.
  EXPECT_EQ(texts->createTime(), 1418000000.0 + 7 * 60);
  EXPECT_EQ(texts->audioItem()->length(), 27);
  // Work queued while the items were built is run here, while the environment still exists.
  fnd::RunLoop::main().drain();
}

TEST(FuzzReplies, NonDictionariesGiveBaseItemsOrNothing) {
  itemstest::ItemsEnvironment env;
  // An empty Value and an explicit null are tried separately, next to a text, a number and a list.
  for (const fnd::Value& v : {fnd::Value(), fnd::Value::null(), fnd::Value("text"), fnd::Value(12), json("[1, 2]")}) {
    buildEverything(v);
    // The two ways of building differ: the factories and the kind-choosing builders return null
    // for these values, while createWithDict still returns an item, which the lines below read
    // without a null check.
    EXPECT_EQ(QVPostItemFactory::getInstance()->postItemWithInfo(v), nullptr);
    EXPECT_EQ(QVPersonItemFactory::getInstance()->personItemWithInfo(v), nullptr);
    EXPECT_EQ(QVDiscoveryItem::itemWithDict(v), nullptr);
    EXPECT_EQ(QVImageItem::imageItemWithDict(v), nullptr);
    auto post = QVRawItem::createWithDict<QVPostItem>(v);
    EXPECT_FALSE(post->qvId());
    EXPECT_FALSE(post->audioItem());  // only the base fields
  }
}

}  // namespace
