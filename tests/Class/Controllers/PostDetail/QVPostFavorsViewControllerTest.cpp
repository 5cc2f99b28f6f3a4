// The likers list: opened from the post screen's likers row (an avatar or the
// more arrow) with the shown post; titled with the post's like count as known
// when it opened; against the local service it pages the post's likers by 20,
// newest first, each row with the follow button and its detail on two lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/Controllers/PostDetail/QVPostFavorsViewController.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

// Gives null while another kind of screen is on top, so a wait can poll it until the likers list
// has been pushed.
std::shared_ptr<QVPostFavorsViewController> topLikers(testsupport::ScreenHost& host) {
  return std::dynamic_pointer_cast<QVPostFavorsViewController>(host.navigationController()->topViewController());
}

// The player and the account are singletons that outlive a test. The destructor resets them after
// the test body and before the base fixture is destroyed, so no playback or account state reaches
// the next test.
class QVPostFavorsOpening : public testsupport::ScreenTest {
 protected:
  ~QVPostFavorsOpening() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    WSQVAccountItem::getInstance()->reset();
  }
  // A silent post (never played) with 9 likes and three likers shown.
  std::string postJson() const {
    // The host is known only at run time, so it is spliced into the picture and audio addresses.
    // The like count of 9 differs from the three likers listed on purpose of the checks: a title
    // of 9 cannot come from the list's length, and the more arrow is due.
    return R"({"id":"p1","captionEx":"说说","author":{"id":"a1","name":"作者"},"imageLarge":"http://)" + api.host() +
           R"(/photo/p1.png","audio":{"url":"http://)" + api.host() +
           R"(/a/p1.mp3","length":0},"mute":true,"likesCount":9,"favored":false,"commentsCount":0,"favors":[)"
           R"({"user":{"id":"l1","name":"甲"},"unread":false},{"user":{"id":"l2","name":"乙"},"unread":false},)"
           R"({"user":{"id":"l3","name":"丙"},"unread":false}]})";
  }
};

TEST_F(QVPostFavorsOpening, ALikersAvatarAndTheMoreArrowOpenTheListOfTheShownPost) {
  api.routes.add("GET", "/photo/p1.png",
                 {200, postdetailtest::solidPng(0xC03020, 320), {{"Content-Type", "image/png"}}});
  // The post request is answered with the same JSON the screen starts from, so a reload leaves the
  // likers and the count as they were.
  api.route("GET", "/api/v2/post",
            R"({"meta":{"status":200,"msg":"OK"},"response":{"post":)" + postJson() + R"(,"giftCount":0}})");
  // The list holds a single liker while the post counts 9, so the title checked further down can
  // only follow the post's own count.
  api.route("GET", "/api/v2/favor/list",
            R"({"meta":{"status":200,"msg":"OK"},"response":{"users":{"list":[)"
            R"({"id":"l1","user":{"id":"l1","name":"甲","signature":"第一位"},"unread":false}],"hasMore":false}}})");
  api.route("GET", "/api/v2/comments",
            R"({"meta":{"status":200,"msg":"OK"},"response":{"comments":{"list":[],"hasMore":false}}})");
  auto post = QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(postJson()));
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPostItem(post);
  // The screen's post and its playlist share one object. The later checks compare pointers, so
  // they hold only if that very object is handed on to the likers list.
  screen->setPlaylistPostItems({post});
  host.open(screen);
  std::shared_ptr<QVFeedDetailCell> cell;
  // The predicate stores the cell as it polls, and the rest of the test uses it. The null checks
  // come first because the row, or its first avatar, may not exist on the early rounds.
  ASSERT_TRUE(host.waitFor([&] {
    cell = std::dynamic_pointer_cast<QVFeedDetailCell>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    return cell && !cell->postAvatarsView()->isHidden() && cell->postAvatarsView()->avatarViewWithIndex(0) &&
           !cell->postAvatarsView()->avatarViewWithIndex(0)->isHidden();
  }));
  // A condition that is never true lets the wait run to its limit, giving the screen time to come
  // to rest before the tap point is worked out. The result is ignored because it is bound to be
  // false.
  host.waitFor([] { return false; }, 1);
  // The first liker's avatar.
  auto avatar = cell->postAvatarsView()->avatarViewWithIndex(0);
  host.driver().tap(avatar->convertPointToView({15, 15}, nullptr));
  std::shared_ptr<QVPostFavorsViewController> likers;
  // The assignment inside the predicate keeps the controller that ended the wait, so the checks
  // below look at that same one.
  ASSERT_TRUE(host.waitFor([&] { return (likers = topLikers(host)) != nullptr; }));
  EXPECT_EQ(likers->postItem(), post);
  EXPECT_EQ(likers->title(), "9人喜欢");
  ASSERT_TRUE(host.waitFor([&] { return likers->rows().firstCellItemForClass<QVPersonCellItem>() != nullptr; }));
  // Once a person row is there, the latest request received must name the shown post.
  EXPECT_NE(api.requests().back().target.find("post=p1"), std::string::npos);
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("likers-one");
  // The one liker's follow button, red at the row's right end.
  auto row = likers->rows().firstCellItemForClass<QVPersonCellItem>();
  // The sample lies at x = 375 - 55 + 6 = 326 and 10 points above the middle of the first row,
  // whose top is taken to be at y = 64. A change to the row's height moves the point along with
  // it.
  EXPECT_TRUE(picture.isNear({375 - 55 + 6, 64 + row->cellHeight() / 2 - 10}, 0xDA372A, 16));

  // Back on the post: the more arrow (9 likes, fewer slots) opens the list too.
  host.navigationController()->popViewController(false);
  // The pop is not animated, but the post screen still gets time to settle, since the cell found
  // earlier is used again for the next tap.
  host.waitFor([] { return false; }, 1);
  const auto& more = cell->postAvatarsView()->moreButton();
  ASSERT_FALSE(more->isHidden());
  // The button stretches from the last avatar to the right, so a point 5 in from its right end at
  // half height is well clear of the avatars.
  host.driver().tap(more->convertPointToView({UIViewTools::width(*more) - 5, UIViewTools::height(*more) / 2}, nullptr));
  std::shared_ptr<QVPostFavorsViewController> again;
  ASSERT_TRUE(host.waitFor([&] { return (again = topLikers(host)) != nullptr; }));
  // The first controller is still held by its pointer after the pop, so its address cannot be
  // reused and a different pointer proves that a new list was made.
  EXPECT_NE(again, likers);
  EXPECT_EQ(again->postItem(), post);
}

class QVPostFavorsOnTheService : public testsupport::ServiceScreenTest<30, 10, 48> {};

// The expected likers are read straight from the service's database, so the client's paging is
// compared with a source it has no part in.
TEST_F(QVPostFavorsOnTheService, PagesThePostsLikersByTwenty) {
  // Ordering by id with a limit of one picks the same post on every run over the same data.
  auto posts = service_->query("SELECT id FROM posts WHERE deleted=0 ORDER BY id LIMIT 1");
  ASSERT_FALSE(posts.empty());
  const std::string id = posts.front();
  // Every person likes the post, one second apart.
  ASSERT_TRUE(service_->execute("DELETE FROM likes WHERE post_id=" + id +
                                "; INSERT INTO likes(user_id, post_id, create_time) SELECT u.id, " + id +
                                ", 1700000000000 + u.id * 1000 FROM users u;"));
  // Each like is stamped 1700000000000 + id * 1000, so the times are distinct and the highest user
  // id comes first. The second sort key would matter only for equal times.
  auto expected =
      service_->query("SELECT user_id FROM likes WHERE post_id=" + id + " ORDER BY create_time DESC, user_id");
  // With 20 likers or fewer there would be no second page, and taking the first 20 below could run
  // past the end of the vector.
  ASSERT_GT(expected.size(), 20u);
  auto post = std::make_shared<QVPostItem>();
  post->setQvId(id);
  // The title is checked right after opening, before any wait for rows, so the count has to be on
  // the post already.
  post->setLikesCount(static_cast<int64_t>(expected.size()));
  auto likers = std::make_shared<QVPostFavorsViewController>();
  likers->setPostItem(post);
  host.open(likers);
  EXPECT_EQ(likers->title(), std::to_string(expected.size()) + "人喜欢");
  // Reads the ids from the rows as they stand at each call. The cast leaves out rows of other
  // kinds, such as the loading row at the end, so the size counts people only.
  auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& row : likers->rows())
      if (auto p = std::dynamic_pointer_cast<QVPersonCellItem>(row))
        out.push_back(p->personItem()->qvId().value_or(""));
    return out;
  };
  ASSERT_TRUE(host.waitFor([&] { return ids().size() == 20; }, 60));
  EXPECT_EQ(ids(), std::vector<std::string>(expected.begin(), expected.begin() + 20));
  // While likers remain, the last row is the one that loads more; the scroll further down brings
  // it into view.
  auto more = std::dynamic_pointer_cast<FWTableMoreCellItem>(likers->rows().lastCellItem());
  ASSERT_TRUE(more);
  EXPECT_TRUE(more->shouldLoadMore());
  auto first = likers->rows().firstCellItemForClass<QVPersonCellItem>();
  EXPECT_TRUE(first->showSignature());
  EXPECT_EQ(first->customSingatureThemeUIType(),
            std::optional<std::string>(QVPersonCellItem::kDoubleLineSignatureType));
  host.waitFor([] { return false; }, 1);
  host.render().write("likers-first-page");
  // The end of the list asks for the next page.
  likers->tableView()->scrollToRowAtIndexPath(
      ui::IndexPath::forRow(static_cast<long>(likers->rows().cellItemsCount()) - 1, 0),
      ui::TableViewScrollPosition::Bottom, false);
  ASSERT_TRUE(host.waitFor([&] { return ids().size() == expected.size(); }, 60));
  // Comparing the whole list, and not just its size, catches a liker repeated, skipped or out of
  // order where the pages join.
  EXPECT_EQ(ids(), expected);
}

}  // namespace
