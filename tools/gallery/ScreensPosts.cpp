// Subsystems 13 and 14: the post screens; the account.
#include "Class/Controllers/Account/QVAccountBindingViewController.h"
#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVMobileBindSinaWeiboViewController.h"
#include "Class/Controllers/Account/QVRegisterUserInfoViewController.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVPostFavorsViewController.h"
#include "Class/Controllers/PostDetail/QVXiamiViewController.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/TestDriver.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

// Two ways of making a screen appear here. screenOf builds the object and lets a lambda set it up,
// while madeScreen takes a lambda that builds it, which is needed where the constructor has
// arguments or other work comes first.
void addPostScreens(std::vector<Screen>& out) {
  auto post = screenOf<QVFeedDetailViewController>(
      13, "A post: photo, sound, likes and comments.",
      [](QVFeedDetailViewController& s, const Context& c) { s.setPostItem(c.post()); });
  // The title depends on the post, so it is given as a function and not as fixed text the way
  // titled does it. The player below uses the same one.
  post.titleOf = authorName;
  out.push_back(post);
  auto player =
      madeScreen("QVFeedDetailPlayerViewController", 13, "The full-screen player of a post.", [](const Context& c) {
        // The post is fetched once and used twice, as the current item and as the sole entry of
        // the play list. Both are then the same object, and the current item is certain to be
        // found in its list.
        auto p = c.post();
        return std::make_shared<QVFeedDetailPlayerViewController>(p, std::vector<std::shared_ptr<QVPostItem>>{p});
      });
  player.titleOf = authorName;
  out.push_back(player);
  // Reached as a person reaches it: the music button of a post playing a song, shown while the server constants
  // have the music service on.
  auto xiami = madeScreen("QVXiamiViewController", 15,
                          "The music service's page, from the music button of the post screen of the demo's song post"
                          " (the second demo account's newest post).",
                          [](const Context& c) {
                            // The constants go in before the post screen is made, since they
                            // decide whether its music button is shown. The settings object is
                            // shared by the process, so they stay there after this screen until
                            // something replaces them.
                            if (c.demo && c.demo->constants.isDict())
                              WSQVUserSettings::getInstance()->setConstantItem(
                                  QVRawItem::createWithDict<QVConstantItem>(c.demo->constants));
                            auto post = std::make_shared<QVFeedDetailViewController>();
                            // Uses the song post, not the usual post(), because the button belongs
                            // to a post that plays a song.
                            post->setPostItem(c.songPost());
                            return post;
                          });
  xiami.show = [](testsupport::ScreenHost& host, const ScreenRef& screen, const Context&) {
    host.open(screen);
    // Comes before the button is looked at, so that the post has had its chance to load and the
    // hidden flag reflects it. The second settle, after the tap, is for the page the tap opens.
    host.settle();
    auto post = std::static_pointer_cast<QVFeedDetailViewController>(screen);
    // When the button is missing or hidden nothing is tapped, and the picture is that of the post
    // screen itself.
    if (post->xiamiButton() && !post->xiamiButton()->isHidden()) host.driver().tapView(*post->xiamiButton());
    host.settle();
  };
  out.push_back(xiami);
  // Gets the same kind of post item as the post screen and works from it alone, so no post screen
  // has to be opened first.
  out.push_back(screenOf<QVPostFavorsViewController>(
      13, "The people who liked a post.",
      [](QVPostFavorsViewController& s, const Context& c) { s.setPostItem(c.post()); }));
}

// These screens are built without demo data: no lambda here reads the context. What they show
// therefore comes from the account state and the service, not from an item handed to them.
void addAccountScreens(std::vector<Screen>& out) {
  out.push_back(titled(
      local(screenOf<QVLoginHomeViewController>(14, "The login: phone number and the social sign-ins.")), "登录"));
  out.push_back(screenOf<QVAccountBindingViewController>(14, "The sign-in sources bound to the account."));
  out.push_back(
      local(madeScreen("QVVerifyPhoneNumberViewController", 14, "Registering: the phone number's code.",
                       [](const Context&) { return std::make_shared<QVVerifyPhoneNumberViewController>(0); })));
  out.push_back(local(madeScreen("QVBindPhoneNumberViewController", 14, "Binding a phone number.",
                                 [](const Context&) { return std::make_shared<QVBindPhoneNumberViewController>(0); })));
  out.push_back(local(screenOf<QVMobileBindSinaWeiboViewController>(14, "Binding the microblog to a phone account.")));
  // The form is given a default-made value, so it starts without any details carried over from an
  // earlier registration step.
  out.push_back(local(
      madeScreen("QVRegisterUserInfoViewController", 14, "Registering: name, picture and signature.",
                 [](const Context&) { return std::make_shared<QVRegisterUserInfoViewController>(fnd::Value(), 0); })));
}

}  // namespace gallery
