// WebAuthorizationPage: stand-in of a web view showing the microblog service's
// authorisation page. No browser exists here, so the page is the service's side
// played in process: loading the service's authorize address
// (".../2/oauth2/authorize" with "response_type" "code", the registered app key
// as "client_id" and a "redirect_uri") shows the page asking the user to let
// the app sign in with the service's account (WeiboKit::account()); any other
// address shows an error page. The user's approval sends the browser on to the
// redirect address with the account's tokens in its query ("access_token",
// "refresh_token", "uid", "expires_in", "remind_in"); a refusal sends it on with
// "error" "access_denied".
//
// Every navigation, the first load too, is put to the navigation policy before
// it happens: a policy answering NO cancels it and the page stays as it was.
//
// Threading: main thread.
#pragma once

#include <functional>
#include <string>

namespace kits {

class WebAuthorizationPage {
 public:
  enum class State {
    Blank,      // nothing loaded
    Authorize,  // the service's page asking for the approval
    Error,      // the service refused the address
    Elsewhere,  // the browser went on to an address outside the service
  };

  // NO: the navigation to this address does not happen.
  using NavigationPolicy = std::function<bool(const std::string& url)>;
  void setNavigationPolicy(NavigationPolicy policy) { policy_ = std::move(policy); }

  // Loads the address (after the policy allowed it); NO when it was cancelled.
  bool loadURL(const std::string& url);
  // The user approves or refuses on the authorisation page (nothing elsewhere).
  void approve();
  void deny();

  State state() const { return state_; }
  const std::string& currentURL() const { return url_; }
  // What the page shows.
  const std::string& heading() const { return heading_; }
  const std::string& detail() const { return detail_; }

 private:
  bool navigate(const std::string& url);
  NavigationPolicy policy_;
  State state_ = State::Blank;
  std::string url_;
  std::string redirect_;
  std::string heading_;
  std::string detail_;
};

}  // namespace kits
