// The theme engine: resolving UI types with "Super" inheritance, reading
// setting values, applying types to views, and the theme file itself.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/FWTheme.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"

using fnd::Value;
using ui::Color;

namespace {

// Tests that expect an image, or the size 16 x 16 after fitting, depend on this name being found
// among the resources.
constexpr const char* kIcon = "navi_addruxi_add";  // a 16 x 16 resource image

// Builds a colour setting in the form the theme uses: red, green and blue from 0 to 255, but alpha
// from 0 to 1.
Value color(int r, int g, int b, double a) { return Value::dict({{"R", r}, {"G", g}, {"B", b}, {"A", a}}); }

class ThemeEngineTest : public themetest::ThemeTest {
 protected:
  // The theme center is one shared instance, and some tests replace its settings or load another
  // theme by name. Putting the whole dictionary back before each test keeps them independent of
  // their order. Leaf inherits from Middle and Middle from Base, Orphan names a type that does not
  // exist, and CycleA, CycleB and Self lead back to themselves.
  void SetUp() override {
    ThemeTest::SetUp();
    center = FWThemeCenter::getInstance();
    // A theme of our own for these tests: three levels of "Super", a cycle, odd values.
    center->theme()->setSettingsDict(Value::dict({
        {"Root",
         Value::dict({
             {"Base", Value::dict({{"TextFont", Value::dict({{"Size", 10}})},
                                   {"NormalTextColor", color(1, 2, 3, 1)},
                                   {"TextAlignment", "Right"}})},
             {"Middle",
              Value::dict(
                  {{"Super", "|Root|Base"}, {"TextFont", Value::dict({{"Bold", true}})}, {"TextLineNumber", 2}})},
             {"Leaf", Value::dict({{"Super", "Root||Middle"}, {"NormalTextColor", color(9, 9, 9, 1)}})},
             {"Orphan", Value::dict({{"Super", "|Root|Nowhere"}, {"TextLineNumber", 3}})},
             {"CycleA", Value::dict({{"Super", "|Root|CycleB"}, {"A", 1}})},
             {"CycleB", Value::dict({{"Super", "|Root|CycleA"}, {"B", 2}})},
             {"Self", Value::dict({{"Super", "|Root|Self"}, {"S", 1}})},
             {"NotADict", "text"},
             {"Label", Value::dict({{"NormalTextColor", Value::dict({{"Selector", "ruxiRedColor"}})},
                                    {"HighlightedTextColor", color(218, 55, 42, 0.5)},
                                    {"TextShadowOffset", Value::dict({{"Width", 1}, {"Height", 2}})},
                                    {"TextFont", Value::dict({{"Bold", "YES"}, {"Size", "13.5"}})},
                                    {"TextAlignment", "Center"},
                                    {"TextLineNumber", 2},
                                    {"SizeToFit", true}})},
             {"Button",
              Value::dict(
                  {{"NormalTextColor", color(218, 55, 42, 1)},
                   {"TitleEdgeInsets", Value::dict({{"Left", -10}})},
                   {"ImageEdgeInsets", Value::dict({})},
                   {"SetShowsTouchWhenHighlighted", 1},
                   {"NormalImage", Value::dict({{"ImageName", kIcon}})},
                   {"SelectedImage", Value::dict({{"NormalImage", Value::dict({{"ImageName", kIcon}})}})},
                   {"BgNormalImage", Value::dict({{"ImageName", kIcon}, {"LeftCapWidth", 5}, {"TopCapHeight", 6}})},
                   {"BgHighlightedImage",
                    Value::dict(
                        {{"ImageName", kIcon},
                         {"TitleEdgeInsets", Value::dict({{"Top", 1}, {"Left", 2}, {"Bottom", 3}, {"Right", 4}})}})}})},
             {"Image", Value::dict({{"NormalImage", Value::dict({{"ImageName", kIcon}})},
                                    {"HighlightedImage", Value::dict({{"ImageName", kIcon}})},
                                    {"ContentMode", "BottomRight"},
                                    {"BackgroundColor", Value::dict({{"Selector", "noSuchColor"}})},
                                    {"SizeToFit", true}})},
             {"Plain", Value::dict({{"NormalImage", Value::dict({{"ImageName", kIcon}})}})},
         })},
    }));
  }
  std::shared_ptr<FWThemeCenter> center;
};

// Returns a reference into the given value, so that value must outlive it. This is why the tests
// below keep each resolved value in a named variable before calling this. Anything that is not a
// dictionary gives a shared empty one, so the reference is always valid.
const fnd::Dictionary& dictOf(const Value& v) {
  static const fnd::Dictionary empty;
  return v.dictPtr() ? *v.dictPtr() : empty;
}

}  // namespace

TEST_F(ThemeEngineTest, PathsResolveThroughNestedDictionaries) {
  auto theme = center->theme();
  // The split keeps the empty part before the leading bar. The lookup has to skip such empty
  // parts, which is why the differently barred spellings below all reach the same type.
  EXPECT_EQ(FWTheme::pathesInPlistFileWithUIType("|Root|Feeds|DateLabel"),
            (std::vector<std::string>{"", "Root", "Feeds", "DateLabel"}));
  for (const char* path : {"|Root|Base", "Root|Base", "||Root||Base|"})
    EXPECT_EQ(theme->dictionaryOfSettingsWithUIType(path)["TextAlignment"].string(), "Right") << path;
  // A path fails as a whole: an empty one, a missing step, a value that is no dictionary, or a
  // step below such a value all give nil rather than the last dictionary reached.
  for (const char* path : {"", "|", "|Root|Missing", "|Nowhere|Base", "|Root|NotADict", "|Root|NotADict|Deeper"})
    EXPECT_TRUE(theme->dictionaryOfSettingsWithUIType(path).isNil()) << path;
}

// A "Super" chain is followed 64 steps and cut beyond, however long it is.
TEST_F(ThemeEngineTest, LongSuperChainsAreCutAfterSixtyFourSteps) {
  struct Case {
    int types;    // T0 -> T1 -> ... -> T(types-1), each with its own key K<i>
    // The type itself plus at most 64 steps makes 65. With 65 types the chain just fits; with 66
    // the last one, T65, is left out; 100000 shows that the length beyond the cut makes no
    // difference.
    int inherit;  // keys T0 resolves to
  };
  const Case cases[] = {{2, 2}, {65, 65}, {66, 65}, {100000, 65}};
  for (const Case& c : cases) {
    fnd::Dictionary deep;
    for (int i = 0; i < c.types; ++i) {
      fnd::Dictionary type;
      // The last type gets no "Super", which ends the chain by itself in the cases short enough to
      // reach it.
      if (i + 1 < c.types) type.set("Super", Value("|Deep|T" + std::to_string(i + 1)));
      // Every type has a key no other type has, so nothing is overridden and the number of
      // resolved keys equals the number of types merged.
      type.set("K" + std::to_string(i), Value(i));
      deep.set("T" + std::to_string(i), Value(std::move(type)));
    }
    // All cases ask for the same path, so new settings must also do away with any answer kept from
    // the case before.
    center->theme()->setSettingsDict(Value::dict({{"Deep", Value(std::move(deep))}}));
    Value resolved = center->theme()->dictionaryOfSettingsWithUIType("|Deep|T0");
    // The count also proves that "Super" itself is dropped: with two types, K0 and K1 make 2, and
    // a leftover "Super" would make 3.
    EXPECT_EQ(resolved.count(), static_cast<size_t>(c.inherit)) << c.types;
    // Pins where the cut falls, not just how many keys there are: for the longest chain K64 is the
    // last one present and K65 is already missing.
    EXPECT_EQ(resolved["K" + std::to_string(c.inherit - 1)].int64Value(), c.inherit - 1) << c.types;
    EXPECT_TRUE(resolved["K" + std::to_string(c.inherit)].isNil()) << c.types;
    // Asked again (answers kept or not), the same.
    EXPECT_EQ(center->theme()->dictionaryOfSettingsWithUIType("|Deep|T0").count(), static_cast<size_t>(c.inherit));
  }
}

TEST_F(ThemeEngineTest, SuperChainsInheritWithTheNearestKeyWinningWhole) {
  // Leaf is merged with Middle and then Base, and a key already present is not replaced by one
  // from further up. Hence the colour 9 from Leaf, the line number from Middle and the alignment
  // from Base.
  Value leafValue = center->theme()->dictionaryOfSettingsWithUIType("|Root|Leaf");
  const auto& leaf = dictOf(leafValue);
  EXPECT_EQ(leaf.get("TextAlignment").string(), "Right");       // from Base, two levels up
  EXPECT_EQ(leaf.get("TextLineNumber").int64Value(), 2);        // from Middle
  EXPECT_EQ(leaf.get("NormalTextColor")["R"].int64Value(), 9);  // its own
  EXPECT_FALSE(leaf.contains("Super"));
  // One level deep: Middle's font replaces Base's whole (no "Size" left).
  EXPECT_FALSE(leaf.get("TextFont").dictPtr()->contains("Size"));
  // The font that wins has only "Bold", and a missing "Size" in an existing font setting reads as
  // 0. The default size of 12 applies only where there is no font setting at all, so a type that
  // overrides the font must repeat its size.
  EXPECT_EQ(center->fontOfThemeType("|Root|Leaf")->pointSize(), 0);
  EXPECT_TRUE(center->fontOfThemeType("|Root|Leaf")->isBold());

  Value orphanValue = center->theme()->dictionaryOfSettingsWithUIType("|Root|Orphan");
  const auto& orphan = dictOf(orphanValue);
  // A "Super" that leads nowhere ends the chain without an error: the type's own keys stay, and
  // "Super" is removed as usual, which leaves only the line number.
  EXPECT_EQ(orphan.size(), 1u);
  EXPECT_EQ(center->lineNumberOfThemeType("|Root|Orphan"), 3u);
}

TEST_F(ThemeEngineTest, ChainsThatReturnToThemselvesAreCut) {
  auto theme = center->theme();
  // The walk goes from CycleA to CycleB and stops when it would come back to CycleA, so both keys
  // are collected once.
  Value aValue = theme->dictionaryOfSettingsWithUIType("|Root|CycleA");
  const auto& a = dictOf(aValue);
  EXPECT_EQ(a.get("A").int64Value(), 1);
  EXPECT_EQ(a.get("B").int64Value(), 2);
  // Asked after CycleA on purpose: the result for CycleB must hold both keys too, and not some
  // partial answer left over from the walk that was cut.
  Value bValue = theme->dictionaryOfSettingsWithUIType("|Root|CycleB");
  const auto& b = dictOf(bValue);
  EXPECT_EQ(b.get("A").int64Value(), 1);
  EXPECT_EQ(b.get("B").int64Value(), 2);
  // The shortest cycle, a type that names itself, gives just its own key.
  Value selfValue = theme->dictionaryOfSettingsWithUIType("|Root|Self");
  const auto& self = dictOf(selfValue);
  EXPECT_EQ(self.size(), 1u);
  // Asked again (answers kept or not), the same.
  EXPECT_EQ(theme->dictionaryOfSettingsWithUIType("|Root|CycleA").count(), 2u);
}

TEST_F(ThemeEngineTest, ValueReadersAndTheirDefaults) {
  EXPECT_TRUE(ui::colorsEqual(center->colorWithDict(Value()), Color::clearColor()));
  EXPECT_EQ(center->colorWithDict(color(218, 55, 42, 1))->argb32(), UIColorRUXI::ruxiRedColor()->argb32());
  // Without "A" the colour is fully transparent, not opaque, so a colour setting has to state its
  // alpha to be visible.
  EXPECT_EQ(center->colorWithDict(Value::dict({{"R", 218}, {"G", 55}, {"B", 42}}))->alpha(), 0);  // no "A"
  EXPECT_TRUE(
      ui::colorsEqual(center->colorWithDict(Value::dict({{"Selector", "ruxiRedColor"}})), UIColorRUXI::ruxiRedColor()));
  // Names reach the standard colours as well as the palette's own. A name that is not known, as in
  // the next check, gives the clear colour instead of failing.
  EXPECT_TRUE(ui::colorsEqual(center->colorWithDict(Value::dict({{"Selector", "whiteColor"}})), Color::whiteColor()));
  EXPECT_TRUE(
      ui::colorsEqual(center->colorWithDict(Value::dict({{"Selector", "launchMissiles"}})), Color::clearColor()));

  auto f = center->fontWithDict(Value::dict({{"Bold", true}, {"Size", 15}}));
  EXPECT_TRUE(f->isBold());
  EXPECT_EQ(f->pointSize(), 15);
  // An empty dictionary is still a font setting and gives size 0, while nil or an unknown selector
  // gives size 12.
  EXPECT_EQ(center->fontWithDict(Value::dict({}))->pointSize(), 0);
  EXPECT_EQ(center->fontWithDict(Value())->pointSize(), 12);
  EXPECT_EQ(center->fontWithDict(Value::dict({{"Selector", "ruxiFontLarge"}}))->pointSize(), 15);
  EXPECT_EQ(center->fontWithDict(Value::dict({{"Selector", "nope"}}))->pointSize(), 12);

  // Sizes are cut toward zero to whole numbers, 3.9 to 3, and numbers written as text are
  // accepted.
  EXPECT_EQ(center->sizeWithDict(Value::dict({{"Width", 3.9}, {"Height", "-2"}})), (ui::Size{3, -2}));
  // The order is top, left, bottom, right. Sides that are not given count as 0, and negative ones
  // are allowed.
  EXPECT_EQ(center->edgeInsetsWithDict(Value::dict({{"Left", -10}})), (ui::EdgeInsets{0, -10, 0, 0}));
  // An image name may sit directly in the setting or one level down under "NormalImage"; both
  // forms occur in the themes.
  EXPECT_EQ(center->imageNameWithDict(Value::dict({{"NormalImage", Value::dict({{"ImageName", "x"}})}})), "x");
  EXPECT_EQ(center->imageNameWithDict(Value()), std::nullopt);
  EXPECT_EQ(center->imageWithDict(Value::dict({{"ImageName", "no_such_image"}})), nullptr);
  EXPECT_EQ(center->lineNumberWithDict(Value()), 0u);
}

// A screen's own type: its look through "Super", its layout metrics its own.
TEST_F(ThemeEngineTest, AScreensTypeCarriesItsMetricsAndInheritsItsLook) {
  // Takes the place of the fixture's settings for this test only. Title gets its colour and
  // alignment from Look, while its width, height and margins are its own.
  center->theme()->setSettingsDict(Value::dict(
      {{"Root",
        Value::dict({{"Look", Value::dict({{"NormalTextColor", color(1, 2, 3, 1)}, {"TextAlignment", "Center"}})},
                     {"Screen",
                      Value::dict({{"Title", Value::dict({{"Super", "|Root|Look"},
                                                          {"Width", 0},
                                                          {"Height", 30},
                                                          {"Margins",
                                                           Value::dict({{"Top", 16}, {"Left", 20}, {"Right", 20}})}})},
                                   {"Bare", Value::dict({{"Height", 18}})}})}})}}));
  EXPECT_EQ(center->sizeOfThemeType("|Root|Screen|Title"), (ui::Size{0, 30}));
  // "Bottom" is not in the setting and comes out as 0, giving top 16, left 20, bottom 0, right 20.
  EXPECT_EQ(center->marginsOfThemeType("|Root|Screen|Title"), (ui::EdgeInsets{16, 20, 0, 20}));
  // A type without margins and a type that does not exist give the same zero margins, so a caller
  // cannot tell them apart by this value.
  EXPECT_EQ(center->marginsOfThemeType("|Root|Screen|Bare"), (ui::EdgeInsets{}));
  EXPECT_EQ(center->marginsOfThemeType("|Root|Nowhere"), (ui::EdgeInsets{}));
  ui::Label label({0, 0, 10, 10});
  UILabelTheme::setThemeUIType(label, "|Root|Screen|Title");
  EXPECT_EQ(label.textAlignment(), ui::TextAlignment::Center);
  EXPECT_EQ(label.textColor()->argb32(), center->colorWithDict(color(1, 2, 3, 1))->argb32());
}

TEST_F(ThemeEngineTest, ALabelIsStyledOnceUntilItsTypeChanges) {
  // Only 10 wide, too narrow for the text, so that the fitting at the end of the styling shows as
  // a larger width.
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 10, 10});
  label->setText("标签");
  UILabelTheme::setThemeUIType(*label, "|Root|Label");
  EXPECT_EQ(label->themeType(), "|Root|Label");
  EXPECT_TRUE(ui::colorsEqual(label->textColor(), UIColorRUXI::ruxiRedColor()));
  EXPECT_EQ(label->highlightedTextColor()->alpha(), 0.5);
  EXPECT_EQ(label->shadowOffset(), (ui::Size{1, 2}));
  EXPECT_TRUE(label->font()->isBold());
  EXPECT_EQ(label->font()->pointSize(), 13);  // "13.5" cut to a whole number
  EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
  EXPECT_EQ(label->numberOfLines(), 2);
  // The theme type says nothing about line breaks, so this comes from the label or its styling and
  // not from a setting.
  EXPECT_EQ(label->lineBreakMode(), ui::LineBreakMode::TruncateTail);
  EXPECT_GT(label->frame().width(), 10);  // sized to fit

  // The blue serves as a marker. Setting the type the label already has does nothing, so the blue
  // survives; a change to the settings would likewise not show until the type changes.
  label->setTextColor(Color::blueColor());
  UILabelTheme::setThemeUIType(*label, "|Root|Label");
  EXPECT_TRUE(ui::colorsEqual(label->textColor(), Color::blueColor()));  // not applied again
  // Going to another type and back applies the style again. The calls go through the general view
  // function, yet the label's text colour returns, so the styling follows the object's real class
  // and not the function used.
  UIViewTheme::setThemeUIType(*label, "|Root|Base");
  UIViewTheme::setThemeUIType(*label, "|Root|Label");
  EXPECT_TRUE(ui::colorsEqual(label->textColor(), UIColorRUXI::ruxiRedColor()));
}

TEST_F(ThemeEngineTest, AnUnknownTypeIsStoredAndGivesTheDefaults) {
  auto label = std::make_shared<ui::Label>();
  // The styling is not skipped for a type that is not found. It writes the readers' defaults for
  // nil instead, so the text turns clear and any earlier look is lost.
  UILabelTheme::setThemeUIType(*label, "|Root|Unknown");
  EXPECT_EQ(label->themeType(), "|Root|Unknown");
  EXPECT_TRUE(ui::colorsEqual(label->textColor(), Color::clearColor()));
  EXPECT_EQ(label->font()->pointSize(), 12);
  EXPECT_EQ(label->numberOfLines(), 0);
  EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Left);
}

TEST_F(ThemeEngineTest, AButtonTakesTitlesImagesAndNonZeroInsets) {
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 80, 30});
  // Set beforehand so that the skipping can be seen: the theme's empty "ImageEdgeInsets" reads as
  // all zeros and leaves these in place. A theme can therefore not put insets back to zero.
  button->setImageEdgeInsets({1, 1, 1, 1});
  UIButtonTheme::setThemeUIType(*button, "|Root|Button");
  using namespace ui::ControlState;
  EXPECT_EQ(button->titleColorForState(Normal)->argb32(), UIColorRUXI::ruxiRedColor()->argb32());
  // The theme gives no highlighted title colour, and the missing setting is applied as the clear
  // colour instead of leaving the state unset.
  EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(Highlighted), Color::clearColor()));
  EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{0, -10, 0, 0}));
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{1, 1, 1, 1}));  // all-zero insets are skipped
  EXPECT_TRUE(button->showsTouchWhenHighlighted());
  ASSERT_NE(button->imageForState(Normal), nullptr);
  EXPECT_NE(button->imageForState(Selected), nullptr);  // one level down under "NormalImage"
  // Images behave differently from title colours here: with no setting for the state, none is
  // stored, which is what makes the fallback at the end of this test work.
  EXPECT_EQ(button->imageForState(Highlighted), nullptr);
  auto bg = button->backgroundImageForState(Normal);
  ASSERT_NE(bg, nullptr);
  // A background image can be made stretchable in two ways: by the two cap numbers, as here, or by
  // the insets checked next, which the theme keeps under "TitleEdgeInsets" although they become
  // the image's caps.
  EXPECT_EQ(bg->leftCapWidth(), 5);
  EXPECT_EQ(bg->topCapHeight(), 6);
  EXPECT_EQ(button->backgroundImageForState(Highlighted)->capInsets(), (ui::EdgeInsets{1, 2, 3, 4}));
  // Highlighted shows the normal image.
  button->setHighlighted(true);
  EXPECT_EQ(button->currentImage(), button->imageForState(Normal));
}

TEST_F(ThemeEngineTest, ImageViewsAndPlainViews) {
  auto iv = std::make_shared<ui::ImageView>();
  UIImageViewTheme::setThemeUIType(*iv, "|Root|Image");
  EXPECT_NE(iv->image(), nullptr);
  EXPECT_NE(iv->highlightedImage(), nullptr);
  EXPECT_EQ(iv->contentMode(), ui::ContentMode::BottomRight);
  EXPECT_TRUE(ui::colorsEqual(iv->backgroundColor(), Color::clearColor()));  // unknown selector
  // The view starts without a size, so the 16 x 16 can only come from fitting it to its image.
  EXPECT_EQ(iv->frame().size, (ui::Size{16, 16}));

  // A plain view has no image of its own, so the theme's image becomes a background pattern, drawn
  // at the view's size of 40 x 20 and not at the icon's 16 x 16. The size is taken when the type
  // is set, so the frame has to be right before that.
  auto plain = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 20});
  UIViewTheme::setThemeUIType(*plain, "|Root|Plain");
  ASSERT_NE(plain->backgroundColor(), nullptr);
  ASSERT_EQ(plain->backgroundColor()->space(), Color::Space::Pattern);
  EXPECT_EQ(plain->backgroundColor()->patternImage()->size(), (ui::Size{40, 20}));
  // With a width of 0 there is no area to draw the image into, and the background falls back to
  // clear.
  auto empty = std::make_shared<ui::View>(ui::Rect{0, 0, 0, 20});
  UIViewTheme::setThemeUIType(*empty, "|Root|Plain");
  EXPECT_TRUE(ui::colorsEqual(empty->backgroundColor(), Color::clearColor()));
}

TEST_F(ThemeEngineTest, ASubclassWithItsOwnStylingIsAskedInstead) {
  // A view that also implements CustomThemeType takes over completely: the type is handed to it
  // and nothing else is done. The text is copied into a string because the view of it need not
  // outlive the call.
  struct Custom : ui::Label, UIViewTheme::CustomThemeType {
    std::string asked;
    void setThemeUIType(std::string_view type) override { asked = type; }
  };
  auto custom = std::make_shared<Custom>();
  UILabelTheme::setThemeUIType(*custom, "|Root|Label");
  EXPECT_EQ(custom->asked, "|Root|Label");
  // The type is not stored on the view in this case, so such a class has to remember it itself if
  // it needs it later.
  EXPECT_EQ(custom->themeType(), "");
}

TEST_F(ThemeEngineTest, ANewThemeNameLoadsItsOwnFile) {
  // The file name is the theme name followed by "Theme". When there is no such file the settings
  // become empty; those of the theme before are not kept as a substitute.
  center->setThemeName("Missing");
  EXPECT_EQ(center->theme()->fileNameOfTheme(), "MissingTheme");
  EXPECT_TRUE(center->settingsOfThemeType("|Root|NavigationBar|BackButton").isNil());
  // This path exists in the theme file but not in the fixture's dictionary, so finding it proves
  // that the file was read.
  center->setThemeName("RUXI");
  EXPECT_FALSE(center->settingsOfThemeType("|Root|NavigationBar|BackButton").isNil());
}

// The theme file itself: every type's "Super" exists, every "Selector" names a
// palette entry and every image it names is among the resources.
TEST_F(ThemeEngineTest, TheThemeFileIsConsistent) {
  // Puts the file's settings in place of the fixture's, so that the lookups made through the
  // center below check the same data as the walk.
  center->setThemeName("RUXI");
  // The file is read raw because resolved types no longer contain "Super", and it is just those
  // entries that have to be checked.
  Value root = fnd::readPropertyListFile(fnd::Bundle::main().pathForResource("RUXITheme", "plist"));
  ASSERT_TRUE(root.isDict());
  int types = 0;
  // Visits a dictionary and everything nested in it, building the path as it goes so that a
  // failure can say where it happened. It is a std::function captured by reference because the
  // lambda has to call itself by name.
  std::function<void(const Value&, const std::string&)> walk = [&](const Value& node, const std::string& path) {
    const fnd::Dictionary* d = node.dictPtr();
    if (!d) return;
    // Set by any of the typical keys but counted once per dictionary. Nested dictionaries can
    // count as well, for example a "SelectedImage" that holds a "NormalImage".
    bool isType = false;
    for (const auto& [key, value] : *d) {
      if (key == "Super") {
        isType = true;
        // Looked up through the center, so the target has to be reachable in the way the engine
        // itself follows it.
        EXPECT_FALSE(center->settingsOfThemeType(value.string()).isNil()) << path << " -> " << value.string();
      } else if (key == "Selector") {
        // The key alone does not say whether a colour or a font is meant, so a name found in
        // either table is accepted.
        EXPECT_TRUE(FWThemeSelectors::colorNamed(value.string()) || FWThemeSelectors::fontNamed(value.string()))
            << path << " " << value.string();
      } else if (key == "ImageName") {
        EXPECT_NE(ui::Image::imageNamed(value.string()), nullptr) << path << " " << value.string();
      } else if (key == "NormalTextColor" || key == "TextFont" || key == "NormalImage" || key == "BgNormalImage") {
        isType = true;
      }
      // Runs for every entry, whatever its key, since selectors and image names lie at different
      // depths. Values that are no dictionaries return at once.
      walk(value, path + "|" + key);
    }
    if (isType) ++types;
  };
  walk(root, "");
  // A lower bound that keeps the checks above from passing on an almost empty file, where the walk
  // would find nothing to complain about.
  EXPECT_GT(types, 290);
  // Types the program's own builders use.
  for (const char* type : {"|Root|NavigationBar|NextButton", "|Root|NavigationBar|NextButtonDisabled",
                           "|Root|CommonView|BadgeSimpleNumberButton", "|Root|Feeds|DateLabel"})
    EXPECT_FALSE(center->settingsOfThemeType(type).isNil()) << type;
}
