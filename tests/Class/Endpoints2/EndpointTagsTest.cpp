// Tags and channels: one row per model, then the set-of-tags actions, a tag's
// information against the kept special tag, the recommended position carried
// between pages, sub-channels of the wrong shape, the channel menu and the
// block-made models.
#include <gtest/gtest.h>

#include "Class/App/QVAdTimelineItem.h"
#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Channels/QVChannelMenuItem.h"
#include "Class/Controllers/Channels/QVTagOnlineItem.h"
#include "Class/Controllers/Channels/QVTrackManager.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-Common/Items/QVDiscoverySubchannelItem.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Json.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

class Tags : public EndpointFixture {};

std::vector<std::string> tagNamesOf(const QVRawItem::List<QVTagItem>& list) {
  std::vector<std::string> out;
  if (list) {
    for (const auto& t : *list) out.push_back(t->tag().value_or("(null)"));
  }
  return out;
}

TEST_F(Tags, EveryTagAndChannelModelSendsAndReadsWhatItsRowSays) {
  const fnd::Value tag("晨 读&");
  const fnd::Value names = fnd::Value::array({"a", "b c"});
  auto tagsOf = [](const char* keyword) {
    return std::string("{\"") + keyword +
           "\":{\"list\":[{\"tag\":\"甲\"},5,{\"tag\":\"乙\",\"count\":3}],\"hasMore\":true}}";
  };
  auto twoTags = [](WSQVBaseRequestModel& m) {
    EXPECT_EQ(tagNamesOf(as<WSQVTagsRequestModel>(m).tagItems()), (std::vector<std::string>{"甲", "乙"}));
  };
  auto channels = [](WSQVBaseRequestModel& m) {
    const auto& items = as<WSQVChannelsRequestModel>(m).channelItems();
    ASSERT_EQ(items.size(), 2u);
    ASSERT_TRUE(items[0]->tagItem());
    EXPECT_EQ(items[0]->tagItem()->tag(), "频道");
    EXPECT_EQ(items[0]->unreadCount(), 4);
    ASSERT_TRUE(items[0]->postItems());
    EXPECT_EQ(items[0]->postItems()->size(), 1u);
    ASSERT_TRUE(items[0]->gotoPageItem());
    EXPECT_EQ(items[0]->gotoPageItem()->gotoPageType(), 3u);
  };
  auto channelReply = [](const char* keyword) {
    return std::string("{\"") + keyword +
           "\":{\"list\":[{\"tag\":\"频道\",\"postCount\":9,\"unreadCount\":4,\"posts\":[{\"id\":\"p1\"}],"
           "\"gotoPage\":{\"gotoPageName\":3,\"param\":\"x\"}},{}]}}";
  };
  const std::string hotTags = channelReply("tags"), base = channelReply("channels");
  const std::string plainTags = tagsOf("tags"), recommendedTags = tagsOf("recommends");
  const std::string recommends = "{\"recommends\":{\"list\":[{\"tag\":\"r\",\"title\":\"T\"},{\"tag\":\"s\"}]}}";
  // A subscription action: a POST of the tag names, each its own "tag" field.
  auto subscription = [&](const char* model, const char* path) {
    return Row{.model = model,
               .path = path,
               .method = "POST",
               .inputs = {{"tag", names}},
               .form = {"tag", "tag"},
               .required = {"tag"}};
  };
  std::vector<Row> rows = {
      {.model = "WSQVTagsRequestModel",
       .path = "",
       .query = {"count"},
       .response = plainTags.c_str(),
       .check = twoTags},
      {.model = "WSQVTagsRecommendRequestModel",
       .path = "v2/tag/recommend",
       .query = {"count"},
       .response = recommendedTags.c_str(),
       .check = twoTags},
      {.model = "WSQVSearchTagsRequestModel",
       .path = "v2/search/tag",
       .inputs = {{"keyword", tag}},
       .query = {"count", "keyword"},
       .required = {"keyword"},
       .login = Login::Free,
       .response = "{\"tags\":{\"list\":[{\"tag\":\"甲\"}]},\"totalHits\":77}",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVSearchTagsRequestModel>(m).totalCount(), 77); }},
      {.model = "WSQVSuggestTagsRequestModel",
       .path = "v2/search/tag/suggest",
       .inputs = {{"keyword", tag}},
       .query = {"count", "keyword"},
       .required = {"keyword"},
       .login = Login::Free,
       .response = "{\"tags\":{\"list\":[]}}"},
      {.model = "WSQVTagListRequestModel",
       .path = "",
       .query = {"count"},
       .response = plainTags.c_str(),
       .check = twoTags},
      {.model = "WSQVRecommendGeneralTagListRequestModel",
       .path = "v2/tag/recommend/general/find",
       .query = {"count"},
       .login = Login::Free,
       .response =
           "{\"recommends\":{\"list\":[{\"tag\":\"甲\",\"postCount\":8,\"subscribedCount\":null}]},\"index\":40}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& r = as<WSQVRecommendGeneralTagListRequestModel>(m);
             EXPECT_EQ(r.index(), 40);
             ASSERT_EQ(r.tagItems()->size(), 1u);
             EXPECT_EQ((*r.tagItems())[0]->count(), 8);
             EXPECT_EQ((*r.tagItems())[0]->subscribeCount(), 0);
           }},
      {.model = "WSQVSubscribedTagListRequestModel",
       .path = "v2/tag/subscribe/new",
       .query = {"count"},
       .response =
           "{\"subscribeTags\":{\"list\":[{\"tag\":\"甲\",\"unreadCount\":null},{\"tag\":\"乙\",\"unreadCount\":6}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& list = *as<WSQVSubscribedTagListRequestModel>(m).tagItems();
             ASSERT_EQ(list.size(), 2u);
             EXPECT_EQ(list[0]->unreadCount(), 0);
             EXPECT_EQ(list[1]->unreadCount(), 6);
           }},
      {.model = "WSQVChannelsRequestModel", .path = "", .response = base.c_str(), .check = channels},
      {.model = "WSQVHotTagsRequestModel",
       .path = "v2/tag/hot1",
       .login = Login::Free,
       .shows = false,
       .response = hotTags.c_str(),
       .check = channels},
      {.model = "WSQVTagHotRecommendTagRequestModel",
       .path = "v2/tag/hot/recommendTag",
       .login = Login::Free,
       .shows = false,
       .response = hotTags.c_str(),
       .check = channels},
      {.model = "WSQVTagInfoRequestModel",
       .path = "v2/tag/info",
       .inputs = {{"tag", tag}},
       .query = {"tag"},
       .required = {"tag"},
       .login = Login::Free,
       .response = "{\"subscribed\":true,\"postCount\":12}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto item = as<WSQVTagInfoRequestModel>(m).tagItem();
             ASSERT_TRUE(item);
             EXPECT_EQ(item->tag(), "晨 读&");
             EXPECT_TRUE(item->subscribed());
             EXPECT_EQ(item->count(), 12);
           }},
      {.model = "WSQVTagSubscribeCountRequestModel",
       .path = "v2/tag/subscribeCount",
       .inputs = {{"tag", tag}},
       .query = {"tag"},
       .required = {"tag"},
       .login = Login::Free,
       .response = "{\"subscribeCount\":\"31\"}",
       .check =
           [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVTagSubscribeCountRequestModel>(m).subscribeCount(), 31); }},
      subscription("WSQVTagSubscribeRequestModel", "v1/tag/subscribe"),
      subscription("WSQVTagSubscribeEnhanceRequestModel", "v1/tag/subscribe/enhance"),
      subscription("WSQVTagSubscribeBaseRequestModel", ""),
      subscription("WSQVTagUnsubscribeRequestModel", "v1/tag/unsubscribe"),
      subscription("WSQVTagSubscribeTopRequestModel", "v1/tag/subscribe/top"),
      subscription("WSQVTagSubscribeUntopRequestModel", "v1/tag/subscribe/untop"),
      {.model = "WSQVTagHotListRequestModel",
       .path = "v2/channel/hotlist",
       .inputs = {{"tag", tag}},
       .query = {"tag"},
       .required = {"tag"},
       .login = Login::Free,
       .response =
           "{\"posts\":{\"list\":[{\"id\":\"p1\"},{\"id\":\"p2\"}],\"hasMore\":true,\"nextCursorId\":\"c\"},\"image\":"
           "\"http://i/h.jpg\"}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& hot = as<WSQVTagHotListRequestModel>(m);
             ASSERT_EQ(hot.postItems().size(), 2u);
             EXPECT_EQ(hot.postItems()[1]->qvId(), "p2");
             EXPECT_EQ(hot.imageUrl(), "http://i/h.jpg");
           }},
      {.model = "QVTagOnlineListRequestModel",
       .path = "v2/channelol/list",
       .inputs = {{"tag", tag}},
       .query = {"channelname", "count", "tag"},
       .required = {"tag"},
       .response = "{\"online\":{\"list\":[{\"user\":{\"id\":\"o1\"},\"post\":{\"id\":\"p\"}},\"x\",{}]},\"online_"
                   "count\":\"5\"}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& online = as<QVTagOnlineListRequestModel>(m);
             ASSERT_EQ(online.tagOnlineItems().size(), 2u) << "entries that are no dictionary are skipped";
             ASSERT_TRUE(online.tagOnlineItems()[0]->userItem());
             EXPECT_EQ(online.tagOnlineItems()[0]->userItem()->qvId(), "o1");
             EXPECT_EQ(online.onlineCount(), 5u);
           }},
      {.model = "WSQVChannelBeatRequestModel",
       .path = "v2/channelol/beat",
       .method = "POST",
       .inputs = {{"channelname", tag}},
       .form = {"channelname"},
       .required = {"channelname"},
       .login = Login::Free,
       .shows = false},
      {.model = "WSQVEditorApplyRequestModel",
       .path = "v2/editor/apply",
       .method = "POST",
       .inputs = {{"tag", tag}},
       .form = {"tag"},
       .required = {"tag"},
       .shows = false},
      {.model = "WSQVEditorInfoRequestModel",
       .path = "v2/editor/info_v2",
       .shows = false,
       .response = "{\"tags\":{\"list\":[{\"name\":\"甲\"},{\"id\":1},{\"name\":\"乙\"}]}}",
       .check =
           [](WSQVBaseRequestModel&) {
             auto account = WSQVAccountItem::getInstance();
             EXPECT_EQ(account->editorTags(), fnd::Value::array({"甲", "乙"}));
             ASSERT_TRUE(account->editorInfoArray().isArray());
             EXPECT_EQ(account->editorInfoArray().arrayPtr()->size(), 3u);
           }},
      {.model = "WSQVRecommendTagRegisterRequestModel",
       .path = "v2/tag/recommend/register",
       .response = recommends.c_str(),
       .check =
           [](WSQVBaseRequestModel& m) {
             auto group = as<WSQVRecommendTagRegisterRequestModel>(m).personsGroupItem();
             ASSERT_TRUE(group);
             EXPECT_EQ(group->groupItems().size(), 2u);
           }},
      {.model = "WSQVRecommendGeneralBannersRequestModel",
       .path = "v2/tag/recommend/general/banners",
       .login = Login::Free,
       .response = "{\"banners\":{\"list\":[{\"id\":\"b1\"},{\"id\":\"b2\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             EXPECT_EQ(as<WSQVRecommendGeneralBannersRequestModel>(m).bannerItems().size(), 2u);
           }},
      {.model = "WSQVMenuDiscoveryRequestModel",
       .path = "v2/channel/top2",
       .login = Login::Free,
       .response = "{\"channels\":{\"list\":[{\"name\":\"组\",\"channels\":[{\"channel\":{\"name\":\"c1\"}}]}]}}",
       .check =
           [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVMenuDiscoveryRequestModel>(m).menuItems().size(), 1u); }},
      {.model = "WSQVSubchannelRequestModel",
       .path = "v2/channel",
       .inputs = {{"channel", fnd::Value("ch1")}},
       .query = {"channel"},
       .required = {"channel"},
       .response = "{\"channel\":{\"name\":\"主\"},\"subChannels\":{\"list\":[{\"name\":\"子\"},{}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& sub = as<WSQVSubchannelRequestModel>(m);
             ASSERT_TRUE(sub.menuItem());
             EXPECT_EQ(sub.menuItem()->name(), "主");
             ASSERT_TRUE(sub.subChannels());
             EXPECT_EQ(sub.subChannels()->size(), 2u);
           }},
      {.model = "WSQVTagUserPostTopRequestModel",
       .path = "v2/tag/user/post/top",
       .method = "POST",
       .inputs = {{"tag", tag}, {"post", fnd::Value("p1")}},
       .form = {"tag", "post"},
       .required = {"tag", "post"}},
      {.model = "WSQVTagUserPostUnTopRequestModel",
       .path = "v2/tag/user/post/untop",
       .method = "POST",
       .inputs = {{"tag", tag}, {"post", fnd::Value("p1")}},
       .form = {"tag", "post"},
       .required = {"tag", "post"}},
      {.model = "WSQVPostHotRequestModel",
       .path = "v2/tag/user/post/hot",
       .method = "POST",
       .inputs = {{"tag", tag}, {"post", fnd::Value("p1")}, {"summary", fnd::Value("好")}},
       .form = {"tag", "post", "summary"},
       .required = {"tag", "post"}},
      {.model = "WSQVPostUnHotRequestModel",
       .path = "v2/tag/user/post/unhot",
       .method = "POST",
       .inputs = {{"tag", tag}, {"post", fnd::Value("p1")}},
       .form = {"tag", "post"},
       .required = {"tag", "post"}},
      {.model = "WSQVPostBlockRequestModel",
       .path = "v2/tag/user/post/block",
       .method = "POST",
       .inputs = {{"tag", tag}, {"post", fnd::Value("p1")}},
       .form = {"tag", "post"},
       .required = {"tag", "post"}},
      {.model = "WSQVAdTimelineRequestModel",
       .path = "v2/ad/timeline",
       .query = {"count"},
       .shows = false,
       .response =
           "{\"timelineAds\":{\"list\":[{\"id\":\"ad1\",\"url\":\"http://i/a.jpg\",\"link\":\"http://l\",\"tag\":\"t\","
           "\"gotoPage\":{\"gotoPageName\":2}},{}]},\"timelineShowClose\":true}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& ads = as<WSQVAdTimelineRequestModel>(m);
             ASSERT_EQ(ads.timelineAds().size(), 2u);
             EXPECT_EQ(ads.timelineAds()[0]->imageUrl(), "http://i/a.jpg");
             EXPECT_EQ(ads.timelineAds()[0]->link(), "http://l");
             EXPECT_EQ(ads.timelineAds()[0]->tag(), "t");
             ASSERT_TRUE(ads.timelineAds()[0]->gotoPageItem());
             EXPECT_TRUE(ads.timelineShowClose());
             EXPECT_FALSE(ads.listKeyword()) << "the tag list is not read";
           }},
      {.model = "WSQVAdTimelineCloseRequestModel",
       .path = "v2/ad/timeline/close",
       .method = "POST",
       .inputs = {{"id", fnd::Value("ad1")}},
       .form = {"id"},
       .shows = false},
  };
  runRows(rows);
}

TEST_F(Tags, TheSubscribeFamilySendsOneTagFieldPerNameInOrder) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  for (const char* name :
       {"WSQVTagSubscribeRequestModel", "WSQVTagSubscribeEnhanceRequestModel", "WSQVTagUnsubscribeRequestModel",
        "WSQVTagSubscribeTopRequestModel", "WSQVTagSubscribeUntopRequestModel"}) {
    SCOPED_TRACE(name);
    auto m = makeModel(name);
    ASSERT_TRUE(m->setInputValue("tag", fnd::Value::array({"三", "一 &", "二"})));
    int successes = caller_->successes;
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(caller_->successes, successes + 1);
    Pairs tags;
    for (const auto& pair : lastSent().form) {
      if (pair.first == "tag") tags.push_back(pair);
    }
    EXPECT_EQ(tags, (Pairs{{"tag", "三"}, {"tag", "一 &"}, {"tag", "二"}}));
    size_t before = requests().size();
    auto empty = makeModel(name);
    empty->setInputValue("tag", fnd::Value::array({}));
    size_t failures = caller_->failures.size();
    ASSERT_TRUE(loadAndWait(empty));
    ASSERT_EQ(caller_->failures.size(), failures + 1);
    EXPECT_EQ(caller_->lastCode(), 802);
    EXPECT_EQ(requests().size(), before);
  }
}

TEST_F(Tags, TagInformationMergesIntoTheSpecialTagAndSetsTheCheckInFlag) {
  auto factory = QVTagItemFactory::getInstance();
  factory->addSpecialTagItems(fnd::Value::array({fnd::Value::dict({{"tag", "特"}, {"count", 1}})}));
  auto special = factory->tagItemWithTag(std::string("特"));
  auto shown = QVPersonItemFactory::getInstance()->personItemWithInfo(fnd::parseJson(R"({"id": "ed1", "name": "E"})"));

  reply(
      apitest::envelope("{\"stag\":{\"tag\":\"特\",\"count\":2},\"isTrack\":true,\"subscribed\":true,\"top\":true,"
                        "\"postCount\":7,\"subscribeCount\":8,\"online_count\":9,"
                        "\"editor\":[{\"id\":\"ed1\"},3,{\"id\":\"ed2\",\"name\":\"F\"}]}"));
  auto m = std::make_shared<WSQVTagInfoRequestModel>();
  m->setTag("别的");
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(m->tagItem(), special) << "the reply's special tag is the kept item";
  EXPECT_TRUE(QVTrackManager::getInstance()->isTrack());
  EXPECT_TRUE(special->subscribed());
  EXPECT_TRUE(special->top());
  EXPECT_EQ(special->count(), 7);
  EXPECT_EQ(special->subscribeCount(), 8);
  EXPECT_EQ(special->onlineCount(), 9);
  ASSERT_TRUE(special->editorPersonItems());
  ASSERT_EQ(special->editorPersonItems()->size(), 2u);
  EXPECT_EQ((*special->editorPersonItems())[0], shown) << "the person already shown";

  // Without "stag" the model's own tag; missing values reset; no editors keep the old ones.
  reply(apitest::envelope("{\"editor\":[]}"));
  m->setTag("特");
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(m->tagItem(), special);
  EXPECT_FALSE(QVTrackManager::getInstance()->isTrack());
  EXPECT_FALSE(special->subscribed());
  EXPECT_EQ(special->count(), 0);
  EXPECT_EQ(special->editorPersonItems()->size(), 2u);

  reply(apitest::envelope("\"no\""));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->lastCode(), 805);
}

TEST_F(Tags, TheRecommendedIndexIsCarriedToTheNextPageOnly) {
  auto m = std::make_shared<WSQVRecommendGeneralTagListRequestModel>();
  reply(apitest::envelope("{\"recommends\":{\"list\":[],\"hasMore\":true,\"nextCursorId\":\"c1\"}}"));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(countOf(lastSent().query, "index"), 0u);
  ASSERT_TRUE(loadAndWait(m, true));
  EXPECT_EQ(countOf(lastSent().query, "index"), 0u) << "index 0 is not sent";
  reply(apitest::envelope("{\"recommends\":{\"list\":[],\"hasMore\":true,\"nextCursorId\":\"c2\"},\"index\":40}"));
  ASSERT_TRUE(loadAndWait(m, true));
  EXPECT_EQ(m->index(), 40);
  ASSERT_TRUE(loadAndWait(m, true));
  EXPECT_EQ(valueOf(lastSent().query, "index"), "40");
  EXPECT_EQ(valueOf(lastSent().query, "cursor"), "c2");
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(countOf(lastSent().query, "index"), 0u) << "page one never carries it";
}

TEST_F(Tags, TagEntriesTakeTheirPictureAndPostWhenTheyHaveThem) {
  home_.signIn("u1");
  reply(
      apitest::envelope("{\"tags\":{\"list\":[{\"tag\":\"甲\",\"image\":{\"urlPattern\":\"http://i/{w}.jpg\"},"
                        "\"post\":{\"id\":\"p9\"}},{\"tag\":\"乙\"},7]}}"));
  auto m = std::make_shared<WSQVTagListRequestModel>();
  ASSERT_TRUE(loadAndWait(m));
  const auto& list = *m->tagItems();
  ASSERT_EQ(list.size(), 2u);
  ASSERT_TRUE(list[0]->imageItem());
  EXPECT_EQ(list[0]->imageUrlRecommend(), list[0]->imageItem()->imageUrlWithSide(56));
  ASSERT_TRUE(list[0]->postItem());
  EXPECT_EQ(list[0]->postItem()->qvId(), "p9");
  EXPECT_FALSE(list[1]->imageItem());
  EXPECT_FALSE(list[1]->postItem());

  // A tag search sends its keyword as set and drops the last items when it starts again.
  auto search = std::make_shared<WSQVSearchTagsRequestModel>();
  search->setKeyword(" 雨 ");
  reply(apitest::envelope("{\"tags\":{\"list\":[{\"tag\":\"雨\"}]}}"));
  ASSERT_TRUE(loadAndWait(search));
  EXPECT_EQ(valueOf(lastSent().query, "keyword"), " 雨 ");
  EXPECT_EQ(tagNamesOf(search->tagItems()), std::vector<std::string>{"雨"});
  EXPECT_EQ(search->totalCount(), 0);
  reply(apitest::envelope("{}", 500, "busy"));
  ASSERT_TRUE(loadAndWait(search));
  EXPECT_FALSE(search->tagItems());
}

TEST_F(Tags, SubChannelsOfTheWrongShapeFailAfterTheMenuItemIsSet) {
  home_.signIn("u1");
  reply(apitest::envelope("{\"channel\":{\"name\":\"主\"},\"subChannels\":[{\"name\":\"子\"}]}"));
  auto m = std::make_shared<WSQVSubchannelRequestModel>();
  m->setChannelId("c1");
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->lastCode(), 805);
  ASSERT_TRUE(m->menuItem());
  EXPECT_EQ(m->menuItem()->name(), "主");
  EXPECT_FALSE(m->subChannels());

  reply(apitest::envelope("{\"channel\":{},\"subChannels\":{\"list\":{}}}"));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->successes, 1);
  EXPECT_FALSE(m->subChannels()) << "no list array";
}

TEST_F(Tags, TheChannelMenuGroupsChannelsWithTheirSubChannelsAndTags) {
  reply(
      apitest::envelope("{\"channels\":{\"list\":[{\"name\":\"音乐\",\"channels\":[{\"channel\":{\"name\":\"c1\","
                        "\"icon\":\"http://i/1\"},"
                        "\"subChannels\":[{\"name\":\"s1\"},{\"name\":\"s2\"}]},{\"channel\":{\"name\":\"c2\"}}]},"
                        "{\"name\":\"话题\",\"tags\":[\"甲\",\"乙\"]},{\"name\":null,\"tags\":[]},\"x\"],\"hasMore\":"
                        "true,\"nextCursorId\":\"n\"}}"));
  auto m = std::make_shared<WSQVMenuDiscoveryRequestModel>();
  ASSERT_TRUE(loadAndWait(m));
  const fnd::Array& menu = m->menuItems();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0]["name"], fnd::Value("音乐"));
  EXPECT_FALSE(menu[0].dictPtr()->contains("tags"));
  const fnd::Array& channels = *menu[0]["channels"].arrayPtr();
  ASSERT_EQ(channels.size(), 2u);
  auto c1 = channels[0].objectAs<QVChannelMenuItem>();
  ASSERT_TRUE(c1);
  EXPECT_EQ(c1->icon(), "http://i/1");
  ASSERT_EQ(c1->subChannels().size(), 2u);
  EXPECT_EQ(c1->subChannels()[1]->name(), "s2");
  EXPECT_TRUE(channels[1].objectAs<QVChannelMenuItem>()->subChannels().empty());
  EXPECT_FALSE(menu[1].dictPtr()->contains("channels"));
  ASSERT_EQ(menu[1]["tags"].arrayPtr()->size(), 2u);
  EXPECT_EQ(menu[1]["tags"].arrayPtr()->at(1).objectAs<QVTagItem>()->tag(), "乙");
  EXPECT_FALSE(menu[2].dictPtr()->contains("name")) << "a group without a name keeps no name";

  ASSERT_TRUE(loadAndWait(m, true));
  EXPECT_EQ(m->menuItems().size(), 6u) << "a next page adds its groups";
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(m->menuItems().size(), 3u) << "page one starts anew";

  // The stored menu answers a cache-first load without asking again.
  size_t before = requests().size();
  m->loadLocalData();
  ASSERT_TRUE(waitForReports(*caller_, caller_->reports() + 1));
  EXPECT_EQ(requests().size(), before);
  EXPECT_EQ(m->menuItems().size(), 3u);
}

TEST_F(Tags, BlockMadeModelsTakeTheirPathFromTheBlockInitialiser) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  int ok = 0, failed = 0;
  auto update = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVUpdateTagRequestModel>([&] { ++ok; },
                                                                                                    [&] { ++failed; });
  update->load();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ok + failed > 0; }, 60));
  EXPECT_EQ(ok, 1);
  Sent sent = lastSent();
  EXPECT_EQ(sent.path, "/api/v1/post/tag/update");
  EXPECT_EQ(ownKeys(sent.form), std::vector<std::string>{}) << "nothing set: the base's fields only";

  update->setPost("p1");
  update->setAddedTag(std::vector<std::string>{"a", "b"});
  update->setDeletedTag(std::vector<std::string>{"c"});
  update->load();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ok == 2; }, 60));
  EXPECT_EQ(ownKeys(lastSent().form), (std::vector<std::string>{"post", "addedTag", "addedTag", "deletedTag"}));

  // Made without blocks it has no path and never asks the API's root.
  size_t before = requests().size();
  auto bare = std::make_shared<WSQVUpdateTagRequestModel>();
  EXPECT_EQ(bare->modelName(), "");
  ASSERT_TRUE(loadAndWait(bare));
  EXPECT_EQ(caller_->lastCode(), 802);
  EXPECT_EQ(requests().size(), before);

  auto editor = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVEditorInfoRequestModel>([&] { ++ok; },
                                                                                                     [&] { ++failed; });
  EXPECT_EQ(editor->modelName(), "v2/editor/info");
  EXPECT_FALSE(editor->displayErrorInfo());
  EXPECT_EQ(std::make_shared<WSQVEditorInfoRequestModel>()->modelName(), "v2/editor/info_v2");
}

}  // namespace
