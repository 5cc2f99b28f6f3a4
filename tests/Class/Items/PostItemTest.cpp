// Post items: a post-info reply, the merge rules, the serialised form, likers,
// captions with mentions, songs and the play URL.
#include <gtest/gtest.h>

#include "Class/Controllers/Discovery/QVPOIItem.h"
#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/MusicService.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Builds posts from JSON text and compares what their accessors, merges and callbacks then give.
// parsePost goes straight through createWithDict, so two calls with the same id yield two objects;
// the tests about a shared live post go through QVPostItemFactory instead. Setting a song id
// starts a lookup in MusicService whose answer arrives on the main run loop, so the loop has to
// run before a song URL or xiamiCannotUse can be seen. An ItemsEnvironment is set up before the
// first item is made, and catalogue songs are added before the loop runs. Download states are
// stored in QVOfflineFileManager under the post id, not on the post.
std::shared_ptr<QVPostItem> parsePost(const fnd::Value& v) { return QVRawItem::createWithDict<QVPostItem>(v); }

TEST(PostItem, PostInfoReplyFillsEveryField) {
  itemstest::ItemsEnvironment env(2);
  auto post = parsePost(itemstest::fixtureResponse("post_info.json")["post"]);
  EXPECT_EQ(post->qvId(), "p52000007");
  EXPECT_EQ(post->qvStatId(), "st_7");
  ASSERT_TRUE(post->author());
  EXPECT_EQ(post->author()->qvId(), "1007");
  EXPECT_EQ(post->createTime(), 1418000000.0 + 7 * 60);
  ASSERT_TRUE(post->imageItem());
  // The reply holds one image address, and the seven URLs differ from each other in the size part
  // alone. A change to one size in the table therefore breaks exactly one of the lines below.
  const std::string base = "http://img.example.com/p/p52000007/";
  EXPECT_EQ(post->imageUrlL(), base + "640x640.jpg?q=80%");
  EXPECT_EQ(post->imageUrlM(), base + "260x260.jpg?q=80%");
  EXPECT_EQ(post->imageUrlA(), base + "210x210.jpg?q=80%");
  EXPECT_EQ(post->imageUrlS(), base + "140x140.jpg?q=80%");
  EXPECT_EQ(post->imageUrlI(), base + "170x170.jpg?q=80%");
  EXPECT_EQ(post->imageUrlK(), base + "100x100.jpg?q=80%");
  EXPECT_EQ(post->imageUrlT(), base + "90x90.jpg?q=80%");
  ASSERT_TRUE(post->audioItem());
  EXPECT_EQ(post->audioItem()->url(), "http://audio.example.com/a/p52000007.mp3");
  EXPECT_EQ(post->audioItem()->length(), 27);
  EXPECT_EQ(post->caption(), "今天的歌 @小鹿 和 #音乐#");
  // captionEx keeps the mention and the tag as tokens, while caption is the readable text from the
  // same reply. The mention is resolved later through the lists of people, as shareableSummary
  // shows below.
  EXPECT_EQ(post->captionEx(), "今天的歌 {@_h:1000} 和 {#:音乐}");
  EXPECT_TRUE(post->favored());
  EXPECT_EQ(post->likesCount(), 17);
  EXPECT_EQ(post->commentsCount(), 0);
  EXPECT_EQ(post->playedCount(), 257);
  EXPECT_EQ(post->viewedCount(), 907);
  EXPECT_EQ(post->distance(), 0);
  EXPECT_EQ(post->giftCount(), 0u);
  ASSERT_TRUE(post->atPersonItems());
  EXPECT_EQ(post->atPersonItems()->size(), 1u);
  ASSERT_TRUE(post->atExternalPersonItems());
  // Outside people are kept in a list of their own, so the one mentioned person above is not
  // counted here.
  EXPECT_EQ((*post->atExternalPersonItems())[0]->personName(), "微博好友7");
  EXPECT_EQ((*post->atExternalPersonItems())[0]->type(), 2);
  ASSERT_TRUE(post->tagItems());
  EXPECT_EQ(post->tagItems()->size(), 5u);  // seven in the reply, five kept
  EXPECT_EQ(post->referTag(), "音乐");
  ASSERT_TRUE(post->poiItem());
  EXPECT_EQ(post->poiItem()->name(), "西湖");
  EXPECT_DOUBLE_EQ(post->poiItem()->latitude(), 30.25);
  EXPECT_TRUE(post->hasFavors());
  ASSERT_TRUE(post->favors());
  EXPECT_EQ(post->favors()->size(), 3u);
  EXPECT_FALSE(post->xiamiSongId());
  EXPECT_EQ(post->title(), "晚安曲 7");
  EXPECT_TRUE(post->tagTopedArray().empty());
  EXPECT_FALSE(post->mute());
  // The summary is made from captionEx: {@_h:1000} becomes "@小鹿" through the mentioned people. The
  // tag token is no mention, so its text stays, but its closing brace drops out.
  EXPECT_EQ(post->shareableSummary(), "今天的歌 @小鹿 和 {#:音乐");
}

// Without an "image" object the three plain keys supply the L, M and S URLs. The other four sizes
// have no such key and stay empty, so callers must be ready for a missing URL even when a large
// one exists.
TEST(PostItem, LegacyImageKeysFillOnlyWhatThePatternDidNot) {
  itemstest::ItemsEnvironment env;
  auto post = parsePost(json(R"({"id": "1", "imageLarge": "L", "imageMid": "M", "imageSmall": "S"})"));
  EXPECT_EQ(post->imageUrlL(), "L");
  EXPECT_EQ(post->imageUrlM(), "M");
  EXPECT_EQ(post->imageUrlS(), "S");
  EXPECT_FALSE(post->imageUrlA());
  EXPECT_FALSE(post->imageUrlI());
  EXPECT_FALSE(post->imageUrlK());
  EXPECT_FALSE(post->imageUrlT());
  ASSERT_TRUE(post->audioItem());  // always present
  EXPECT_FALSE(post->audioItem()->url());
  ASSERT_TRUE(post->poiItem());
  // With neither an audio URL, a length nor a song id the post counts as mute, although
  // audioItem() is not null. Test mute() rather than the pointer to learn whether there is sound.
  EXPECT_TRUE(post->mute());
}

TEST(PostItem, TagsFavorsAndSongIdEdges) {
  itemstest::ItemsEnvironment env;
  // An empty list and a value that is not a list both leave tagItems() without a value, so a
  // reader sees "no tags" in one form.
  EXPECT_FALSE(parsePost(json(R"({"tags": []})"))->tagItems());
  EXPECT_FALSE(parsePost(json(R"({"tags": "music"})"))->tagItems());
  // hasFavors() records that the key was in the reply and favors() holds the content, so a null
  // gives true and nothing. The merge needs this difference to tell "clear the likers" from "not
  // mentioned".
  auto nullFavors = parsePost(json(R"({"favors": null})"));
  EXPECT_TRUE(nullFavors->hasFavors());
  EXPECT_FALSE(nullFavors->favors());
  EXPECT_FALSE(parsePost(json(R"({})"))->hasFavors());
  EXPECT_EQ(parsePost(json(R"({"xiamiSongId": 12345})"))->xiamiSongId(), "12345");
  // The id is read as a number and written back as text: the leading zeros and the letters after
  // the digits go, leaving "12345". The same song thus has one id whether the reply sends a number
  // or a string.
  EXPECT_EQ(parsePost(json(R"({"xiamiSongId": "0012345abc"})"))->xiamiSongId(), "12345");
  EXPECT_FALSE(parsePost(json(R"({"xiamiSongId": null})"))->xiamiSongId());
  EXPECT_FALSE(parsePost(json(R"({"xiamiSongId": [1]})"))->xiamiSongId());
}

TEST(PostItem, EmptyNestedObjectsAndListsReadAsNothing) {
  // Empty objects and lists beside filled ones, at every place a post holds
  // them: a reply the server sends for a post without pings, place or people.
  itemstest::ItemsEnvironment env;
  // Beside the empty objects, atUsers also mixes an empty entry with a filled one, so the parser
  // has to get past the first to reach the second.
  auto post = parsePost(json(R"({"id": "p1", "thirdStats": {}, "author": {}, "image": {}, "poi": {},
                                 "tags": [{}], "favors": [], "atUsers": [{}, {"id": "7"}], "extra": {"a": {}}})"));
  ASSERT_TRUE(post);
  EXPECT_EQ(post->qvId(), "p1");
  EXPECT_FALSE(post->imageUrlL());
  // The list is empty but its key was present, and presence is what this flag reports.
  EXPECT_TRUE(post->hasFavors());
}

// Merging changes the receiver and follows a different rule by field: text, distance and tags
// yield to a filled value, counts and flags are overwritten, and likers depend on whether the
// other item had the key.
TEST(PostItem, MergeFollowsTheFieldRules) {
  itemstest::ItemsEnvironment env;
  // Every field starts with a value that differs from an empty parse, so that "kept" and
  // "overwritten" cannot look alike afterwards.
  auto live = parsePost(json(R"({"id": "1", "caption": "live", "captionEx": "liveEx", "likesCount": 9, "favored": true,
      "distance": 30, "title": "T", "tags": [{"tag": "a"}], "favors": [{"user": {"id": "u1"}}],
      "image": {"urlPattern": "http://h/{w}"}})"));
  // Set by hand to 4, so that the 0 brought in by the merge is visible.
  live->setGiftCount(4);
  // The four kinds of emptiness are mixed on purpose: an empty text, a zero, an empty list and a
  // null, with captionEx, title, author and image left out altogether.
  auto other = parsePost(json(R"({"id": "1", "caption": "", "likesCount": 2, "favored": false, "distance": 0,
      "tags": [], "favors": null})"));
  live->copyValuesFromItem(*other);
  EXPECT_EQ(live->caption(), "live");
  EXPECT_EQ(live->captionEx(), "liveEx");
  // Counts are taken even when they fall, here from 9 to 2, because a later reply may report fewer
  // likes.
  EXPECT_EQ(live->likesCount(), 2);
  EXPECT_FALSE(live->favored());
  EXPECT_EQ(live->giftCount(), 0u);  // a plain parse carries 0
  // A distance of 0 reads as "not given", so the 30 from the earlier reply stays.
  EXPECT_EQ(live->distance(), 30);
  EXPECT_EQ(live->title(), "T");
  ASSERT_TRUE(live->tagItems());
  EXPECT_EQ(live->tagItems()->size(), 1u);
  EXPECT_FALSE(live->favors());     // the other carried "favors": null
  EXPECT_FALSE(live->imageUrlL());  // image URLs are always taken
  EXPECT_TRUE(live->imageItem());   // the image item only when present
  EXPECT_FALSE(live->author());

  // Fills the list that the previous merge cleared, which gives the next merge likers to keep.
  // Without this step the last check could not tell keeping from clearing.
  auto noFavors = parsePost(json(R"({"id": "1", "favors": [{"user": {"id": "u2"}}]})"));
  live->copyValuesFromItem(*noFavors);
  ASSERT_TRUE(live->favors());
  auto without = parsePost(json(R"({"id": "1"})"));
  live->copyValuesFromItem(*without);
  EXPECT_TRUE(live->favors());  // no "favors" key: the likers stay
}

TEST(PostItem, RawDictionaryRoundTrips) {
  itemstest::ItemsEnvironment env(2);
  // The song has to be in the catalogue before the loop answers the lookup that the parse below
  // starts.
  kits::MusicService::shared().addSong({55, "s", "a", "http://music.example.com/55.mp3"});
  auto post = parsePost(json(R"({"id": "p1", "caption": "c", "title": "t", "createTime": 1400000000123,
      "author": {"id": "a1", "name": "au"}, "image": {"urlPattern": "http://h/{k}/{w}x{h}", "k": "key"},
      "audio": {"url": "http://a/1.mp3", "length": 12}, "xiamiSongId": 55, "likesCount": 99})"));
  // Lets the lookup deliver its URL. The dictionary below is expected to hold xiamiSongURL, which
  // exists from this point on.
  fnd::RunLoop::main().drain();
  ASSERT_EQ(post->xiamiSongURL(), "http://music.example.com/55.mp3");
  // The keys are compared as a vector, so their order is part of the serialised form as well as
  // their presence. likesCount is 99 in the reply and absent here.
  fnd::Dictionary raw = post->rawDictionary();
  EXPECT_EQ(raw.keys(), (std::vector<std::string>{"id", "caption", "author", "image", "audio", "createTime",
                                                  "xiamiSongURL", "xiamiSongId", "title"}));
  // The time is written in the scale of the reply, 1400000000123, so that reading the text back
  // through the same parser gives the same createTime().
  EXPECT_DOUBLE_EQ(raw.get("createTime").doubleValue(), 1400000000123.0);

  auto again = QVPostItem::itemWithInfoString(*post->infoString());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->qvId(), "p1");
  EXPECT_EQ(again->caption(), "c");
  EXPECT_EQ(again->title(), "t");
  // Comparing shared pointers compares addresses: the rebuilt post found the existing person for
  // id "a1" instead of making a second one.
  EXPECT_EQ(again->author(), post->author());  // the same live person
  EXPECT_EQ(again->imageUrlL(), post->imageUrlL());
  EXPECT_EQ(again->imageUrlT(), post->imageUrlT());
  EXPECT_EQ(again->audioItem()->url(), "http://a/1.mp3");
  EXPECT_EQ(again->audioItem()->length(), 12);
  EXPECT_EQ(again->createTime(), post->createTime());
  EXPECT_EQ(again->xiamiSongId(), "55");
  EXPECT_EQ(again->likesCount(), 0);  // counts are not written
  // The song URL is not read back: the rebuilt post looks its song up again.
  EXPECT_FALSE(again->xiamiSongURL());
  // The second lookup has to answer before the comparison, because the first dictionary contains
  // the song URL and the rebuilt post gets its own only through this drain.
  fnd::RunLoop::main().drain();
  EXPECT_EQ(fnd::Value(again->rawDictionary()), fnd::Value(raw));

  // With no image object to write, the large URL goes out under "imageLarge", one of the plain
  // keys that the parser also accepts.
  auto noImage = parsePost(json(R"({"id": "p2", "imageLarge": "http://l.jpg"})"));
  EXPECT_EQ(noImage->rawDictionary().get("imageLarge"), fnd::Value("http://l.jpg"));
  // Valid JSON that is not an object and text that does not parse both give a null pointer, so
  // callers have to check the result.
  EXPECT_FALSE(QVPostItem::itemWithInfoString("[1, 2]"));
  EXPECT_FALSE(QVPostItem::itemWithInfoString("{broken"));
}

// Two objects with one id are equal and have equal hashes, which hashed containers depend on.
TEST(PostItem, EqualityAndHashFollowTheId) {
  itemstest::ItemsEnvironment env;
  auto a = parsePost(json(R"({"id": "x"})"));
  auto b = parsePost(json(R"({"id": "x"})"));
  auto c = parsePost(json(R"({"id": "y"})"));
  auto none1 = parsePost(json(R"({})"));
  auto none2 = parsePost(json(R"({})"));
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqual(*c));
  // Two posts without an id are not equal, or all unidentified posts would be taken for the same
  // one. Identity still holds: such a post equals itself.
  EXPECT_FALSE(none1->isEqual(*none2));
  EXPECT_TRUE(none1->isEqual(*none1));
  EXPECT_FALSE(a->isEqual(QVPersonItem()));
}

// The list runs from [a, b] to [b, a] on the append and to [a] on the removal. Liking again moves
// the person instead of adding a second entry, so the size stays 2.
TEST(PostItem, LikersMoveToTheFront) {
  itemstest::ItemsEnvironment env;
  auto post = parsePost(json(R"({"id": "1", "favors": [{"user": {"id": "a"}}, {"user": {"id": "b"}}]})"));
  auto b = (*post->favors())[1]->personItem();
  post->appendFavorRelation(b);
  ASSERT_EQ(post->favors()->size(), 2u);
  EXPECT_EQ((*post->favors())[0]->personItem()->qvId(), "b");
  // The entry at the front is a new relation made on the client, not the one from the reply, and
  // isFake() marks it as such.
  EXPECT_TRUE((*post->favors())[0]->isFake());
  post->removeFavorRelation(b);
  ASSERT_EQ(post->favors()->size(), 1u);
  EXPECT_EQ((*post->favors())[0]->personItem()->qvId(), "a");
  auto stranger = QVRawItem::createWithDict<QVPersonItem>(json(R"({"id": "zz"})"));
  // Removing somebody who is not in the list changes nothing.
  post->removeFavorRelation(stranger);
  EXPECT_EQ(post->favors()->size(), 1u);

  // This reply had no "favors" key, so there is no list yet and the append has to create it.
  auto bare = parsePost(json(R"({"id": "2"})"));
  bare->appendFavorRelation(stranger);
  ASSERT_TRUE(bare->favors());
  EXPECT_EQ(bare->favors()->size(), 1u);
}

TEST(PostItem, CaptionMentionsBecomeNames) {
  itemstest::ItemsEnvironment env;
  auto abc = QVRawItem::createWithDict<QVPersonItem>(json(R"({"id": "7", "name": "abc"})"));
  auto ext = QVRawItem::createWithDict<QVExternalPersonItem>(json(R"({"id": "w1", "name": "微博"})"));
  QVRawItem::List<QVPersonItem> persons = std::vector<std::shared_ptr<QVPersonItem>>{abc};
  QVRawItem::List<QVExternalPersonItem> externals = std::vector<std::shared_ptr<QVExternalPersonItem>>{ext};
  // The first row resolves {@_h:7} to "@abc", while {x} is no mention and keeps its text. In these
  // rows a "}" drops out whether its token was resolved or not, and the last token may lack it.
  // Blank space and line breaks at the start are trimmed, and an empty caption comes back as no
  // value instead of an empty string.
  struct Case {
    std::optional<std::string> in;
    std::optional<std::string> out;
  } cases[] = {
      {"{@_h:7} text {x}", "@abc text {x"},
      {"  \n hi {@_s:w1}!", "hi @微博!"},
      {"{@_t:unknown} ok", "{@_t:unknown ok"},
      {"{@_h:a:7}", "@abc"},  // the id is after the last ":"
      {"tail {@_h:7", "tail @abc"},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QVPostItem::captionWithCaptionExStringAtPersonItemsAtExternalPersonItems(c.in, persons, externals), c.out)
        << c.in.value_or("(null)");
  }
  // A later name of an id wins: an outside person's over a person's, the last
  // of a list over an earlier one.
  auto again = QVRawItem::createWithDict<QVPersonItem>(json(R"({"id": "7", "name": "again"})"));
  auto sameId = QVRawItem::createWithDict<QVExternalPersonItem>(json(R"({"id": "7", "name": "outside"})"));
  // An item without a name does not take part: it stands last in its list with id "7", yet
  // "outside" remains the answer.
  auto nameless = QVRawItem::createWithDict<QVExternalPersonItem>(json(R"({"id": "7"})"));
  QVRawItem::List<QVPersonItem> twice = std::vector<std::shared_ptr<QVPersonItem>>{abc, again};
  QVRawItem::List<QVExternalPersonItem> both = std::vector<std::shared_ptr<QVExternalPersonItem>>{sameId, nameless};
  EXPECT_EQ(QVPostItem::captionWithCaptionExStringAtPersonItemsAtExternalPersonItems("{@_h:7}", twice, std::nullopt),
            "@again");
  EXPECT_EQ(QVPostItem::captionWithCaptionExStringAtPersonItemsAtExternalPersonItems("{@_h:7}", twice, both),
            "@outside");
}

// Both posts have the id "1" and still land in different buckets, because the number after "Post"
// is derived from the author's id. A post without an author goes to bucket 0.
TEST(PostItem, BucketNameFollowsTheAuthor) {
  itemstest::ItemsEnvironment env;
  EXPECT_EQ(parsePost(json(R"({"id": "1", "author": {"id": "1abc"}})"))->decoratorId(), "Post9");
  EXPECT_EQ(parsePost(json(R"({"id": "1"})"))->decoratorId(), "Post0");
}

TEST(PostItem, MuteAndDownloadState) {
  itemstest::ItemsEnvironment env;
  // The audio length is 0 in both posts, so the song id alone decides: "77" makes the post
  // audible, while "0" counts as having no song.
  auto song = parsePost(json(R"({"id": "1", "xiamiSongId": "77", "audio": {"length": 0}})"));
  EXPECT_FALSE(song->mute());
  auto zeroSong = parsePost(json(R"({"id": "1", "xiamiSongId": "0", "audio": {"length": 0}})"));
  EXPECT_TRUE(zeroSong->mute());
  // Nothing has been recorded for this id yet, and 5 is the state reported in that case.
  EXPECT_EQ(song->downloadState(), 5);
  EXPECT_TRUE(song->downloadable());
  itemstest::setSignedInUser("u1");
  // Nothing is set on the post itself. Its answers change because state 3 is now stored under the
  // post id "1", which makes downloaded() true and downloadable() false.
  QVOfflineFileManager::getInstance()->setCachePostStateWithPostId("1", 3);
  EXPECT_TRUE(song->downloaded());
  EXPECT_FALSE(song->downloadable());
}

TEST(PostItem, SongLookupFillsTheSongFieldsOnTheMainLoop) {
  itemstest::ItemsEnvironment env;
  kits::MusicService::shared().addSong({12345, "song", "artist", "http://music.example.com/12345.mp3"});
  auto found = parsePost(json(R"({"id": "1", "xiamiSongId": 12345, "audio": {"url": "http://a/own.mp3"}})"));
  // Song 999 is not in the catalogue, so this lookup ends in xiamiCannotUse() instead of a URL.
  auto missing = parsePost(json(R"({"id": "2", "xiamiSongId": 999, "audio": {"url": "http://a/own2.mp3"}})"));
  // The song is in the catalogue, but the answer is not given inside the parse; callers have to
  // cope with a post whose song URL is still unknown.
  EXPECT_FALSE(found->xiamiSongURL());
  // Waits for both outcomes, since each post has a lookup of its own. The limit makes a lost
  // answer fail the test instead of hanging it.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return found->xiamiSongURL() && missing->xiamiCannotUse(); }, 5));
  EXPECT_EQ(found->xiamiSongURL(), "http://music.example.com/12345.mp3");
  EXPECT_FALSE(missing->xiamiSongURL());

  std::optional<std::string> played;
  // The callback runs before playAudioURL returns, as the check right after it requires: the loop
  // is not run in between.
  found->playAudioURL([&](std::optional<std::string> url) { played = url; });
  EXPECT_EQ(played, "http://music.example.com/12345.mp3");  // known: answered at once
  missing->playAudioURL([&](std::optional<std::string> url) { played = url; });
  EXPECT_EQ(played, "http://a/own2.mp3");  // unusable song: own audio
}

// Covers three routes to a play URL: no song, a song whose URL still has to be looked up, and a
// song overruled by the offline copy.
TEST(PostItem, PlayUrlWaitsForTheLookupThroughTheCallback) {
  itemstest::ItemsEnvironment env;
  auto post = parsePost(json(R"({"id": "1", "audio": {"url": "http://a/own.mp3"}})"));
  std::optional<std::string> played;
  bool answered = false;
  post->playAudioURL([&](std::optional<std::string> url) {
    played = url;
    answered = true;
  });
  EXPECT_TRUE(answered);  // no song: the audio URL at once
  EXPECT_EQ(played, "http://a/own.mp3");

  kits::MusicService::shared().addSong({42, "s", "a", "http://music.example.com/42.mp3"});
  // Puts the song state back to "unknown", so that a later play request has a reason to ask.
  post->setXiamiSongURL(std::nullopt);
  post->setXiamiCannotUse(false);
  // Set the id with a URL already known, so no lookup starts, then forget the URL.
  post->setXiamiSongURL(std::string("tmp"));
  post->setXiamiSongId(std::string("42"));
  post->setXiamiSongURL(std::nullopt);
  // The count is taken after the set-up, so the +1 below belongs to playAudioURL alone.
  int64_t lookups = kits::MusicService::shared().lookupCount();
  answered = false;
  post->playAudioURL([&](std::optional<std::string> url) {
    played = url;
    answered = true;
  });
  // The callback is held until the lookup ends. It refers to locals of this test, so the loop must
  // run before they go out of scope.
  EXPECT_FALSE(answered);
  EXPECT_EQ(kits::MusicService::shared().lookupCount(), lookups + 1);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return answered; }, 5));
  EXPECT_EQ(played, "http://music.example.com/42.mp3");

  // A post whose song the offline cache holds plays its own (cached) audio.
  itemstest::setSignedInUser("me");
  auto offline = parsePost(json(R"({"id": "9", "audio": {"url": "http://a/9.mp3"}})"));
  offline->setXiamiSongURL(std::string("tmp"));
  offline->setXiamiSongId(std::string("42"));
  // Three addresses are now possible: "tmp", the catalogue URL for song 42 and the post's own
  // audio. With state 3 stored for this id the own audio wins, although a song URL is set.
  QVOfflineFileManager::getInstance()->setCachePostStateWithPostId("9", 3);
  offline->playAudioURL([&](std::optional<std::string> url) { played = url; });
  EXPECT_EQ(played, "http://a/9.mp3");
}

}  // namespace

namespace {

TEST(PostItem, FakePostOfAnUpload) {
  itemstest::ItemsEnvironment env;
  // The length is neither rounded nor rounded up: 4.8 gives 6 where both would give 5, and 0 gives
  // 1, so even an empty recording gets a length above zero. 4.6 gives 5.
  struct Case {
    double length;
    int64_t expected;
  } cases[] = {{4.8, 6}, {4.6, 5}, {0, 1}};
  for (const Case& c : cases) {
    WaitingPost row(WaitingPost::entityDescription());
    row.setQvId(fnd::Value("job-1"));
    row.setCaption(fnd::Value("uploading"));
    row.setCreateTime(fnd::Value::date(1500000000));
    // Picture and sound are still local paths here, and the post has to show and play them as they
    // stand.
    row.setImageUrlL(fnd::Value("/tmp/job-1/photo.jpg"));
    row.setSourceAudioPath(fnd::Value("/tmp/job-1/voice.aac"));
    row.setAudioLength(fnd::Value(c.length));
    row.setPoiName(fnd::Value("西湖"));
    row.setPoiLatitude(fnd::Value(30.25));
    row.setPoiLongitude(fnd::Value(120.15));
    row.setTitle(fnd::Value("t"));
    auto post = QVPostItem::itemWithWaitingPost(row);
    EXPECT_TRUE(post->isFake());
    EXPECT_EQ(post->qvId(), "job-1");
    EXPECT_EQ(post->caption(), "uploading");
    EXPECT_EQ(post->createTime(), 1500000000.0);
    EXPECT_EQ(post->imageUrlL(), "/tmp/job-1/photo.jpg");
    EXPECT_EQ(post->title(), "t");
    ASSERT_TRUE(post->audioItem());
    EXPECT_TRUE(post->audioItem()->isFake());
    EXPECT_EQ(post->audioItem()->url(), "/tmp/job-1/voice.aac");  // not uploaded yet
    EXPECT_EQ(post->audioItem()->length(), c.expected) << c.length;
    ASSERT_TRUE(post->poiItem());
    EXPECT_EQ(post->poiItem()->name(), "西湖");
    // The row supplies the large picture alone; the other sizes are not derived from it.
    EXPECT_FALSE(post->imageUrlM());
    EXPECT_FALSE(post->tagItems());
    EXPECT_TRUE(QVPostItemFactory::getInstance()->postItemWrappersDict().empty());  // not shared
    // The source path is still set, so this shows the order of preference: the uploaded address
    // comes before the local file.
    row.setAudioUrl(fnd::Value("http://audio.example.com/up.mp3"));
    EXPECT_EQ(QVPostItem::itemWithWaitingPost(row)->audioItem()->url(), "http://audio.example.com/up.mp3");
  }
}

TEST(PostItem, FilledFromAnOfflineRow) {
  itemstest::ItemsEnvironment env;
  // The person is fetched before the post is filled, so that the test can show the row being
  // attached to an existing author and not to a copy.
  auto author = QVPersonItemFactory::getInstance()->personItemWithPersonId(std::string("a9"));
  CachedPost row(CachedPost::entityDescription());
  row.setQvId(fnd::Value("p9"));
  row.setAuthorId(fnd::Value("a9"));
  row.setAuthorName(fnd::Value("Nine"));
  row.setImageUrlL(fnd::Value("http://l"));
  row.setImageUrlS(fnd::Value("http://s"));
  row.setCaption(fnd::Value(""));
  row.setAudioUrl(fnd::Value("http://a/9.mp3"));
  row.setAudioLength(fnd::Value(33));
  row.setTitle(fnd::Value("nine"));
  // The post starts without an id and takes "p9" from the row. Its caption is there to be kept
  // when the row brings an empty one.
  auto post = QVRawItem::createWithDict<QVPostItem>(itemstest::json(R"({"caption": "kept"})"));
  post->copyValuesFromCachedItem(row);
  EXPECT_EQ(post->qvId(), "p9");
  EXPECT_EQ(post->author(), author);
  // The name arrives through the post's fill but is written to the shared person, so other holders
  // of that person see it too.
  EXPECT_EQ(author->name(), "Nine");
  EXPECT_EQ(post->imageUrlL(), "http://l");
  EXPECT_EQ(post->imageUrlS(), "http://s");
  EXPECT_EQ(post->caption(), "kept");  // an empty caption keeps the old one
  EXPECT_EQ(post->audioItem()->url(), "http://a/9.mp3");
  EXPECT_EQ(post->audioItem()->length(), 33);
  EXPECT_EQ(post->title(), "nine");
}

// A refreshed live post asks for its song once in its life, whether the song
// is found or not; the temporary parse of a refresh asks nothing.
TEST(PostItem, RefreshesOfALivePostLookTheSongUpOnce) {
  struct Case {
    const char* reply;
    bool found;
  };
  // Song 321 is added to the catalogue in the loop below and 654 is not, so both endings of a
  // lookup are covered.
  const Case cases[] = {
      {R"({"id": "p1", "xiamiSongId": 321, "audio": {"url": "http://a/1.mp3"}})", true},
      {R"({"id": "p2", "xiamiSongId": 654, "audio": {"url": "http://a/2.mp3"}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Made anew for each case, so the second does not see the first one's live post.
    itemstest::ItemsEnvironment env;
    kits::MusicService::shared().addSong({321, "s", "a", "http://music.example.com/321.mp3"});
    // Read before the first parse, because the first parse is what should account for the single
    // lookup.
    int64_t before = kits::MusicService::shared().lookupCount();
    auto live = QVPostItemFactory::getInstance()->postItemWithInfo(json(c.reply));
    // The reply is parsed six times in all. Refreshes 0 to 2 arrive while the lookup is still open
    // and 3 and 4 after its answer, and the count may still grow by one only.
    for (int refresh = 0; refresh < 5; ++refresh) {
      EXPECT_EQ(QVPostItemFactory::getInstance()->postItemWithInfo(json(c.reply)), live);
      if (refresh == 2) fnd::RunLoop::main().drain();  // some refreshes come after the answer
    }
    fnd::RunLoop::main().drain();
    EXPECT_EQ(kits::MusicService::shared().lookupCount(), before + 1);
    EXPECT_EQ(live->xiamiSongURL().has_value(), c.found);
    EXPECT_EQ(live->xiamiCannotUse(), !c.found);
  }
}

}  // namespace
