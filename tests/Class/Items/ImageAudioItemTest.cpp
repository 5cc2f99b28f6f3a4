// Image URL patterns at each screen scale, the fit rule, and audio items.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Builds image items from small dictionaries and asks them for URLs under environments of
// different screen scale, so the expected text shows how points become pixels. A request scales
// its sides, writes them into the pattern, takes other placeholders from the item's own dictionary
// and drops those it cannot resolve. The variants with a maximum side first fit the original size
// and then make the same request. The helper passes on what imageItemWithDict returns, which is
// null for anything but a dictionary, so its callers give it objects. Audio items close the file
// with their reading and writing.
std::shared_ptr<QVImageItem> image(const std::string& text) { return QVImageItem::imageItemWithDict(json(text)); }

TEST(ImageItem, SizesFollowTheScreenScale) {
  struct Case {
    // Scale 2 turns 70 points into 140 pixels. Scale 3 also gives 140 and not 210, so the factor
    // stops at two.
    double scale;
    const char* suffix;
  } cases[] = {{1, "70x70.jpg"}, {2, "140x140.jpg"}, {3, "140x140.jpg"}};
  for (const Case& c : cases) {
    itemstest::ItemsEnvironment env(c.scale);
    auto item = image(R"({"urlPattern": "http://img.example.com/p/{key}/{w}x{h}.jpg", "key": "abc"})");
    EXPECT_EQ(item->imageUrlWithSide(70), std::string("http://img.example.com/p/abc/") + c.suffix) << c.scale;
  }
}

TEST(ImageItem, PlaceholdersTakeStringsOrFirstListElementAndDropTheRest) {
  itemstest::ItemsEnvironment env(1);
  auto item = image(R"({"urlPattern": "http://h/{a}/{b}/{c}/{missing}/{w}-{h}", "a": ["first", "second"], "b": 7,
                        "c": "z"})");
  // The list gives its first element, while the number 7 and the missing key leave nothing. The
  // slashes around them stay, hence the double ones.
  EXPECT_EQ(item->imageUrlWithWidthHeight(10, 20), "http://h/first//z//10-20");
}

TEST(ImageItem, PatternEdgeCases) {
  itemstest::ItemsEnvironment env(2);
  struct Case {
    const char* pattern;
    std::optional<std::string> url;
  } cases[] = {
      {"http://h/x_{w}_{h}", "http://h/x_20_40"},             // ends right after {h}
      {"http://h/static.png", "http://h/static.png"},         // no placeholder
      {"http://h/100%25/{w}%d%s", "http://h/100%25/20%d%s"},  // percent signs stay literal
      {"http://h/{w}/{unclosed", "http://h/20/"},             // an unclosed "{" ends the pattern
      {"   ", std::nullopt},                                  // blank format
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // The dictionary is built by hand, so the pattern reaches the item exactly as written, without
    // passing through the JSON parser.
    fnd::Dictionary d;
    d.set("urlPattern", fnd::Value(c.pattern));
    auto item = QVImageItem::imageItemWithDict(fnd::Value(d));
    EXPECT_EQ(item->imageUrlWithWidthHeight(10, 20), c.url) << c.pattern;
  }
  // The item exists but has no URL, so a missing pattern shows up at the request and not at
  // creation.
  EXPECT_FALSE(image(R"({"noPattern": 1})")->imageUrlWithSide(10));
  // A list is accepted for a placeholder value but not for the pattern itself.
  EXPECT_FALSE(image(R"({"urlPattern": ["http://h/{w}"]})")->imageUrlWithSide(10));
  EXPECT_EQ(QVImageItem::imageItemWithDict(json(R"(["not", "a", "dict"])")), nullptr);
}

// Percent signs of a pattern stay literal and the sizes land in their places
// however many pieces of text the signs cut the pattern into.
TEST(ImageItem, PercentSignsAnywhereStayLiteral) {
  itemstest::ItemsEnvironment env(2);
  struct Case {
    const char* pattern;
    const char* url;
  } cases[] = {
      {"%{w}%{h}%", "%20%40%"},
      {"h/a%b/{w}x{h}.jpg?q=80%", "h/a%b/20x40.jpg?q=80%"},
      {"h/%%/{w}/%%%/{h}", "h/%%/20/%%%/40"},
      {"h/a%b%c%d%e%f%g%h/{w}x{h}%i%j", "h/a%b%c%d%e%f%g%h/20x40%i%j"},
      {"h/{w}{h}{w}{h}/%", "h/204000/%"},  // sides past the second are 0
  };
  for (const Case& c : cases) {
    fnd::Dictionary d;
    d.set("urlPattern", fnd::Value(c.pattern));
    auto item = QVImageItem::imageItemWithDict(fnd::Value(d));
    // The sides are 20 and 40 pixels, so the repeated pair writes 20, 40, 0 and 0, which run
    // together as 204000.
    EXPECT_EQ(item->imageUrlWithWidthHeight(10, 20), c.url) << c.pattern;
    EXPECT_EQ(item->imageUrlWithWidthHeight(10, 20), c.url) << c.pattern;  // a second fill alike
  }
}

TEST(ImageItem, RawDictionaryIsTheDictionaryAsReceived) {
  itemstest::ItemsEnvironment env;
  auto dict = json(R"({"urlPattern": "http://h/{w}x{h}", "id": "i1", "extra": [1, 2]})");
  auto item = QVImageItem::imageItemWithDict(dict);
  // The keys that the item does not use, such as "extra", come back as well.
  EXPECT_EQ(fnd::Value(item->rawDictionary()), dict);
  EXPECT_EQ(item->qvId(), "i1");
  EXPECT_EQ(item->imageUrlForPM(), "http://h/260x260");
  EXPECT_EQ(item->imageUrlForFullScreen(), "http://h/640x640");
}

TEST(ImageItem, FitRuleKeepsTheShortSideAtLeastHalfTheLongSide) {
  itemstest::ItemsEnvironment env(2);
  // The long side is cut from 1000 to 600 pixels. In proportion the short side would be 60, so it
  // is raised to 300, half of the long one. At scale 2 that makes 300 x 150 points.
  QVImageSize wide = QVImageItem::imageSizeWithWidthHeightMaxSide(1000, 100, 600);
  EXPECT_EQ(wide.width, 300);
  EXPECT_EQ(wide.height, 150);
  // Already within 600 and with a short side above half the long one, so the size is only divided
  // by the scale.
  QVImageSize tall = QVImageItem::imageSizeWithWidthHeightMaxSide(300, 400, 600);
  EXPECT_EQ(tall.width, 150);
  EXPECT_EQ(tall.height, 200);
  // A side of zero gives a size of zero in both directions instead of a division by it.
  QVImageSize none = QVImageItem::imageSizeWithWidthHeightMaxSide(0, 400, 600);
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.height, 0);

  auto item = image(R"({"urlPattern": "http://h/{w}x{h}"})");
  // 300 x 150 points, asked again in pixels on a 2x screen.
  EXPECT_EQ(item->imageUrlWithWidthHeightMaxSide(1000, 100, 600), "http://h/600x300");
  EXPECT_EQ(item->imageUrlWithWidthHeightMaxSide(300, 400, 600), "http://h/300x400");
  // Sizes far beyond any image never overflow.
  EXPECT_TRUE(item->imageUrlWithWidthHeightMaxSide(INT64_MAX, INT64_MAX / 3, INT64_MAX));
  // A negative side ends the same way as zero, but the URL is still built, with 0 for both sides.
  EXPECT_EQ(item->imageUrlWithWidthHeightMaxSide(-5, 10, 600), "http://h/0x0");
}

TEST(ImageItem, FitRuleInPointsOnA1xScreen) {
  itemstest::ItemsEnvironment env(1);
  auto item = image(R"({"urlPattern": "http://h/{w}x{h}"})");
  // The same URL as on the 2x screen, because the maximum side counts pixels: dividing by the
  // scale and multiplying again cancel out.
  EXPECT_EQ(item->imageUrlWithWidthHeightMaxSide(1000, 100, 600), "http://h/600x300");
  // Fitting 400 to 200 halves both sides, and 150.5 loses its fraction.
  EXPECT_EQ(item->imageUrlWithWidthHeightMaxSide(301, 400, 200), "http://h/150x200");
}

TEST(AudioItem, ReadsAndWritesUrlAndLength) {
  itemstest::ItemsEnvironment env;
  auto audio = QVRawItem::createWithDict<QVAudioItem>(json(R"({"url": "http://a/x.mp3", "length": "42"})"));
  EXPECT_EQ(audio->url(), "http://a/x.mp3");
  EXPECT_EQ(audio->length(), 42);
  fnd::Dictionary raw = audio->rawDictionary();
  EXPECT_EQ(raw.get("url"), fnd::Value("http://a/x.mp3"));
  // The length arrived as text and is written back as a number, so this dictionary is rebuilt from
  // the fields rather than kept as received.
  EXPECT_EQ(raw.get("length"), fnd::Value(42));

  auto noUrl = QVRawItem::createWithDict<QVAudioItem>(json(R"({"length": 3})"));
  // An absent URL is left out of the dictionary, not written as null.
  EXPECT_FALSE(noUrl->rawDictionary().contains("url"));
  EXPECT_EQ(noUrl->rawDictionary().get("length"), fnd::Value(3));

  // A list still gives an audio item here, with its fields at their defaults, where an image item
  // would be null.
  auto empty = QVRawItem::createWithDict<QVAudioItem>(json(R"([1])"));
  EXPECT_FALSE(empty->url());
  EXPECT_EQ(empty->length(), 0);

  auto fake = QVRawItem::createFakeItem<QVAudioItem>();
  EXPECT_TRUE(fake->isFake());
  EXPECT_TRUE(fake->url());
  // The fake length is checked by range, 0 to 59, and not against one fixed value.
  EXPECT_GE(fake->length(), 0);
  EXPECT_LT(fake->length(), 60);
}

}  // namespace
