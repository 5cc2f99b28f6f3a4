// Server constants, place settings and store products.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPOIConstantsItem.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Reads JSON replies into server constants, place settings and store products, and checks how
// missing, mistyped and out-of-range values are replaced. constants() makes a new QVConstantItem
// on each call. Reading one reaches beyond the item: a usable client_read_timeout also becomes the
// default timeout of NQHTTPRequest, which is shared by the process, so tests that look at it first
// set it to a known 10. A store product has a stand-by price text until a StoreProduct is
// attached, and from then on formats that product's price.
std::shared_ptr<QVConstantItem> constants(const fnd::Value& v) { return QVRawItem::createWithDict<QVConstantItem>(v); }

TEST(ConstantItem, ConstantsReplyFillsEveryField) {
  itemstest::ItemsEnvironment env;
  // Starts from a value other than the reply's 30, so that the later check proves the parse wrote
  // it.
  NQHTTPRequest::setDefaultTimeOutSeconds(10);
  auto c = constants(itemstest::fixtureResponse("constants.json"));
  EXPECT_EQ(c->recallAppVersion(), "^4\\.1\\.[0-2]\\.0$");
  EXPECT_EQ(c->recallUpdateContent(), "请更新");
  EXPECT_EQ(c->leastAppVersion(), "4.0.0");
  EXPECT_EQ(c->latestAppVersion(), "5.2.0");
  EXPECT_EQ(c->updateContent(), "新版本");
  EXPECT_EQ(c->appStoreUrlString(), "http://www.example.com/app");
  // The same address is available as text and as a parsed URL, and both have to agree.
  EXPECT_EQ(c->appStoreURL(), "http://www.example.com/app");
  EXPECT_TRUE(c->sinaSyncOnRegister());
  EXPECT_TRUE(c->qqSyncOnRegister());
  EXPECT_FALSE(c->sinaSyncOnBind());
  EXPECT_FALSE(c->qqSyncOnBind());
  EXPECT_TRUE(c->sinaFollowOnRegister());
  EXPECT_TRUE(c->qqFollowOnRegister());
  EXPECT_FALSE(c->sinaFollowOnBind());
  EXPECT_TRUE(c->qqFollowOnBind());
  EXPECT_TRUE(c->skipQQBindOnRegister());
  EXPECT_FALSE(c->skipSinaBindOnRegister());
  EXPECT_TRUE(c->skipMobileSinaBindOnRegister());
  EXPECT_TRUE(c->sinaRegInviteFriends());
  EXPECT_FALSE(c->forbiddenQQRegister());
  EXPECT_FALSE(c->forbiddenMobileRegister());  // present with a null
  EXPECT_EQ(c->mobileVerifyCodeLimit(), 60);
  EXPECT_EQ(c->uploadGatherLog(), 8);
  EXPECT_FALSE(c->audioFilterForbidden());
  EXPECT_EQ(c->searchDefaultHint(), "搜索用户或频道");
  EXPECT_FLOAT_EQ(c->timeoutBandwidth(), 20000);
  EXPECT_EQ(c->clientReadTimeout(), 30);
  EXPECT_EQ(NQHTTPRequest::defaultTimeOutSeconds(), 30);
  // The reply gives a negative count, which is not usable as a limit, so the default of 20
  // applies.
  EXPECT_EQ(c->postMaxAtCount(), 20);  // -3
  EXPECT_EQ(c->tabIndex(), 1);
  EXPECT_TRUE(c->notShowMobileBindQQRegister());  // "2"
  EXPECT_FALSE(c->notShowMobileBindWeiboRegister());
  EXPECT_TRUE(c->not_show_sina_on_mobile_reg());
  EXPECT_EQ(c->hot_rank_img(), "http://img.example.com/hot.png");
  EXPECT_TRUE(c->ios_cache_offline());
  EXPECT_TRUE(c->xm());
  EXPECT_EQ(c->xm_forbidden(), "音乐服务暂不可用");
}

// A null reply, an empty object and unusable numbers must end in the same defaults.
TEST(ConstantItem, DefaultsWhenNothingIsGiven) {
  itemstest::ItemsEnvironment env;
  // In the third input the keys are present but out of range: a bandwidth of 0 becomes 5000 and a
  // log level of -1 becomes 5, just as if they had been left out.
  for (const fnd::Value& v : {fnd::Value(), json("{}"), json(R"({"timeout_bandwidth": 0, "upload_gather_log": -1})")}) {
    auto c = constants(v);
    EXPECT_EQ(c->uploadGatherLog(), 5);
    EXPECT_FLOAT_EQ(c->timeoutBandwidth(), 5000);
    EXPECT_EQ(c->postMaxAtCount(), 20);
    EXPECT_EQ(c->clientReadTimeout(), QVConstantItem::kDefaultClientReadTimeout);
    EXPECT_EQ(c->appStoreUrlString(), QVConstantItem::kDefaultAppStoreUrl);
    // Without a pattern no version is recalled, so a missing constant cannot lock users out.
    EXPECT_FALSE(c->recallAppVersionMatches("4.1.0.0"));
  }
}

TEST(ConstantItem, ClientReadTimeoutSetsTheHttpDefault) {
  itemstest::ItemsEnvironment env;
  NQHTTPRequest::setDefaultTimeOutSeconds(10);
  auto first = constants(json(R"({"client_read_timeout": 30})"));
  EXPECT_EQ(NQHTTPRequest::defaultTimeOutSeconds(), 30);
  // Back to 10, otherwise the 30 left by the first item would satisfy the next check by itself.
  NQHTTPRequest::setDefaultTimeOutSeconds(10);
  auto second = constants(json(R"({"client_read_timeout": 30})"));  // a new item starts from nothing
  EXPECT_EQ(NQHTTPRequest::defaultTimeOutSeconds(), 30);
  NQHTTPRequest::setDefaultTimeOutSeconds(10);
  second->setClientReadTimeout(30);  // unchanged: not set again
  EXPECT_EQ(NQHTTPRequest::defaultTimeOutSeconds(), 10);
  // A negative timeout gives the item its own default value, while the shared HTTP timeout is
  // still 10 afterwards.
  second->setClientReadTimeout(-4);
  EXPECT_EQ(NQHTTPRequest::defaultTimeOutSeconds(), 10);
  EXPECT_EQ(second->clientReadTimeout(), QVConstantItem::kDefaultClientReadTimeout);
}

// The pattern comes from the server, so it has to be handled as input that may be malformed or
// very slow to match.
TEST(ConstantItem, RecallPatternMatchesWholeVersionsWithinLimits) {
  itemstest::ItemsEnvironment env;
  auto c = constants(itemstest::fixtureResponse("constants.json"));
  EXPECT_TRUE(c->recallAppVersionMatches("4.1.2.0"));
  EXPECT_FALSE(c->recallAppVersionMatches("4.1.3.0"));
  EXPECT_FALSE(c->recallAppVersionMatches("x4.1.2.0"));
  c->setRecallAppVersion(std::string("4\\.1.*"));
  EXPECT_TRUE(c->recallAppVersionMatches("4.1.9.0"));  // the whole text must match
  EXPECT_FALSE(c->recallAppVersionMatches("14.1.9.0"));
  // A pattern that does not compile counts as "no match" and raises nothing.
  c->setRecallAppVersion(std::string("(unclosed"));
  EXPECT_FALSE(c->recallAppVersionMatches("4.1.0.0"));
  // Catastrophic backtracking gives up instead of hanging.
  c->setRecallAppVersion(std::string("(a+)+$"));
  // Forty letters can be split between the nested repeats in a huge number of ways, and the final
  // "!" makes each of them fail.
  EXPECT_FALSE(c->recallAppVersionMatches(std::string(40, 'a') + "!"));
}

TEST(POIConstantsItem, Fields) {
  itemstest::ItemsEnvironment env;
  auto poi = QVRawItem::createWithDict<QVPOIConstantsItem>(itemstest::fixtureResponse("poi_constants.json"));
  EXPECT_EQ(poi->icon(), "http://img.example.com/poi.png");
  EXPECT_EQ(poi->searchAPIs().count(), 2u);
  EXPECT_EQ(poi->createAPI(), "http://poi.example.com/create");
  EXPECT_EQ(poi->convertAPI(), "http://poi.example.com/convert");
  EXPECT_TRUE(poi->domestic());
  // "search" should hold a collection; a plain string is dropped and leaves a nil value, so
  // callers see the same as for no search settings.
  auto wrong = QVRawItem::createWithDict<QVPOIConstantsItem>(json(R"({"search": "http://x"})"));
  EXPECT_TRUE(wrong->searchAPIs().isNil());
}

TEST(StoreProductItem, FieldsAndPriceText) {
  itemstest::ItemsEnvironment env;
  fnd::Value list = itemstest::fixtureResponse("store_items.json")["items"]["list"];
  auto product = QVRawItem::createWithDict<QVStoreProductItem>(list[1]);
  EXPECT_EQ(product->productId(), "com.example.ruxi.coin30");
  EXPECT_EQ(product->ruxiDescription(), "300 Ru币");
  // Both amounts are a hundred times the displayed figures: 30000 beside "300" in the description,
  // and 3000 beside the store price of 30 below.
  EXPECT_EQ(product->ruxiMoney(), 30000);
  EXPECT_EQ(product->realMoney(), 3000);
  // No store product is attached yet, so there is no price to format and a fixed button text
  // stands in.
  EXPECT_EQ(product->localizedPriceString(), "购买");
  auto store = std::make_shared<svc::StoreProduct>();
  store->price = 30;
  store->priceLocale = "en_US@currency=CNY";  // symbol "CN¥"
  product->setProduct(store);
  // The Latin letters are removed from the currency symbol, so "CN¥" becomes "¥" and "HK$" becomes
  // "$". Two dollar currencies therefore look alike in this text.
  EXPECT_EQ(product->localizedPriceString(), "¥30.00");
  EXPECT_EQ(QVStoreProductItem::priceStringWithLocale(6, "en_US@currency=USD"), "$6.00");
  EXPECT_EQ(QVStoreProductItem::priceStringWithLocale(6, "en_US@currency=HKD"), "$6.00");  // "HK$"
  // A symbol of letters only stays whole.
  EXPECT_NE(QVStoreProductItem::priceStringWithLocale(6, "de_CH@currency=CHF").find("CHF"), std::string::npos);
  // This locale names no currency, and the amount still has to appear with two decimals.
  EXPECT_NE(QVStoreProductItem::priceStringWithLocale(6, "zh_CN").find("6.00"), std::string::npos);
}

}  // namespace
