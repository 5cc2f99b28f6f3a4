// A person's day in the program's real window (the journeys of tests/journeys
// walked again from the outside): launched as scripts/run launches it against
// the local service, driven only by taps, flicks and typing through the X
// server, each step checked on the screen by pixels and at the service by its
// database.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/window/Walks.h"
#include "tests/window/WindowDriver.h"

namespace {

using windowtest::ShownView;
using windowtest::WindowDriver;
namespace px = testsupport::pixels;

class DayInTheWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(8, 24, 75); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static std::string one(const std::string& sql) {
    auto rows = service_->query(sql);
    return rows.empty() ? std::string() : rows.front();
  }
  static long count(const std::string& sql) {
    const std::string n = one(sql);
    return n.empty() ? -1 : std::atol(n.c_str());
  }
  // A whole card of the followed timeline and the post it shows.
  struct Card {
    ShownView view;
    ui::Rect photo;
    std::string caption, author, postId;
  };
  // The first card on the screen, whole, of a post someone other than `me` made.
  static std::optional<Card> cardOfSomeoneElse(const windowtest::ScreenState& state, const std::string& me) {
    for (const auto& v : state.views) {
      // Its photo and buttons in view (its foot may lie under the tab bar).
      if (v.className != "QVPostFeedCell" || v.frame.y() < 64 || v.frame.height() < 480) continue;
      // Its texts end with the caption; the author is one of the names the service knows.
      Card card{v, {v.frame.x(), v.frame.y() + 60, v.frame.width(), v.frame.height() - 160}, "", "", ""};
      const size_t bar = v.text.rfind(" | ");
      if (bar == std::string::npos) continue;
      card.caption = v.text.substr(bar + 3);
      for (const auto& row : service_->query("SELECT p.id || '|' || u.name FROM posts p JOIN users u ON u.id=p.user_id "
                                             "WHERE p.deleted=0 AND p.caption='" +
                                             card.caption + "'")) {
        const std::string author = row.substr(row.find('|') + 1);
        if (v.text.find(" | " + author + " | ") != std::string::npos) {
          card.postId = row.substr(0, row.find('|'));
          card.author = author;
        }
      }
      if (!card.postId.empty() && card.author != me) return card;
    }
    return std::nullopt;
  }
  // The first view of the class inside the box.
  static std::optional<ShownView> inside(const windowtest::ScreenState& state, const ui::Rect& box,
                                         const std::string& className) {
    for (const auto& v : state.views)
      if (v.className == className && box.contains(v.centre())) return v;
    return std::nullopt;
  }
  // From the home tab, the followed timeline's first whole card of a post
  // someone other than `me` made, its photo drawn (a slow drag at a time
  // further down once the list has its posts).
  static void findCard(WindowDriver& client, const std::string& me, Card& card) {
    ASSERT_EQ(windowtest::tapTab(client, 0), "");
    auto followedTab = client.waitForView("TabView", "动态");
    ASSERT_TRUE(followedTab) << windowtest::describe(client.screen());
    client.tap(*followedTab);
    ASSERT_TRUE(client.waitForShown("QVTimelinePostViewController")) << client.saveScreenshot("no-followed");
    // The list's replies are in (its posts, then the rows it asks for with them: an ad above the posts).
    ASSERT_TRUE(client.waitForQuiet());
    int drags = 0;
    ASSERT_TRUE(client.waitFor([&] {
      auto found = cardOfSomeoneElse(client.screen(), me);
      if (found) {
        card = *found;
        return true;
      }
      if (client.screen().find("QVPostFeedCell") && drags < 8) {
        ++drags;
        client.drag({187, 560}, {187, 200});
        client.waitForStill();
      }
      return false;
    })) << "a card of someone else's post "
        << client.saveScreenshot("no-card");
    ASSERT_FALSE(card.postId.empty()) << card.view.text;
    ASSERT_TRUE(client.waitForStill());
    ASSERT_NO_FATAL_FAILURE(cardNow(client, card));
    ASSERT_TRUE(client.waitFor([&] {
      return client.screenshot().countWhere(card.photo, [](uint32_t p) { return px::isColourful(p); }) >
             card.photo.width() * card.photo.height() / 4;
    })) << "the card's photo "
        << client.saveScreenshot("card-photo");
  }
  // The card where it stands now, whole (a row that came in above it moves it down).
  static void cardNow(WindowDriver& client, Card& card) {
    ASSERT_TRUE(client.waitForQuiet());
    ASSERT_TRUE(client.waitFor([&] {
      for (const auto& v : client.screen().views)
        if (v.className == "QVPostFeedCell" && v.frame.height() >= 480 &&
            v.text.find(" | " + card.caption) != std::string::npos) {
          card.view = v;
          card.photo = {v.frame.x(), v.frame.y() + 60, v.frame.width(), v.frame.height() - 160};
          return true;
        }
      return false;
    })) << "the card, whole\n"
        << windowtest::describe(client.screen());
  }
  // The card's buttons at its foot, left to right: share, comment, add to an album, more.
  static std::vector<ShownView> footButtons(WindowDriver& client, const Card& card) {
    std::vector<ShownView> foot;
    for (const auto& v : client.screen().views)
      if (v.className == "UIButton" && card.view.frame.contains(v.centre()) &&
          v.frame.y() > card.view.frame.y() + card.view.frame.height() - 100)
        foot.push_back(v);
    std::sort(foot.begin(), foot.end(), [](const auto& a, const auto& b) { return a.frame.x() < b.frame.x(); });
    return foot;
  }
  // A tap once the screen is at rest (the program's background work ended,
  // nothing moving): it meets the screen its replies made, as a person's does.
  static void tapWhenQuiet(WindowDriver& client, const ShownView& v) {
    ASSERT_TRUE(client.waitForRest()) << client.saveScreenshot("never-at-rest");
    client.tap(v);
  }
  // The first view of the class whose text holds `text`, tapped.
  static void tapView(WindowDriver& client, const std::string& className, const std::string& text) {
    auto v = client.waitForView(className, text);
    ASSERT_TRUE(v) << className << " \"" << text << "\" " << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *v));
  }
  // A view of the class (any when empty) with the whole title (关注 is part of 已关注), tapped.
  static void tapTitled(WindowDriver& client, const std::string& className, const std::string& title) {
    std::optional<ShownView> button;
    ASSERT_TRUE(client.waitFor([&] {
      for (const auto& v : client.screen().views)
        if ((className.empty() || v.className == className) && v.text == title) button = v;
      return button.has_value();
    })) << className
        << " \"" << title << "\" " << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *button));
  }
  // The bar's control at the left (back) or at the right (a menu, the settings).
  static void tapBar(WindowDriver& client, bool right) {
    auto state = client.screen();
    const ShownView* found = nullptr;
    for (const auto& v : state.views)
      if (v.kind == "control" && v.frame.y() < 64 && (right ? v.frame.x() > 300 : v.frame.x() < 60)) found = &v;
    ASSERT_TRUE(found) << windowtest::describe(state);
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *found));
  }
  // Whether the text is drawn in the view of the class showing `viewText`,
  // as the screen stands once at rest (a list's reply moves its rows); "" or
  // what was seen.
  static std::string drawnInView(WindowDriver& client, const std::string& className, const std::string& viewText,
                                 const std::string& text) {
    // A row found before a late reply moved it is looked for again where it went.
    std::string seen;
    for (int look = 0; look < 4; ++look) {
      client.waitForRest();
      auto view = client.waitForView(className, viewText);
      if (!view) return "no " + className + " shows \"" + viewText + "\"\n" + windowtest::describe(client.screen());
      seen = client.textDrawn(text, view->frame, 15);
      if (seen.empty()) return seen;
    }
    return seen;
  }
  // An alert that shows, looked at (its box and every button's title drawn)
  // and answered by the first of the titles it offers; nothing when none shows.
  static void answerAlert(WindowDriver& client, const std::vector<std::string>& answers) {
    if (!client.waitForRest()) return;
    const auto state = client.screen();
    if (state.alerts.empty()) return;
    std::vector<std::string> titles;
    const ShownView* answer = nullptr;
    for (const auto& v : state.views)
      if (v.className == "UIButton" && state.alerts.front().box.contains(v.centre())) {
        titles.push_back(v.text);
        for (const auto& wanted : answers)
          if (!answer && v.text == wanted) answer = &v;
      }
    ASSERT_TRUE(answer) << "the alert offers none of the answers\n" << windowtest::describe(state);
    EXPECT_EQ(client.alertDrawn(state.alerts.front(), titles), "");
    client.tap(*answer);
  }
  // The code the service sent to the number (it writes it to its log, where a
  // text message would bring it); "" when none came within the budget.
  static std::string sentCode(WindowDriver& client, const std::string& mobile) {
    const std::string marker = "verification code for " + mobile + ": ";
    std::string code;
    client.waitFor([&] {
      const std::string log = service_->log();
      const size_t at = log.rfind(marker);
      if (at != std::string::npos) code = log.substr(at + marker.size(), 6);
      return code.size() == 6;
    });
    return code;
  }
  // Typed into the field showing `placeholder`, tapped first: the field shows
  // the text and draws it (unless `drawn` is false: a password shows dots).
  static void typeInto(WindowDriver& client, const std::string& placeholder, const std::string& text,
                       bool drawn = true) {
    ASSERT_FALSE(text.empty()) << "nothing to type for " << placeholder;
    auto field = client.waitForView("", placeholder);
    ASSERT_TRUE(field) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *field));
    ASSERT_TRUE(client.waitFor([&] { return client.screen().responder == "UITextField"; }))
        << "the field " << placeholder << " takes the typing " << client.saveScreenshot("field");
    client.typeText(text);
    if (!drawn) return;
    ASSERT_TRUE(client.waitForView("", text)) << windowtest::describe(client.screen());
    EXPECT_EQ(client.textDrawn(text, field->frame), "") << "the typed " << text << " is drawn";
  }
  // The once-only hint over a post's screen about swiping to the next post, put away.
  static void putAwayHint(WindowDriver& client) {
    ASSERT_TRUE(client.waitForStill());
    if (const auto shown = client.screen(); const ShownView* hint = shown.find("", "知道了")) {
      client.tap(*hint);
      ASSERT_TRUE(client.waitFor([&] { return !client.screen().find("", "知道了"); }));
    }
  }
  // Seconds of an uploaded sound at the service (its name as the database holds it), by
  // ffprobe; -1 when ffprobe reads no sound there.
  static double uploadedSoundSeconds(const std::string& name) {
    std::string file = service_->dataDir() + "/uploads/" + name;
    if (!std::filesystem::exists(file)) file += ".mp3";
    std::string duration;
    if (testsupport::runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file + "'",
                                &duration) != 0 ||
        duration.empty())
      return -1;
    return std::atof(duration.c_str());
  }
  static inline devservertest::DevServerProcess* service_ = nullptr;
};

// A newcomer registers at the window. Signed out, the own tab's 立即登录;
// first 注册账号 with a number, its code and a password, up to the offer to
// bind a microblog account, and back to the login. Then 微博登录, the service's microblog page and its second account (one the
// service does not know), 绑定手机号 with a new number and the code the
// service sent (it writes it to its log, as a text message would bring it),
// 下一步; the registration profile with the account's name, 完成; then the
// interest categories, three chosen, 下一步, and the people the newcomer may
// know. The service holds the new person with the number and the microblog
// account bound, following the chosen categories' people.
TEST_F(DayInTheWindow, ANewcomerRegistersByTheMicroblogAndAPhoneNumber) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  // The number three members invited by text message: the newcomer finds them among the people they may know.
  const std::string mobile = "13800000066";
  ASSERT_EQ(count("SELECT COUNT(*) FROM users WHERE mobile='" + mobile + "'"), 0);
  WindowDriver client({.service = service_});
  ASSERT_TRUE(client.start());
  ASSERT_EQ(windowtest::openLoginByTaps(client), "");

  // ---- First by phone: 注册账号, a number, its code and a password, up to the microblog offer; back ----
  {
    const std::string other = "13912340077";
    ASSERT_NO_FATAL_FAILURE(tapTitled(client, "", "注册账号"));
    ASSERT_TRUE(client.waitForShown("QVBindPhoneNumberViewController")) << client.saveScreenshot("no-phone-entry");
    ASSERT_NO_FATAL_FAILURE(typeInto(client, "输入手机号", other));
    ASSERT_NO_FATAL_FAILURE(tapTitled(client, "", "下一步"));
    ASSERT_TRUE(client.waitForShown("QVVerifyPhoneNumberViewController")) << client.saveScreenshot("no-verify");
    ASSERT_NO_FATAL_FAILURE(typeInto(client, "验证码", sentCode(client, other)));
    ASSERT_NO_FATAL_FAILURE(typeInto(client, "6~20位密码", "newpass7", false));
    ASSERT_NO_FATAL_FAILURE(tapTitled(client, "", "下一步"));
    ASSERT_TRUE(client.waitForShown("QVMobileBindSinaWeiboViewController")) << client.saveScreenshot("no-offer");
    ASSERT_TRUE(client.waitForRest());
    EXPECT_EQ(client.textDrawn("跳过，暂不绑定 >"), "") << "the offer's skip is drawn";
    for (int back = 0; back < 3; ++back) {
      const std::string from = client.screen().controller;
      ASSERT_NO_FATAL_FAILURE(tapBar(client, false));
      ASSERT_TRUE(client.waitFor([&] { return client.screen().controller != from; }))
          << "back from " << from << " " << client.saveScreenshot("no-back");
    }
    ASSERT_TRUE(client.waitForShown("QVLoginHomeViewController")) << windowtest::describe(client.screen());
  }

  // ---- Then by the microblog ----
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "", "微博登录"));

  // ---- The service's microblog page: the second account's blue button ----
  ASSERT_TRUE(client.waitForShown("QVWeiboURLViewController")) << client.saveScreenshot("no-microblog-page");
  auto isNewcomerBlue = [](uint32_t p) {
    return px::blue(p) > 190 && px::red(p) < 60 && px::green(p) > 90 && px::green(p) < 130;
  };
  ui::Rect newcomer{0, 0, 0, 0};
  ASSERT_TRUE(client.waitFor([&] {
    if (!client.waitForRest()) return false;
    auto picture = client.screenshot();
    for (double y = 64; y < 667 && newcomer.height() == 0; y += 2)
      if (picture.countWhere({20, y, 335, 2}, isNewcomerBlue) > 500) newcomer = {20, y, 335, 40};
    return newcomer.height() > 0;
  })) << "the page offers the second account "
      << client.saveScreenshot("microblog-page");
  client.tap({187, newcomer.minY() + 20});

  // ---- 绑定手机号: a new number, then the code the service sent ----
  ASSERT_TRUE(client.waitForShown("QVBindPhoneNumberViewController")) << client.saveScreenshot("no-phone-entry");
  ASSERT_NO_FATAL_FAILURE(typeInto(client, "输入手机号", mobile));
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "", "下一步"));
  ASSERT_TRUE(client.waitForShown("QVVerifyPhoneNumberViewController")) << client.saveScreenshot("no-verify");
  ASSERT_NO_FATAL_FAILURE(typeInto(client, "验证码", sentCode(client, mobile)));
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "", "下一步"));

  // ---- The registration profile with the microblog account's name; 完成 ----
  ASSERT_TRUE(client.waitForShown("QVRegisterUserInfoViewController")) << client.saveScreenshot("no-profile");
  ASSERT_TRUE(client.waitForView("", "微博新朋友")) << windowtest::describe(client.screen());
  EXPECT_EQ(client.textDrawn("微博新朋友"), "") << "the account's name is drawn in the name field";
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "", "完成"));
  ASSERT_NO_FATAL_FAILURE(answerAlert(client, {"好", "允许", "确定"}));

  // ---- 推荐关注: three categories chosen, 下一步 ----
  ASSERT_TRUE(client.waitForShown("QVRecommendCategoryListViewController")) << client.saveScreenshot("no-categories");
  // The tiles' check buttons, top to bottom and left to right.
  std::vector<ShownView> checks;
  ASSERT_TRUE(client.waitFor([&] {
    if (!client.waitForRest()) return false;
    checks.clear();
    const auto state = client.screen();
    for (const auto& tile : state.views)
      if (tile.className == "QVRecommendCategoryCell")
        for (const auto& v : state.views)
          if (v.className == "UIButton" && tile.frame.contains(v.centre())) checks.push_back(v);
    return checks.size() >= 3;
  })) << windowtest::describe(client.screen());
  std::sort(checks.begin(), checks.end(), [](const auto& a, const auto& b) {
    return a.frame.y() != b.frame.y() ? a.frame.y() < b.frame.y() : a.frame.x() < b.frame.x();
  });
  for (size_t i = 0; i < 3; ++i) {
    // The check's picture changes where a person sees it.
    ASSERT_TRUE(client.waitForRest());
    const auto before = client.screenshot();
    const ui::Rect box = checks[i].frame;
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, checks[i]));
    EXPECT_TRUE(client.waitFor([&] {
      const auto after = client.screenshot();
      int changed = 0;
      for (double y = box.minY(); y < box.maxY(); ++y)
        for (double x = box.minX(); x < box.maxX(); ++x)
          if (!after.isNear({x, y}, before.rgbaAt({x, y}) >> 8, 24)) ++changed;
      return changed > 40;
    })) << "the chosen category's check is drawn "
        << client.saveScreenshot("category-checked");
  }
  client.saveScreenshot("categories");
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "", "下一步(3)"));

  // ---- 你可能认识的好友 ----
  ASSERT_TRUE(client.waitForShown("QVRecommendPersonViewController")) << client.saveScreenshot("no-people");
  // The three members who invited the number, each drawn in their row, chosen already.
  const auto inviters = service_->query(
      "SELECT u.name FROM invites i JOIN users u ON u.id=i.user_id WHERE i.network='mobile' AND i.invitee='" + mobile +
      "'");
  ASSERT_EQ(inviters.size(), 3u);
  for (const auto& inviter : inviters)
    EXPECT_EQ(drawnInView(client, "QVPersonCell", inviter, inviter), "") << "the inviter's row";
  std::optional<ShownView> done;
  ASSERT_TRUE(client.waitFor([&] {
    for (const auto& v : client.screen().views)
      if (v.className == "UIButton" && v.frame.y() < 64 && v.text.rfind("完成(", 0) == 0) done = v;
    return done.has_value();
  })) << windowtest::describe(client.screen());
  ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *done));

  // ---- Registered: the main tabs, the own tab with the newcomer's name; at the service ----
  ASSERT_EQ(windowtest::waitForMainTabs(client), "");
  const std::string me = one("SELECT id FROM users WHERE mobile='" + mobile + "'");
  ASSERT_FALSE(me.empty()) << "the number is the new person's";
  EXPECT_EQ(one("SELECT name FROM users WHERE id=" + me), "微博新朋友");
  EXPECT_EQ(count("SELECT COUNT(*) FROM socials WHERE grant_type='weibo' AND user_id=" + me), 1)
      << "the microblog account the page approved is bound";
  EXPECT_TRUE(client.waitFor([&] {
    return count("SELECT COUNT(*) FROM follows f JOIN invites i ON i.user_id=f.followee WHERE f.follower=" + me +
                 " AND i.network='mobile' AND i.invitee='" + mobile + "'") == 3;
  })) << "the newcomer follows the three who invited them";
  EXPECT_GT(count("SELECT COUNT(*) FROM follows WHERE follower=" + me), 3) << "and the chosen categories' people";
  ASSERT_EQ(windowtest::tapTab(client, 2), "");
  ASSERT_TRUE(client.waitForView("", "微博新朋友")) << "the own tab shows the newcomer\n"
                                                    << windowtest::describe(client.screen());
  EXPECT_FALSE(client.screen().find("", "立即登录")) << "not the signed-out placeholder";
  EXPECT_EQ(client.textDrawn("微博新朋友"), "") << "the own tab draws the newcomer's name";
  EXPECT_EQ(client.problemInLog(), "");
}

TEST_F(DayInTheWindow, FromLaunchToAPrivateMessage) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  const std::string me = one("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string name = one("SELECT name FROM users WHERE id=" + me);
  ASSERT_FALSE(me.empty());
  WindowDriver client({.service = service_});
  ASSERT_TRUE(client.start());

  // ---- Launch: the main tabs on the featured page, its photos drawn ----
  ASSERT_TRUE(client.waitForShown("QVTimelineFeatureViewController")) << client.log();
  ASSERT_TRUE(client.waitFor([&] {
    auto picture = client.screenshot();
    return picture.countWhere({0, 250, 375, 360}, [](uint32_t p) { return px::isColourful(p); }) > 2u * 60 * 60;
  })) << client.saveScreenshot("featured");
  // A fresh installation: the rating prompt over the tabs (its box and
  // buttons looked at), put off as a person does.
  ASSERT_NO_FATAL_FAILURE(answerAlert(client, {windowtest::kRatingLater}));
  ASSERT_TRUE(client.waitForRest());
  {
    // The tab bar's red publish disc.
    uint32_t publish = client.screenshot().rgbaAt({187, 632});
    EXPECT_GT(px::red(publish), 190);
    EXPECT_LT(px::green(publish), 110);
  }

  // ---- Signing in from the own tab, by taps and typing ----
  ASSERT_EQ(windowtest::signInByTaps(client, *service_, "13800000001", "ruxi2026"), "");
  ASSERT_TRUE(client.waitForQuiet());
  ASSERT_EQ(windowtest::tapTab(client, 2), "");
  ASSERT_TRUE(client.waitForView("", name)) << "the own tab shows the person's name\n"
                                            << windowtest::describe(client.screen());
  EXPECT_EQ(client.textDrawn(name), "") << "the own tab draws the person's name";
  client.saveScreenshot("signed-in");

  // ---- The followed timeline: a card of someone else's post, its photo drawn ----
  Card card;
  ASSERT_NO_FATAL_FAILURE(findCard(client, name, card));
  auto cardNow = [&] { DayInTheWindow::cardNow(client, card); };

  // ---- Playing it: the speaker hears the voice, the service counts the play ----
  {
    ASSERT_NO_FATAL_FAILURE(cardNow());
    auto playButton = inside(client.screen(), card.view.frame, "QVAudioPlayButton");
    ASSERT_TRUE(playButton) << windowtest::describe(client.screen());
    const long played = count("SELECT played FROM posts WHERE id=" + card.postId);
    const size_t heardBefore = client.speakerSamples().size();
    ASSERT_TRUE(client.waitForQuiet());
    client.tap(*playButton);
    ASSERT_TRUE(client.waitFor([&] {
      auto samples = client.speakerSamples();
      return std::any_of(samples.begin() + long(std::min(heardBefore, samples.size())), samples.end(),
                         [](int16_t v) { return std::abs(v) > 64; });
    })) << "the speaker heard nothing";
    EXPECT_TRUE(client.waitFor([&] { return count("SELECT played FROM posts WHERE id=" + card.postId) > played; }))
        << "the service counted no play";
  }

  // ---- Liking it and taking the like back: the heart red, then white again; the service's likes ----
  for (int turn = 0; turn < 2; ++turn) {
    ASSERT_NO_FATAL_FAILURE(cardNow());
    const std::string likeRow = "SELECT COUNT(*) FROM likes WHERE user_id=" + me + " AND post_id=" + card.postId;
    const long liked = count(likeRow);
    std::optional<ShownView> heart;
    for (const auto& v : client.screen().views)
      if (v.className == "UIButton" && card.view.frame.contains(v.centre()) && v.frame.x() > 300 &&
          v.frame.y() < card.view.frame.y() + 120)
        heart = v;
    ASSERT_TRUE(heart) << windowtest::describe(client.screen());
    // The heart's colour: red when liked, white when not.
    auto redPoints = [&] {
      return client.screenshot().countWhere(
          heart->frame, [](uint32_t p) { return px::red(p) > 180 && px::green(p) < 90 && px::blue(p) < 90; });
    };
    auto whitePoints = [&] {
      return client.screenshot().countWhere(
          heart->frame, [](uint32_t p) { return px::red(p) > 235 && px::green(p) > 235 && px::blue(p) > 235; });
    };
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *heart));
    ASSERT_TRUE(client.waitFor([&] { return count(likeRow) == 1 - liked; })) << "the service holds the like's change";
    if (liked == 0)
      EXPECT_TRUE(client.waitFor([&] { return redPoints() > 120u; }))
          << "the liked heart is red " << client.saveScreenshot("heart-liked");
    else
      EXPECT_TRUE(client.waitFor([&] { return redPoints() < 10u && whitePoints() > 120u; }))
          << "the heart no longer liked is white " << client.saveScreenshot("heart-unliked");
  }

  // ---- A comment typed on the post's screen ----
  {
    ASSERT_NO_FATAL_FAILURE(cardNow());
    const auto bottom = footButtons(client, card);
    // Share, comment, add, more.
    ASSERT_EQ(bottom.size(), 4u) << windowtest::describe(client.screen());
    ASSERT_TRUE(client.waitForQuiet());
    client.tap(bottom[1]);
  }
  ASSERT_TRUE(client.waitForShown("QVFeedDetailViewController")) << client.saveScreenshot("no-detail");
  ASSERT_NO_FATAL_FAILURE(putAwayHint(client));
  if (client.screen().responder.empty()) {
    auto box = client.waitForView("PlaceholderTextView");
    ASSERT_TRUE(box) << windowtest::describe(client.screen());
    client.tap(*box);
  }
  ASSERT_TRUE(client.waitFor([&] { return client.screen().responder == "PlaceholderTextView"; }))
      << "the comment box takes the typing " << client.saveScreenshot("comment-box");
  const std::string comment = "早上听到这首，真好";
  client.typeText(comment);
  client.key("Return");
  ASSERT_TRUE(client.waitFor([&] {
    return one("SELECT text FROM comments WHERE post_id=" + card.postId + " AND user_id=" + me +
               " ORDER BY id DESC LIMIT 1") == comment;
  })) << "the service holds the comment "
      << client.saveScreenshot("commented");
  {
    auto row = client.waitForView("QVCommentCell", name + ": " + comment);
    ASSERT_TRUE(row) << client.saveScreenshot("comment-shown");
    EXPECT_EQ(drawnInView(client, "QVCommentCell", name + ": " + comment, comment), "")
        << "the comment is drawn in its row";
  }

  // ---- The author's profile, from the card's avatar ----
  ASSERT_NO_FATAL_FAILURE(tapBar(client, false));
  ASSERT_TRUE(client.waitFor([&] { return client.screen().controller == "QVTimelinePostViewController"; }))
      << client.saveScreenshot("back-to-timeline");
  ASSERT_TRUE(client.waitForStill());
  {
    auto state = client.screen();
    const ShownView* again = nullptr;
    for (const auto& v : state.views)
      if (v.className == "QVPostFeedCell" && v.text.find(card.caption) != std::string::npos) again = &v;
    ASSERT_TRUE(again) << windowtest::describe(state);
    auto avatar = inside(state, again->frame, "QVAvatarView");
    ASSERT_TRUE(avatar) << windowtest::describe(state);
    ASSERT_TRUE(client.waitForQuiet());
    client.tap(*avatar);
  }
  ASSERT_TRUE(client.waitForShown("QVProfileRootViewController")) << client.saveScreenshot("no-profile");
  ASSERT_TRUE(client.waitForView("QVProfileCell", card.author)) << windowtest::describe(client.screen());
  ASSERT_TRUE(client.waitFor([&] {
    return client.screenshot().countWhere({0, 64, 375, 300}, [](uint32_t p) { return px::isColourful(p); }) > 3000u;
  })) << "the profile's photo "
      << client.saveScreenshot("profile");

  // ---- Following the author and back: the button says so, the service's follows ----
  const std::string author = one("SELECT user_id FROM posts WHERE id=" + card.postId);
  for (int turn = 0; turn < 2; ++turn) {
    const std::string followRow = "SELECT COUNT(*) FROM follows WHERE follower=" + me + " AND followee=" + author;
    const long following = count(followRow);
    ASSERT_TRUE(client.waitForQuiet()) << "the profile's requests end";
    // The button by its whole title ("关注" is part of "已关注").
    std::optional<ShownView> button;
    client.waitFor([&] {
      for (const auto& v : client.screen().views)
        if (v.className == "UIButton" && v.text == (following ? "已关注" : "关注")) button = v;
      return button.has_value();
    });
    ASSERT_TRUE(button) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *button));
    ASSERT_TRUE(client.waitFor([&] { return count(followRow) == 1 - following; }))
        << "the service holds the follow's change";
    std::optional<ShownView> now;
    EXPECT_TRUE(client.waitFor([&] {
      for (const auto& v : client.screen().views)
        if (v.className == "UIButton" && v.text == (following ? "关注" : "已关注")) now = v;
      return now.has_value();
    })) << client.saveScreenshot("follow");
    if (now) {
      EXPECT_EQ(client.textDrawn(now->text, now->frame), "") << "the follow button's title is drawn";
    }
  }

  // ---- A private message to the author, from the profile ----
  {
    auto state = client.screen();
    const ShownView* write = nullptr;
    for (const auto& v : state.views)
      if (v.className == "UIButton" && v.text.empty() && v.frame.x() > 320 && v.frame.y() > 64 && v.frame.y() < 120)
        write = &v;
    ASSERT_TRUE(write) << windowtest::describe(state);
    ASSERT_TRUE(client.waitForQuiet());
    client.tap(*write);
  }
  ASSERT_TRUE(client.waitForShown("QVPMSessionDetailViewController")) << client.saveScreenshot("no-chat");
  auto box = client.waitForView("", "输入文字");
  ASSERT_TRUE(box) << windowtest::describe(client.screen());
  client.tap(*box);
  ASSERT_TRUE(client.waitFor([&] { return !client.screen().responder.empty(); })) << client.saveScreenshot("chat-box");
  const std::string message = "晚上一起听歌吧";
  client.typeText(message);
  client.key("Return");
  ASSERT_TRUE(client.waitFor([&] {
    return count("SELECT COUNT(*) FROM messages WHERE sender=" + me + " AND receiver=" + author + " AND text='" +
                 message + "'") == 1;
  })) << "the service holds the message "
      << client.saveScreenshot("sent");
  {
    auto bubble = client.waitForView("QVPrivateMessageCell", message);
    ASSERT_TRUE(bubble) << client.saveScreenshot("message-shown");
    // Its words drawn in its bubble (the label's own drawing), not ink anywhere in the row (its avatar).
    EXPECT_EQ(drawnInView(client, "QVPrivateMessageCell", message, message), "")
        << "the message is drawn in its bubble";
  }
  EXPECT_EQ(client.problemInLog(), "");
}

// The rest of the day: a comment by voice on a post, a gift to it, an album
// made, filled and deleted (its alert answered), the post shared to each
// outside app (the handoff in the outbox, the microblog's through the
// service), and signing out; each step checked on the screen and at the
// service.
TEST_F(DayInTheWindow, AVoiceCommentAGiftAnAlbumSharesAndSigningOut) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  const std::string me = one("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string name = one("SELECT name FROM users WHERE id=" + me);
  ASSERT_FALSE(me.empty());
  // The outside apps are on the phone, and the microphone hears a 440 Hz voice.
  testsupport::TempDir sounds;
  const std::string voice = sounds.file("voice.raw");
  {
    std::vector<int16_t> samples;
    for (int frame = 0; frame < 44100 * 6; ++frame) {
      const auto v = static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 440 * frame / 44100.0)));
      samples.insert(samples.end(), {v, v});
    }
    std::ofstream(voice, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
  }
  WindowDriver client(
      {.service = service_,
       .environment = {"RUXI_WECHAT_INSTALLED=yes", "RUXI_QQ_INSTALLED=yes", "RUXI_WEIBO_INSTALLED=yes"},
       .microphone = voice});
  ASSERT_TRUE(client.start());
  ASSERT_TRUE(client.waitForShown("QVMainTabViewController")) << client.log();
  ASSERT_EQ(windowtest::signInByTaps(client, *service_, "13800000001", "ruxi2026"), "");
  ASSERT_TRUE(client.waitForQuiet());
  Card card;
  ASSERT_NO_FATAL_FAILURE(findCard(client, name, card));
  // Points of the box a bright red (a rose's picture, a red button).
  auto redIn = [&](const ui::Rect& box) {
    return client.screenshot().countWhere(
        box, [](uint32_t p) { return px::red(p) > 180 && px::green(p) < 90 && px::blue(p) < 110; });
  };

  // ---- A comment by voice: on the post's screen, held down while the microphone hears it ----
  {
    const auto foot = footButtons(client, card);
    ASSERT_EQ(foot.size(), 4u) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, foot[1]));
  }
  ASSERT_TRUE(client.waitForShown("QVFeedDetailViewController")) << client.saveScreenshot("no-detail");
  ASSERT_NO_FATAL_FAILURE(putAwayHint(client));
  {
    // The microphone's switch at the left of the comment box.
    auto state = client.screen();
    const ShownView* voiceSwitch = nullptr;
    for (const auto& v : state.views)
      if (v.className == "UIButton" && v.text.empty() && v.frame.x() < 10 && v.frame.y() > 380) voiceSwitch = &v;
    ASSERT_TRUE(voiceSwitch) << windowtest::describe(state);
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *voiceSwitch));
  }
  {
    const std::string voiceComments = "SELECT COUNT(*) FROM comments WHERE post_id=" + card.postId +
                                      " AND user_id=" + me + " AND audio IS NOT NULL AND audio != ''";
    const long spoken = count(voiceComments);
    auto hold = client.waitForView("UIButton", "按住评论");
    ASSERT_TRUE(hold) << windowtest::describe(client.screen());
    ASSERT_TRUE(client.waitForQuiet());
    client.longPress(hold->tapPoint(), 3.0);
    ASSERT_TRUE(client.waitFor([&] { return count(voiceComments) == spoken + 1; }))
        << "the service holds the voice comment " << client.saveScreenshot("voice-comment");
    // The voice held three seconds: the service's length and the sound ffprobe reads agree.
    const std::string spokenRow = "FROM comments WHERE post_id=" + card.postId + " AND user_id=" + me +
                                  " AND audio != '' ORDER BY id DESC LIMIT 1";
    const long seconds = count("SELECT audio_length " + spokenRow);
    EXPECT_GE(seconds, 2);
    EXPECT_NEAR(uploadedSoundSeconds(one("SELECT audio " + spokenRow)), double(seconds), 1.0);
  }
  ASSERT_NO_FATAL_FAILURE(tapBar(client, false));
  ASSERT_TRUE(client.waitForShown("QVTimelinePostViewController")) << client.saveScreenshot("back-from-detail");
  ASSERT_NO_FATAL_FAILURE(cardNow(client, card));

  // ---- A gift: the card's more, 送礼物, a rose sent; the post's gifts show it ----
  {
    const auto foot = footButtons(client, card);
    ASSERT_EQ(foot.size(), 4u) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, foot[3]));
  }
  ASSERT_NO_FATAL_FAILURE(tapView(client, "RXOperationCollectionViewCell", "送礼物"));
  ASSERT_TRUE(client.waitForShown("QVPresentGiftListViewController")) << client.saveScreenshot("no-gifts");
  ASSERT_NO_FATAL_FAILURE(tapView(client, "QVGiftItemLargeView", "玫瑰"));
  const std::string giftRow = "SELECT COUNT(*) FROM gift_sends WHERE sender=" + me + " AND post_id=" + card.postId;
  const long gifts = count(giftRow);
  {
    std::optional<ShownView> send;
    ASSERT_TRUE(client.waitFor([&] {
      for (const auto& v : client.screen().views)
        if (v.className == "UIButton" && v.text == "送出礼物") send = v;
      return send.has_value();
    })) << windowtest::describe(client.screen());
    EXPECT_TRUE(client.waitFor([&] { return redIn(send->frame) > 200u; }))
        << "the red send button is drawn " << client.saveScreenshot("gift-sheet");
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *send));
  }
  // The toast says so, drawn as the toast centre draws it, then goes.
  EXPECT_EQ(client.toastSeen("成功送出1个玫瑰!"), "");
  ASSERT_TRUE(client.waitFor([&] { return count(giftRow) == gifts + 1; })) << "the service holds the gift";
  ASSERT_NO_FATAL_FAILURE(tapView(client, "TabView", "TA的礼物"));
  {
    auto rose = client.waitForView("QVGiftItemLargeView", "玫瑰");
    ASSERT_TRUE(rose) << client.saveScreenshot("no-received");
    EXPECT_TRUE(client.waitFor([&] { return redIn(rose->frame) > 1000u; }))
        << "the rose's picture is drawn " << client.saveScreenshot("received");
  }
  ASSERT_NO_FATAL_FAILURE(tapBar(client, false));
  ASSERT_TRUE(client.waitForShown("QVTimelinePostViewController")) << client.saveScreenshot("back-from-gifts");

  // ---- An album made from the own tab ----
  const std::string title = "雨夜合集";
  const std::string albumOf = "SELECT id FROM albums WHERE user_id=" + me + " AND title='" + title + "'";
  ASSERT_EQ(windowtest::tapTab(client, 2), "");
  ASSERT_NO_FATAL_FAILURE(tapView(client, "QVMyProfileFounctionCollectionCell", "个人专辑"));
  ASSERT_NO_FATAL_FAILURE(tapView(client, "QVPostAlbumCreateView", "创建个人专辑"));
  ASSERT_TRUE(client.waitFor([&] { return client.screen().responder == "UITextField"; }))
      << "the title takes the typing " << client.saveScreenshot("album-title");
  client.typeText(title);
  ASSERT_NO_FATAL_FAILURE(tapView(client, "UIButton", "完成"));
  ASSERT_TRUE(client.waitFor([&] { return !one(albumOf).empty(); })) << "the service holds the album";
  const std::string album = one(albumOf);
  {
    auto row = client.waitForView("QVPostAlbumOneCell", title);
    ASSERT_TRUE(row) << client.saveScreenshot("album-made");
    EXPECT_EQ(drawnInView(client, "QVPostAlbumOneCell", title, title), "") << "the album's row draws its title";
  }
  ASSERT_NO_FATAL_FAILURE(tapBar(client, false));

  // ---- The card's post added to it ----
  ASSERT_EQ(windowtest::tapTab(client, 0), "");
  ASSERT_NO_FATAL_FAILURE(cardNow(client, card));
  {
    const auto foot = footButtons(client, card);
    ASSERT_EQ(foot.size(), 4u) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, foot[2]));
  }
  ASSERT_NO_FATAL_FAILURE(tapView(client, "QVPostAlbumRightCell", title));
  ASSERT_TRUE(client.waitFor([&] {
    return count("SELECT COUNT(*) FROM album_posts WHERE album_id=" + album + " AND post_id=" + card.postId) == 1;
  })) << "the service holds the post in the album "
      << client.saveScreenshot("added");

  // ---- The album opened, the post in it, and deleted: its alert answered ----
  ASSERT_EQ(windowtest::tapTab(client, 2), "");
  ASSERT_NO_FATAL_FAILURE(tapView(client, "QVMyProfileFounctionCollectionCell", "个人专辑"));
  {
    auto row = client.waitForView("QVPostAlbumOneCell", title);
    ASSERT_TRUE(row) << windowtest::describe(client.screen());
    // The album's tile: the row's button left of the title's end (the row also holds the new album's tile).
    std::optional<ShownView> tile;
    for (const auto& v : client.screen().views)
      if (v.className == "UIButton" && row->frame.contains(v.centre())) tile = v;
    ASSERT_TRUE(tile) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *tile));
  }
  ASSERT_TRUE(client.waitForShown("QVPostAlbumInfoViewController")) << client.saveScreenshot("no-album");
  {
    auto post = client.waitForView("QVPostAlbumCell", card.caption);
    ASSERT_TRUE(post) << client.saveScreenshot("album-post");
    EXPECT_EQ(drawnInView(client, "QVPostAlbumCell", card.caption, card.caption), "")
        << "the post in the album is drawn";
  }
  ASSERT_NO_FATAL_FAILURE(tapBar(client, true));
  ASSERT_NO_FATAL_FAILURE(tapView(client, "RXOperationCollectionViewCell", "编辑专辑"));
  ASSERT_NO_FATAL_FAILURE(tapView(client, "UIButton", "删除专辑"));
  {
    auto sure = client.waitForView("UIButton", "删除不后悔");
    ASSERT_TRUE(sure) << windowtest::describe(client.screen());
    // The alert is drawn, once at rest: its white box and its buttons' titles.
    ASSERT_TRUE(client.waitForRest());
    const auto alerts = client.screen().alerts;
    ASSERT_EQ(alerts.size(), 1u) << windowtest::describe(client.screen());
    EXPECT_TRUE(alerts[0].box.contains(sure->centre())) << "the button lies in the alert's box";
    EXPECT_EQ(client.alertDrawn(alerts[0], {"警告", "删除不后悔", "我再想想"}), "");
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *sure));
  }
  EXPECT_EQ(client.toastSeen("删除成功"), "");
  ASSERT_TRUE(client.waitFor([&] { return one(albumOf).empty(); })) << "the service no longer holds the album";
  EXPECT_EQ(count("SELECT COUNT(*) FROM album_posts WHERE album_id=" + album), 0);
  ASSERT_TRUE(client.waitForShown("QVPostAlbumMineViewController")) << client.saveScreenshot("after-delete");
  EXPECT_TRUE(client.waitFor([&] { return !client.screen().find("QVPostAlbumOneCell", title); }))
      << windowtest::describe(client.screen());
  ASSERT_NO_FATAL_FAILURE(tapBar(client, false));

  // ---- The post shared to each outside app: the handoff in the outbox ----
  const std::string outbox = client.home() + "/Outbox";
  auto handoffs = [&](const std::string& target) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(outbox, ec))
      if (f.path().filename().string().find("-" + target + "-share.json") != std::string::npos) ++n;
    return n;
  };
  ASSERT_EQ(windowtest::tapTab(client, 0), "");
  for (const auto& [choice, target] : std::vector<std::pair<std::string, std::string>>{
           {"微信好友", "wechat"}, {"微信朋友圈", "wechat"}, {"QQ好友", "qq"}}) {
    SCOPED_TRACE(choice);
    ASSERT_NO_FATAL_FAILURE(cardNow(client, card));
    const size_t before = handoffs(target);
    {
      const auto foot = footButtons(client, card);
      ASSERT_EQ(foot.size(), 4u) << windowtest::describe(client.screen());
      ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, foot[0]));
    }
    ASSERT_NO_FATAL_FAILURE(tapView(client, "RXShareCollectionViewCell", choice));
    ASSERT_TRUE(client.waitFor([&] { return handoffs(target) == before + 1; }))
        << "the outbox holds the handoff " << client.saveScreenshot("shared");
    ASSERT_TRUE(client.waitForQuiet());
    // Back on the timeline (an outside app's answer or a notice over it put
    // away, its box and buttons looked at before the tap).
    ASSERT_TRUE(client.waitFor([&] {
      auto state = client.screen();
      if (state.controller == "QVTimelinePostViewController" && state.responder.empty() && state.alerts.empty())
        return true;
      answerAlert(client, {"确定"});
      return HasFatalFailure();
    })) << windowtest::describe(client.screen());
    ASSERT_FALSE(HasFatalFailure());
  }

  // The microblog: the words to post with it, sent through the service to the account bound there.
  {
    ASSERT_NO_FATAL_FAILURE(cardNow(client, card));
    const std::string shares = "SELECT COUNT(*) FROM shares WHERE user_id=" + me + " AND item='" + card.postId + "'";
    const long shared = count(shares);
    const auto foot = footButtons(client, card);
    ASSERT_EQ(foot.size(), 4u) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, foot[0]));
    ASSERT_NO_FATAL_FAILURE(tapView(client, "RXShareCollectionViewCell", "新浪微博"));
    ASSERT_TRUE(client.waitForShown("QVShareViewController")) << client.saveScreenshot("no-weibo");
    ASSERT_TRUE(client.waitForView("QVTPublishTextView", card.caption)) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapView(client, "UIButton", "分享"));
    EXPECT_EQ(client.toastSeen("分享成功"), "");
    ASSERT_TRUE(client.waitFor([&] { return count(shares) == shared + 1; }))
        << "the service holds the share " << client.saveScreenshot("weibo-shared");
    ASSERT_TRUE(client.waitFor([&] {
      auto state = client.screen();
      if (state.controller == "QVTimelinePostViewController" && state.alerts.empty()) return true;
      answerAlert(client, {"确定", "好", "知道了"});
      return HasFatalFailure();
    })) << windowtest::describe(client.screen());
    ASSERT_FALSE(HasFatalFailure());
  }

  // ---- Signing out from the settings: the own tab offers to sign in again ----
  const std::string tokens = "SELECT COUNT(*) FROM tokens WHERE user_id=" + me;
  const long signedIn = count(tokens);
  ASSERT_EQ(windowtest::tapTab(client, 2), "");
  ASSERT_NO_FATAL_FAILURE(tapBar(client, true));
  ASSERT_TRUE(client.waitForShown("QVMainSettingsViewController")) << client.saveScreenshot("no-settings");
  std::optional<ShownView> signOut;
  ASSERT_TRUE(client.waitFor([&] {
    for (const auto& v : client.screen().views)
      if (v.text == "退出登录") signOut = v;
    if (!signOut) {
      client.drag({187, 560}, {187, 200});
      client.waitForStill();
    }
    return signOut.has_value();
  })) << windowtest::describe(client.screen());
  EXPECT_GT(redIn(signOut->frame), 1000u) << "the red sign-out button is drawn " << client.saveScreenshot("sign-out");
  ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *signOut));
  ASSERT_TRUE(client.waitFor([&] { return count(tokens) < signedIn; })) << "the service closed the session";
  EXPECT_TRUE(client.waitFor([&] {
    auto state = client.screen();
    return state.shows("QVLoginHomeViewController") || state.find("UIButton", "立即登录");
  })) << "the sign-in is offered "
      << client.saveScreenshot("signed-out");
  EXPECT_EQ(client.problemInLog(), "");
}

// A private message both ways between two people, each at a window of their
// own: one writes from their chats, the other sees it in theirs and answers,
// and the first sees the answer come into the open chat (its poll), each
// message at the service and on both screens.
TEST_F(DayInTheWindow, PrivateMessagesBothWaysBetweenTwoPeople) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  struct Person {
    std::string mobile, id, name;
  };
  Person first{"13800000001", "", ""}, second{"13800000002", "", ""};
  for (Person* p : {&first, &second}) {
    p->id = one("SELECT id FROM users WHERE mobile='" + p->mobile + "'");
    p->name = one("SELECT name FROM users WHERE id=" + p->id);
    ASSERT_FALSE(p->id.empty());
  }
  WindowDriver mine({.service = service_, .name = "client"});
  WindowDriver theirs({.service = service_, .name = "friend"});
  for (auto [client, person] : {std::pair{&mine, &first}, std::pair{&theirs, &second}}) {
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(client->waitForShown("QVMainTabViewController")) << client->log();
    ASSERT_EQ(windowtest::signInByTaps(*client, *service_, person->mobile, "ruxi2026"), "");
    ASSERT_TRUE(client->waitForQuiet());
  }
  // The chat with the other person, from the own tab's chats.
  auto openChat = [&](WindowDriver& client, const Person& with) {
    ASSERT_EQ(windowtest::tapTab(client, 2), "");
    auto state = client.screen();
    const ShownView* chats = nullptr;
    for (const auto& v : state.views)
      if (v.kind == "control" && v.frame.y() < 64 && v.frame.x() < 60) chats = &v;
    ASSERT_TRUE(chats) << windowtest::describe(state);
    ASSERT_TRUE(client.waitForQuiet());
    client.tap(*chats);
    // The messages open on the notices when new ones came: the chats are the other page.
    ASSERT_TRUE(client.waitFor([&] {
      auto now = client.screen();
      if (now.controller == "QVPrivateMessageListViewController") return true;
      if (const ShownView* page =
              now.controller == "QVNotificationMessageListViewController" ? now.find("TabView", "聊天") : nullptr)
        client.tap(*page);
      return false;
    })) << client.saveScreenshot("no-chats");
    auto session = client.waitForView("QVPMSessionCell", with.name);
    ASSERT_TRUE(session) << windowtest::describe(client.screen());
    ASSERT_TRUE(client.waitForQuiet());
    client.tap(*session);
    ASSERT_TRUE(client.waitForShown("QVPMSessionDetailViewController")) << client.saveScreenshot("no-chat");
  };
  auto write = [&](WindowDriver& client, const Person& from, const Person& to, const std::string& text) {
    auto box = client.waitForView("", "输入文字");
    ASSERT_TRUE(box) << windowtest::describe(client.screen());
    ASSERT_TRUE(client.waitForQuiet());
    client.tap(*box);
    ASSERT_TRUE(client.waitFor([&] { return !client.screen().responder.empty(); }))
        << client.saveScreenshot("chat-box");
    client.typeText(text);
    client.key("Return");
    ASSERT_TRUE(client.waitFor([&] {
      return count("SELECT COUNT(*) FROM messages WHERE sender=" + from.id + " AND receiver=" + to.id + " AND text='" +
                   text + "'") == 1;
    })) << "the service holds the message "
        << client.saveScreenshot("sent");
  };
  // The message shows in the chat, its words drawn in its bubble (the
  // bubble's label as the program draws it, not ink anywhere in the row).
  auto shows = [&](WindowDriver& client, const std::string& text) {
    std::optional<ShownView> cell;
    ASSERT_TRUE(client.waitFor([&] {
      const auto state = client.screen();
      if (const ShownView* found = state.find("QVPrivateMessageCell", text)) cell = *found;
      return cell.has_value();
    })) << text
        << " " << client.saveScreenshot("not-shown");
    EXPECT_EQ(drawnInView(client, "QVPrivateMessageCell", text, text), "") << "its words are drawn in its bubble";
  };

  const std::string question = "今晚一起听歌吗";
  const std::string answer = "好呀，八点见";
  ASSERT_NO_FATAL_FAILURE(openChat(mine, second));
  ASSERT_NO_FATAL_FAILURE(write(mine, first, second, question));
  ASSERT_NO_FATAL_FAILURE(shows(mine, question));
  ASSERT_NO_FATAL_FAILURE(openChat(theirs, first));
  ASSERT_NO_FATAL_FAILURE(shows(theirs, question));
  ASSERT_NO_FATAL_FAILURE(write(theirs, second, first, answer));
  ASSERT_NO_FATAL_FAILURE(shows(theirs, answer));
  // The first person's chat, open all along, takes the answer in.
  ASSERT_NO_FATAL_FAILURE(shows(mine, answer));
  EXPECT_EQ(mine.problemInLog(), "");
  EXPECT_EQ(theirs.problemInLog(), "");
}

// Publishing in the window: a voice recorded at the microphone with an
// effect, a photo from the phone's library cropped for the cover, a title, a
// caption mentioning a friend from the picker, a channel; the post at the
// service with its sound and photo (read by ffprobe and ImageMagick).
TEST_F(DayInTheWindow, PublishingAVoiceWithAnEffectAndAPhoto) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  const std::string me = one("SELECT id FROM users WHERE mobile='13800000001'");
  ASSERT_FALSE(me.empty());
  // The demo phone: a photo library of the service's pictures and a voice at
  // the microphone (its address book already shared, so no prompt asks).
  WindowDriver client({.service = service_, .environment = {"RUXI_CONTACTS_PERMISSION=allowed"}, .demoPhone = true});
  ASSERT_TRUE(client.start());
  ASSERT_TRUE(client.waitForShown("QVMainTabViewController")) << client.log();
  ASSERT_EQ(windowtest::signInByTaps(client, *service_, "13800000001", "ruxi2026"), "");
  ASSERT_TRUE(client.waitForQuiet());
  const long postsBefore = count("SELECT COUNT(*) FROM posts WHERE user_id=" + me);
  // The round done button at the bottom right of the recorder and the cover screen.
  auto tapDone = [&] {
    std::optional<ShownView> done;
    ASSERT_TRUE(client.waitFor([&] {
      for (const auto& v : client.screen().views)
        if (v.className == "UIButton" && v.text.empty() && v.frame.x() > 250 && v.frame.y() > 450) done = v;
      return done.has_value();
    })) << windowtest::describe(client.screen());
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *done));
  };

  // ---- A voice recorded, the cat's effect on it ----
  ASSERT_EQ(windowtest::tapTab(client, 1), "");
  ASSERT_TRUE(client.waitForShown("JXPublishIndexViewController")) << client.saveScreenshot("no-publish");
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "UIButton", "录音"));
  ASSERT_TRUE(client.waitForShown("JXPublishRecordViewController")) << client.saveScreenshot("no-recorder");
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "UIButton", "点击录音"));
  // Four seconds of the voice, as a person holds on before stopping.
  ASSERT_TRUE(client.waitFor([&] { return !client.screen().find("UIButton", "点击录音"); }))
      << windowtest::describe(client.screen());
  const auto started = std::chrono::steady_clock::now();
  client.waitFor([&] { return std::chrono::steady_clock::now() - started > std::chrono::seconds(4); });
  {
    auto state = client.screen();
    const ShownView* record = nullptr;
    for (const auto& v : state.views)
      if (v.className == "UIButton" && v.frame.x() > 100 && v.frame.x() < 150 && v.frame.y() > 450) record = &v;
    ASSERT_TRUE(record) << windowtest::describe(state);
    client.tap(*record);
  }
  ASSERT_TRUE(client.waitForView("UIButton", "继续录音")) << client.saveScreenshot("not-stopped");
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "QVFilterSwitchView", "Cat"));
  ASSERT_NO_FATAL_FAILURE(tapDone());

  // ---- The cover: a photo of the library, cropped ----
  ASSERT_TRUE(client.waitForShown("JXPublishCameraViewController")) << client.saveScreenshot("no-cover");
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "UIButton", "添加封面"));
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "UIButton", "从手机相册选择"));
  ASSERT_TRUE(client.waitForShown("PhotoGridViewController")) << client.saveScreenshot("no-library");
  {
    // The first photo, whole below the bar, its picture drawn.
    std::optional<ShownView> photo;
    ASSERT_TRUE(client.waitFor([&] {
      for (const auto& v : client.screen().views)
        if (v.className == "UIButton" && v.text.empty() && v.frame.width() > 80 &&
            (!photo || v.frame.y() < photo->frame.y() ||
             (v.frame.y() == photo->frame.y() && v.frame.x() < photo->frame.x())))
          photo = v;
      return photo.has_value();
    })) << windowtest::describe(client.screen());
    EXPECT_GE(photo->frame.y(), 64) << "the first photo stands below the bar";
    EXPECT_TRUE(client.waitFor([&] {
      return client.screenshot().countWhere(photo->frame, [](uint32_t p) { return px::isColourful(p); }) > 1000u;
    })) << client.saveScreenshot("library");
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *photo));
  }
  ASSERT_TRUE(client.waitForShown("GQImageCropViewController")) << client.saveScreenshot("no-crop");
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "UIButton", "使用"));
  ASSERT_TRUE(client.waitForView("UIButton", "更换封面")) << client.saveScreenshot("no-cover-taken");
  ASSERT_NO_FATAL_FAILURE(tapDone());

  // ---- A title, a caption mentioning a friend, a channel ----
  ASSERT_TRUE(client.waitForShown("JXPublishShareViewController")) << client.saveScreenshot("no-send");
  auto field = [&](bool title) {
    std::optional<ShownView> found;
    for (const auto& v : client.screen().views)
      if (v.className == "QVTPublishTextView" && (v.frame.y() < 150) == title) found = v;
    return found;
  };
  ASSERT_TRUE(client.waitFor([&] { return field(true) && field(false); })) << windowtest::describe(client.screen());
  ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *field(true)));
  ASSERT_TRUE(client.waitFor([&] { return client.screen().responder == "QVTPublishTextView"; }));
  client.typeText("晚霞");
  ASSERT_TRUE(client.waitFor([&] { return field(true) && field(true)->text == "晚霞"; }))
      << windowtest::describe(client.screen());
  EXPECT_EQ(client.textDrawn("晚霞", field(true)->frame), "") << "the typed title is drawn";
  ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *field(false)));
  client.typeText("傍晚的海边，给@");
  // On the picker a tap opened, the first choice of the class taken and
  // confirmed, back on the screen of the words: the choice's text.
  auto pickFirst = [&](const std::string& picker, const std::string& choiceClass, const std::string& confirm,
                       std::string& chosen) {
    ASSERT_TRUE(client.waitForShown(picker)) << client.saveScreenshot("no-picker");
    const auto choice = client.waitForView(choiceClass);
    ASSERT_TRUE(choice) << windowtest::describe(client.screen());
    chosen = choice->text;
    ASSERT_NO_FATAL_FAILURE(tapWhenQuiet(client, *choice));
    ASSERT_NO_FATAL_FAILURE(tapTitled(client, "UIButton", confirm));
    ASSERT_TRUE(client.waitForShown("JXPublishShareViewController")) << client.saveScreenshot("not-back");
    // Back once the picker's slide has ended: a tap during it goes nowhere, as on the phone.
    ASSERT_TRUE(client.waitForStill()) << client.saveScreenshot("not-still");
  };
  std::string friendName, channel;
  ASSERT_NO_FATAL_FAILURE(pickFirst("QVAtTamselPersonsViewController", "QVPersonTickCell", "完成(1)", friendName));
  const std::string caption = "傍晚的海边，给@" + friendName;
  ASSERT_TRUE(client.waitFor([&] { return field(false) && field(false)->text.find(caption) == 0; }))
      << windowtest::describe(client.screen());
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "QVPublishChannelView", "添加频道"));
  ASSERT_NO_FATAL_FAILURE(pickFirst("QVChannelAddHistoryViewController", "QVTagButton", "完成", channel));
  ASSERT_TRUE(client.waitForView("QVPublishChannelView", channel)) << windowtest::describe(client.screen());

  // ---- 发布: the flow closes, the post is at the service with its sound and photo ----
  ASSERT_NO_FATAL_FAILURE(tapTitled(client, "UIButton", "发布"));
  ASSERT_TRUE(client.waitFor([&] {
    return count("SELECT COUNT(*) FROM posts WHERE user_id=" + me) == postsBefore + 1;
  })) << "the service holds the post "
      << client.saveScreenshot("not-published");
  EXPECT_TRUE(client.waitFor([&] { return client.screen().controller.rfind("JX", 0) != 0; }))
      << "publishing closes the flow " << windowtest::describe(client.screen());
  const std::string post = one("SELECT MAX(id) FROM posts WHERE user_id=" + me);
  EXPECT_EQ(one("SELECT title FROM posts WHERE id=" + post), "晚霞");
  EXPECT_EQ(one("SELECT caption FROM posts WHERE id=" + post).find(caption), 0u);
  EXPECT_EQ(one("SELECT t.name FROM post_tags pt JOIN tags t ON t.id=pt.tag_id WHERE pt.post_id=" + post), channel);
  const std::string uploads = service_->dataDir() + "/uploads/";
  const std::string image = one("SELECT image FROM posts WHERE id=" + post);
  const std::string audio = one("SELECT audio FROM posts WHERE id=" + post);
  const long seconds = count("SELECT audio_length FROM posts WHERE id=" + post);
  ASSERT_FALSE(image.empty());
  ASSERT_FALSE(audio.empty());
  // The photo: a picture ImageMagick reads.
  std::string size;
  EXPECT_EQ(testsupport::runCommand("identify -format '%w %h' '" + uploads + image + "'", &size), 0) << size;
  EXPECT_FALSE(size.empty());
  // The sound: as long as the service says, by ffprobe (the recording ran about four seconds).
  const double heard = uploadedSoundSeconds(audio);
  EXPECT_GT(heard, 2.5);
  EXPECT_NEAR(heard, double(seconds), 1.0);
  EXPECT_EQ(client.problemInLog(), "");
}

}  // namespace
