// Subsystems 13 and 14: the post screens; the account.
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

void addPostScreens(std::vector<Screen>& out) {
  auto post = screenOf<QVFeedDetailViewController>(
      13, "A post: photo, sound, likes and comments.",
      [](QVFeedDetailViewController& s, const Context& c) { s.setPostItem(c.post()); });
  post.titleOf = authorName;
  out.push_back(post);
}

void addAccountScreens(std::vector<Screen>& out) {
  out.push_back(titled(
      local(screenOf<QVLoginHomeViewController>(14, "The login: phone number and the social sign-ins.")), "登录"));
}

}  // namespace gallery
