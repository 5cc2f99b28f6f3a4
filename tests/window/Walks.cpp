#include "tests/window/Walks.h"

#include <algorithm>
#include <optional>

#include "tests/DevServer/DevServerProcess.h"

namespace windowtest {

std::vector<ShownView> tabButtons(const ScreenState& state) {
  std::vector<ShownView> tabs;
  for (const auto& v : state.views)
    if (v.className == "QVTabBarButton") tabs.push_back(v);
  std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.frame.x() < b.frame.x(); });
  return tabs;
}

namespace {

// Taps the prompt's drawn 残忍拒绝 and waits for the prompt to go.
std::string tapRatingLater(WindowDriver& client, const ShownView& later) {
  client.tap(later);
  if (!client.waitFor([&] { return !client.screen().find("", kRatingLater); }))
    return "the rating prompt stayed after its 残忍拒绝 " + client.saveScreenshot("rating-prompt");
  return "";
}

}  // namespace

std::string putOffRatingPrompt(WindowDriver& client) {
  // The window at rest: a presentation that was ending has ended and the main
  // tabs' appearance has shown the prompt, when it is due.
  if (!client.waitForStill()) return "the window never stood still";
  auto state = client.screen();
  const ShownView* later = state.find("", kRatingLater);
  return later ? tapRatingLater(client, *later) : "";
}

std::string answerRatingPrompt(WindowDriver& client) {
  auto later = client.waitForView("", kRatingLater);
  if (!later) return "no rating prompt over the main tabs " + client.saveScreenshot("rating-prompt");
  return tapRatingLater(client, *later);
}

std::string waitForMainTabs(WindowDriver& client, double budget) {
  std::string failed;
  if (!client.waitFor(
          [&] {
            auto state = client.screen();
            // The prompt comes when the tabs appear and a reply they wait for is in.
            if (const ShownView* later = state.find("", kRatingLater)) {
              failed = tapRatingLater(client, *later);
              return !failed.empty();
            }
            return tabButtons(state).size() == 3;
          },
          budget))
    return "the main tabs' buttons never showed:\n" + describe(client.screen());
  return failed;
}

std::string tapTab(WindowDriver& client, size_t index) {
  if (std::string failed = putOffRatingPrompt(client); !failed.empty()) return failed;
  if (std::string failed = waitForMainTabs(client); !failed.empty()) return failed;
  // At rest before the tap: a prompt or a screen still moving takes it otherwise.
  client.waitForRest();
  if (std::string failed = waitForMainTabs(client); !failed.empty()) return failed;
  const auto tabs = tabButtons(client.screen());
  if (tabs.size() != 3) return "the main tabs' buttons went:\n" + describe(client.screen());
  client.tap(tabs[index]);
  return "";
}

std::string openLoginByTaps(WindowDriver& client) {
  if (std::string failed = tapTab(client, 2); !failed.empty()) return failed;
  // The rating prompt can come up over the own tab after the tab's tap (the
  // main tabs' appearance shows it once a reply they wait for is in): a tap
  // on 立即登录 then meets the prompt. It is put off and the tap made again.
  bool loginShown = false;
  for (int attempt = 0; attempt < 3 && !loginShown; ++attempt) {
    if (std::string failed = putOffRatingPrompt(client); !failed.empty()) return failed;
    auto placeholder = client.waitForView("", "立即登录");
    if (!placeholder) return "no 立即登录 on the own tab " + client.saveScreenshot("own-tab");
    client.tap(*placeholder);
    loginShown = client.waitFor([&] {
      auto state = client.screen();
      return state.shows("QVLoginHomeViewController") || state.find("", "残忍拒绝");
    }) && client.screen().shows("QVLoginHomeViewController");
  }
  if (!loginShown) return "no login screen " + client.saveScreenshot("no-login");
  return "";
}

std::string signInByTaps(WindowDriver& client, const devservertest::DevServerProcess& service,
                         const std::string& mobile, const std::string& password) {
  if (std::string failed = openLoginByTaps(client); !failed.empty()) return failed;
  // Its presentation has ended: the fields stand where they are listed.
  if (!client.waitForStill()) return "the login screen never stood still";
  // The fields themselves (the background's tap lists every text it holds).
  auto number = client.waitForView("UITextField", "手机号");
  auto secret = client.waitForView("UITextField", "密码");
  if (!number || !secret) return "no fields:\n" + describe(client.screen());
  client.tap(*number);
  if (!client.waitFor([&] { return client.screen().responder == "UITextField"; }, 20))
    return "the tapped number field does not take the typing " + client.saveScreenshot("field-tapped");
  client.typeText(mobile);
  auto typed = client.waitForView("UITextField", mobile, 20);
  if (!typed) return "the number typed does not show " + client.saveScreenshot("typed");
  if (std::string undrawn = client.textDrawn(mobile, typed->frame); !undrawn.empty())
    return "the number typed is not drawn: " + undrawn;
  client.tap(*secret);
  client.typeText(password);
  std::optional<ShownView> login;
  client.waitFor([&] {
    for (const auto& v : client.screen().views)
      if (v.text == "登录") login = v;
    return login.has_value();
  });
  if (!login) return "no 登录 button:\n" + describe(client.screen());
  if (!client.waitForQuiet()) return "the login screen's requests never ended";
  client.tap(*login);
  auto rows = service.query("SELECT id FROM users WHERE mobile='" + mobile + "'");
  if (rows.empty()) return "no account " + mobile + " at the service";
  const std::string me = rows.front();
  // Signed in: the service gave the account a token, the login screen went,
  // and the own tab shows the person, not the placeholder.
  bool signedIn = client.waitFor([&] {
    auto tokens = service.query("SELECT COUNT(*) FROM tokens WHERE user_id=" + me);
    if (tokens.empty() || tokens.front() == "0") return false;
    auto state = client.screen();
    return !state.shows("QVLoginHomeViewController") && !state.find("", "立即登录");
  });
  if (!signedIn) return "signing in did not finish " + client.saveScreenshot("signing-in");
  return "";
}

}  // namespace windowtest
