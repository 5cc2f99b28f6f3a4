// The post screen's comments against the loopback API: the stored page then
// one network reload, comment rows measured and drawn (60 and 67 points, the
// text W - 110 wide, the voice button's width, the swipe container with
// "举报" and "删除"), a sent comment at row 1 with its spinner (replaced on
// success, gone on failure, the empty row back only at count 0), whitespace
// never sent, reply targets latest first and toggled per author, the body the
// service receives read by Python's email and json modules (the voice part
// plays back), a comment deleted while on its way, and the player's state
// reaching only a cell that still shows its item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/PostDetail/QVDetailToolBar.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVVerticalTextButton.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVAtPersonsView.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVEndpoint.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenTest.h"

namespace {

constexpr const char* kCommentsPath = "/api/v2/comments";
constexpr const char* kSendPath = "/api/v1/comments";

std::string commentJson(const std::string& id, const std::string& authorId, const std::string& name,
                        const std::string& text, int audioLength = -1, const std::string& at = "") {
  std::string json = R"({"id":")" + id + R"(","type":")" + (audioLength >= 0 ? "audio" : "text") + R"(","comment":")" +
                     text + R"(","author":{"id":")" + authorId + R"(","name":")" + name +
                     R"("},"commentTime":1418000100000)";
  if (audioLength >= 0)
    json += R"(,"audio":{"url":"http://127.0.0.1:9/c/)" + id + R"(.mp3","length":)" + std::to_string(audioLength) + "}";
  if (!at.empty()) json += R"(,"at":[)" + at + "]";
  return json + "}";
}

std::string commentsPage(const std::vector<std::string>& comments, bool hasMore) {
  std::string list;
  for (const auto& c : comments) list += (list.empty() ? "" : ",") + c;
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"cmts":{"list":[)" + list + R"(],"hasMore":)" +
         (hasMore ? "true" : "false") + R"(,"nextCursorId":"n1"}}})";
}

class QVFeedDetailCommentsTest : public testsupport::ScreenTest {
 protected:
  ~QVFeedDetailCommentsTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    WSQVAccountItem::getInstance()->reset();
  }
  std::shared_ptr<QVPostItem> post(const std::string& id, int64_t comments) {
    auto dict =
        fnd::parseJson(R"({"id":")" + id + R"(","author":{"id":"a1","name":"作者"},"audio":{"url":"http://)" +
                       api.host() + R"(/a/x.mp3","length":0},"commentsCount":)" + std::to_string(comments) + "}");
    return QVRawItem::createWithDict<QVPostItem>(dict);
  }
  std::shared_ptr<QVFeedDetailViewController> open(const std::shared_ptr<QVPostItem>& shown) {
    api.route("GET", "/api/v2/post",
              R"({"meta":{"status":200,"msg":"OK"},"response":{"post":{"id":")" + *shown->qvId() +
                  R"(","commentsCount":)" + std::to_string(shown->commentsCount()) + "}}}");
    auto screen = std::make_shared<QVFeedDetailViewController>();
    screen->setPostItem(shown);
    host.open(screen);
    return screen;
  }
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-49"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId("me");
    me->setName("我");
    account->setMyselfPersonItem(me);
  }
  static std::shared_ptr<QVCommentCellItem> rowAt(QVFeedDetailViewController& screen, uint64_t i) {
    return std::dynamic_pointer_cast<QVCommentCellItem>(screen.rows().cellItemForRow(i));
  }
  static std::vector<std::string> rowKinds(QVFeedDetailViewController& screen) {
    std::vector<std::string> kinds;
    auto rows = screen.rows();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
      auto row = rows.cellItemForRow(i);
      if (std::dynamic_pointer_cast<QVFeedDetailCellItem>(row)) {
        kinds.push_back("post");
      } else if (auto c = std::dynamic_pointer_cast<QVCommentCellItem>(row)) {
        kinds.push_back((c->showSipnner() ? "sending " : "") + c->commentItem()->qvId().value_or("?"));
      } else if (std::dynamic_pointer_cast<FWTableEmptyCellItem>(row)) {
        kinds.push_back("empty");
      } else if (std::dynamic_pointer_cast<FWTableMoreCellItem>(row)) {
        kinds.push_back("more");
      } else if (std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(row)) {
        kinds.push_back("spacer");
      } else if (std::dynamic_pointer_cast<FWTableLoadingCellItem>(row)) {
        kinds.push_back("loading");
      } else {
        kinds.push_back("other");
      }
    }
    return kinds;
  }
  // The held request has reached the service: the clock passes the client's
  // time-out, which gives up on it. Nothing else is on its way, and the clock
  // stands still for what follows (the look-up is answered in its own time).
  void giveUpWaiting(int requests, double pastTheTimeOut = kPastTheTimeOut) {
    ASSERT_TRUE(api.server().runMainLoopUntilRequests(requests));
    time.clock().advanceBy(pastTheTimeOut);
  }
  static constexpr double kPastTheTimeOut = 20;  // the requests' 10 s, 1.5 times for a body, and some
  // A voice's upload waits by its size (a minute at least), 1.5 times while its
  // body has not gone out.
  static double pastTheUploadTimeOut(const std::string& voice) { return wsqv::uploadTimeout(voice.size()) * 1.5 + 10; }
  // A take as the recorder leaves it in the voice comments' folder, finished:
  // the screen sends it.
  static std::string recordVoice(QVFeedDetailViewController& screen, const std::string& voice) {
    const std::string take = screen.audioStoragePath();
    EXPECT_TRUE(fnd::FileManager::writeFile(take, fnd::Bytes(voice.begin(), voice.end()), true));
    screen.audioRecorderDidFinishRecordingWithAudioFile(take);
    return take;
  }
  // The red mark of a failed send, drawn where the row's spinner turned.
  bool failedMarkDrawn(QVCommentCell& cell) {
    if (cell.resendButton()->isHidden() || !cell.spinner()->isHidden()) return false;
    const ui::Rect mark = cell.resendButton()->convertRectToView(cell.resendButton()->bounds(), nullptr);
    const ui::Rect spinner = cell.spinner()->convertRectToView(cell.spinner()->bounds(), nullptr);
    if (std::abs(mark.midX() - spinner.midX()) > 1 || std::abs(mark.midY() - spinner.midY()) > 1) return false;
    host.finishAnimations();
    return host.render().countWhere(mark, [](uint32_t c) {
      using namespace testsupport::pixels;
      return red(c) > 180 && green(c) < 120 && blue(c) < 120;
    }) > 20u;
  }
  std::vector<endpointtest::Sent> sentComments() const {
    std::vector<endpointtest::Sent> out;
    for (const auto& request : api.requests())
      if (request.method == "POST" && request.target.rfind(kSendPath, 0) == 0)
        out.push_back(endpointtest::readSent(request));
    return out;
  }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(QVFeedDetailCommentsTest, TheStoredPageThenOneNetworkReloadThenLaterPages) {
  api.route("GET", kCommentsPath,
            commentsPage({commentJson("c1", "u1", "阿木", "好听"), commentJson("c2", "u2", "Lily", "", 29)}, true));
  auto p = post("p1", 3);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "c1", "c2", "more"}; }));
  EXPECT_EQ(api.requestsTo(kCommentsPath), 1u);
  // A second screen of the same post finds the stored page, then asks the network once.
  host.navigationController()->popToRootViewController(false);
  auto again = open(p);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kCommentsPath) == 2; }));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(api.requestsTo(kCommentsPath), 2u) << "one network reload after the stored page";
  EXPECT_EQ(rowKinds(*again), (V{"post", "c1", "c2", "more"}));

  // A later page with no comments and no more pages closes with the spacer.
  api.route("GET", kCommentsPath, commentsPage({}, false));
  again->moreItemsWillLoadWithTableView(*again->tableView());
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*again) == V{"post", "c1", "c2", "spacer"}; }));
}

TEST_F(QVFeedDetailCommentsTest, APostWithoutCommentsShowsTheEmptyRow) {
  api.route("GET", kCommentsPath, commentsPage({}, false));
  auto screen = open(post("p1", 0));
  ASSERT_TRUE(host.waitFor([&] {
    return rowKinds(*screen) == V{"post", "empty"};
  })) <<
      [&] {
        std::string t;
        for (auto& k : rowKinds(*screen)) t += k + " ";
        for (auto& r : api.requests()) t += r.target + " ";
        return t;
      }();
  auto empty = std::dynamic_pointer_cast<FWTableEmptyCellItem>(screen->rows().cellItemForRow(1));
  EXPECT_EQ(empty->tipString(), "还没有人评论~");
}

TEST_F(QVFeedDetailCommentsTest, RowsAreMeasuredFromTheirComments) {
  signIn();
  const double w = 375;
  auto font = FWThemeCenter::getInstance()->fontOfThemeType(QVCommentCellItem::kCommentLabelType);
  const double line =
      NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines("阿木: 好听", font, w - 110, 20);
  ASSERT_GT(line, 0);
  auto make = [](const std::string& json, bool deletable) {
    auto item = std::make_shared<QVCommentCellItem>(deletable);
    item->setRawObject(fnd::Value(
        std::static_pointer_cast<fnd::Object>(QVRawItem::createWithDict<QVCommentItem>(fnd::parseJson(json)))));
    return item;
  };
  // One line of text: at least 30 high, a 60-point row; with a reply line 20 more.
  auto plain = make(commentJson("c1", "u1", "阿木", "好听"), false);
  EXPECT_EQ(plain->commentHeight(), std::max(30.0, line));
  EXPECT_EQ(plain->commentWidth(), w - 110);
  EXPECT_EQ(plain->cellHeight(), 60);
  EXPECT_EQ(plain->containerWidth(), w + 90) << "someone else's comment: 举报 only";
  auto reply =
      make(commentJson("c2", "u1", "阿木", "好听", -1, R"({"id":"u7","name":"Ann"},{"id":"u8","name":"Bo"})"), true);
  EXPECT_EQ(reply->atPersonsString(), "回复 Ann, Bo");
  EXPECT_EQ(reply->atPersonHeight(), 20);
  EXPECT_EQ(reply->cellHeight(), std::max(60.0, line + 20 + 30));
  if (line == 17) {
    EXPECT_EQ(reply->cellHeight(), 67);
  }
  EXPECT_EQ(reply->containerWidth(), w + 140) << "on the user's own post: 举报 and 删除";
  // A voice comment: one line, at least 30, never into the button.
  for (const auto& [length, button] : {std::pair{29L, 83L}, std::pair{30L, 84L}}) {
    auto voice = make(commentJson("c3", "u1", "阿木", "", static_cast<int>(length)), false);
    EXPECT_EQ(QVAudioCommentButton::buttonWidthWithAudioLength(length), button);
    EXPECT_GE(voice->commentHeight(), 30);
    EXPECT_LE(voice->commentWidth(), w - 110 - static_cast<double>(button));
  }
  // The user's own comment cannot be reported.
  auto own = make(commentJson("c4", "me", "我", "好"), true);
  EXPECT_FALSE(own->complainable());
  EXPECT_EQ(own->containerWidth(), w + 90);
  // A shorter comment keeps the taller height.
  reply->setRawObject(plain->rawObject());
  EXPECT_EQ(reply->cellHeight(), std::max(60.0, line + 20 + 30));
}

TEST_F(QVFeedDetailCommentsTest, RowsAreDrawnWithTheirSwipeMenus) {
  signIn();
  api.route("GET", kCommentsPath,
            commentsPage({commentJson("c1", "u1", "阿木", "好听"), commentJson("c2", "u2", "Lily", "", 29),
                          commentJson("c3", "me", "我", "谢谢")},
                         false));
  auto p = post("p1", 3);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen).size() == 5; }));
  screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(1, 0), ui::TableViewScrollPosition::Top, false);
  host.settle();
  auto cellAt = [&](long row) {
    return std::dynamic_pointer_cast<QVCommentCell>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  };
  auto text = cellAt(1), voice = cellAt(2), own = cellAt(3);
  ASSERT_TRUE(text && voice && own);
  EXPECT_EQ(text->commentLabel()->text(), "阿木: 好听");
  EXPECT_TRUE(text->audioCommentButton()->isHidden());
  EXPECT_FALSE(text->replyButton()->isHidden()) << "someone else's comment shows its age in the reply button";
  EXPECT_TRUE(text->replyLabel()->isHidden());
  EXPECT_FALSE(text->complaintButton()->isHidden());
  EXPECT_EQ(text->deleteButton()->frame().width(), 0) << "neither deletable nor the user's own";
  EXPECT_FALSE(voice->audioCommentButton()->isHidden());
  EXPECT_EQ(voice->audioCommentButton()->frame().width(), 83);
  EXPECT_LE(voice->audioCommentButton()->frame().x(), 92 + 375 - 110 - 83);
  EXPECT_TRUE(own->complaintButton()->isHidden());
  EXPECT_FALSE(own->replyLabel()->isHidden());
  EXPECT_EQ(own->deleteButton()->frame().x(), own->replyButton()->frame().maxX()) << "删除 after the reply place";
  auto picture = host.render();
  picture.write("comments");
  // The voice comment's red button, drawn.
  const auto& button = *voice->audioCommentButton();
  ui::Rect box = button.convertRectToView(button.bounds(), host.windowRef().get());
  EXPECT_GT(
      picture.countWhere(
          box, [](uint32_t c) { return testsupport::pixels::red(c) > 180 && testsupport::pixels::green(c) < 90; }),
      static_cast<size_t>(box.width() * box.height()));

  // The player's state reaches only a cell still showing its item.
  auto voiceItem = rowAt(*screen, 2);
  voiceItem->playingObject()->playerStateDidChange(QVTFeedPlayer::getInstance(), kQVPlayerStateBuffering);
  EXPECT_TRUE(voice->audioCommentButton()->playImage()->isHidden());
  voice->setItem(rowAt(*screen, 1));  // reused for another row
  const unsigned long before = voice->audioCommentButton()->playerState();
  voiceItem->playingObject()->playerStateDidChange(QVTFeedPlayer::getInstance(), kQVPlayerStatePlaying);
  EXPECT_EQ(voice->audioCommentButton()->playerState(), before) << "the reused cell keeps its own state";
}

TEST_F(QVFeedDetailCommentsTest, ATextCommentIsSentWithItsRepliesAndReplacesItsLocalRow) {
  signIn();
  api.route("GET", kCommentsPath,
            commentsPage({commentJson("c1", "u1", "阿木", "好听"), commentJson("c2", "u2", "Lily", "不错"),
                          commentJson("c3", "u1", "阿木", "再来")},
                         false));
  api.route("POST", kSendPath,
            R"({"meta":{"status":200,"msg":"OK"},"response":)" + commentJson("c9", "me", "我", "谢谢 你们") + "}");
  auto p = post("p1", 3);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen).size() == 5; }));

  // Replies: 阿木, then Lily; the bar names the latest first; 阿木 again toggles him off.
  screen->replyDidSelectedWithCellItem(rowAt(*screen, 1), false);
  screen->replyDidSelectedWithCellItem(rowAt(*screen, 2), false);
  EXPECT_EQ(screen->atPersonsView()->textLabel()->text(), "回复 Lily, 阿木");
  EXPECT_FALSE(screen->atPersonsView()->isHidden());
  screen->replyDidSelectedWithCellItem(rowAt(*screen, 3), false);
  EXPECT_TRUE(rowAt(*screen, 3)->at());
  screen->replyDidSelectedWithCellItem(rowAt(*screen, 3), true);
  EXPECT_FALSE(rowAt(*screen, 1)->at()) << "every row of 阿木 unmarked";
  EXPECT_FALSE(rowAt(*screen, 3)->at());
  EXPECT_EQ(screen->atPersonsView()->textLabel()->text(), "回复 Lily");
  screen->replyDidSelectedWithCellItem(rowAt(*screen, 1), false);

  // Whitespace only is cleared and not sent.
  auto field = screen->toolbar()->textView();
  field->setText(" \n\t ");
  EXPECT_FALSE(screen->growingTextViewShouldReturn(*field));
  EXPECT_EQ(field->text(), "");
  host.settle();
  EXPECT_TRUE(sentComments().empty());

  api.route("GET", kCommentsPath,
            commentsPage({commentJson("c9", "me", "我", "谢谢 你们"), commentJson("c1", "u1", "阿木", "好听"),
                          commentJson("c2", "u2", "Lily", "不错"), commentJson("c3", "u1", "阿木", "再来")},
                         false));
  field->setText("谢谢 你们");
  screen->growingTextViewShouldReturn(*field);
  EXPECT_EQ(field->text(), "谢谢 你们") << "the words stay until the service holds them";
  EXPECT_EQ(rowKinds(*screen)[1], "sending ?") << "the local row at row 1 with its spinner";
  screen->growingTextViewShouldReturn(*field);
  EXPECT_EQ(screen->commentsBeingSent(), 1u) << "the same words are not sent twice while on their way";
  ASSERT_TRUE(host.waitFor([&] { return sentComments().size() == 1; }));
  auto sent = sentComments()[0];
  EXPECT_EQ(endpointtest::valueOf(sent.form, "type"), "text");
  EXPECT_EQ(endpointtest::valueOf(sent.form, "content"), "谢谢 你们");
  EXPECT_EQ(endpointtest::valueOf(sent.form, "post"), "p1");
  auto at = postdetailtest::pythonLines("import json,sys\nprint(','.join(json.loads(sys.stdin.read())))",
                                        {endpointtest::valueOf(sent.form, "at")});
  EXPECT_EQ(at, (V{"u2,u1"})) << "in the order they were added";

  ASSERT_TRUE(host.waitFor([&] { return p->commentsCount() == 4; })) << screen->commentsBeingSent() << " " << [&] {
    std::string t;
    for (auto& k : rowKinds(*screen)) t += k + " ";
    return t;
  }();
  EXPECT_TRUE(screen->commentAtPersons().empty());
  EXPECT_TRUE(screen->atPersonsView()->isHidden());
  EXPECT_EQ(field->text(), "") << "stored: the words leave the field";
  // The service's comment replaces the local row with the same rows the first page then brings again: wait for
  // that page's request, not for the rows.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kCommentsPath) == 2u; }));
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "c9", "c1", "c2", "c3", "spacer"}; }))
      << "the service's comment, spinner off, and the first page again";
  host.settle();
  EXPECT_EQ(api.requestsTo(kCommentsPath), 2u);
}

TEST_F(QVFeedDetailCommentsTest, AFailedFirstCommentBringsTheEmptyRowBack) {
  signIn();
  api.route("GET", kCommentsPath, commentsPage({}, false));
  api.route("POST", kSendPath, R"({"meta":{"status":500,"msg":"busy"},"response":{}})", 500);
  auto p = post("p1", 0);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "empty"}; }));
  screen->postCommentWithTextOrAudioPath(std::string("第一"), std::nullopt);
  EXPECT_EQ(rowKinds(*screen), (V{"post", "sending ?"}));
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "empty"}; }));
  EXPECT_EQ(p->commentsCount(), 0);

  // On a post with comments a failure adds no empty row.
  api.route("GET", kCommentsPath, commentsPage({commentJson("c1", "u1", "阿木", "好听")}, false));
  p->setCommentsCount(1);
  api.route("GET", "/api/v2/post",
            R"({"meta":{"status":200,"msg":"OK"},"response":{"post":{"id":"p1","commentsCount":1}}})");
  screen->itemsWillReloadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kCommentsPath) == 2; }));
  ASSERT_TRUE(host.waitFor([&] {
    return rowKinds(*screen) == V{"post", "c1", "spacer"};
  })) <<
      [&] {
        std::string t;
        for (auto& k : rowKinds(*screen)) t += k + " ";
        return t;
      }();
  screen->postCommentWithTextOrAudioPath(std::string("第二"), std::nullopt);
  ASSERT_TRUE(host.waitFor([&] {
    return rowKinds(*screen) == V{"post", "c1", "spacer"};
  })) <<
      [&] {
        std::string t;
        for (auto& k : rowKinds(*screen)) t += k + " ";
        return t;
      }();
  EXPECT_EQ(p->commentsCount(), 1);
}

// The answer of a sent comment is lost (held until the client gives up, or a
// reply that cannot be read): the service may hold the comment, so the screen
// reads the post's newest comments before it says anything. Found there (by
// the signed-in person, the same words, made since the send): shown as sent,
// counted, the words leave the field. Not there: the failure's text is drawn,
// the row goes and the words stay in the field to be sent again. A refusal of
// the service is not asked about. Each case: one comment at the service.
TEST_F(QVFeedDetailCommentsTest, ACommentWhoseAnswerIsLostIsLookedUpBeforeItIsCalledFailed) {
  signIn();
  struct Case {
    testsupport::ReplyFault fault;
    bool stored;        // the service holds the comment
    const char* shown;  // the toast drawn; "" none
  };
  const Case cases[] = {
      {testsupport::ReplyFault::kHang, true, ""},
      {testsupport::ReplyFault::kHang, false, "网络连接超时\n请稍后重试"},
      {testsupport::ReplyFault::kNotJson, false, "服务器出错了\n请将错误反馈给我们"},
      {testsupport::ReplyFault::kResponseNotObject, true, ""},
      {testsupport::ReplyFault::kEmptyBody, false, "服务器出错了\n请将错误反馈给我们"},
      {testsupport::ReplyFault::kServerError, false, "Internal Server Error"},  // the service's own words
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(testsupport::replyFaultName(c.fault)) + (c.stored ? ", stored" : ", not stored"));
    const std::string words = "第" + std::to_string(++n) + "条";
    const std::string postId = "p" + std::to_string(n);
    const std::string sendPath = kSendPath;
    api.route("GET", kCommentsPath, commentsPage({}, false));
    auto p = post(postId, 0);
    auto screen = open(p);
    ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "empty"}; }));
    const size_t sentBefore = sentComments().size();
    const size_t asksBefore = api.requestsTo(kCommentsPath);
    api.routes.add(
        "POST", sendPath,
        testsupport::faulty(c.fault, {200, R"({"meta":{"status":200,"msg":"OK"},"response":)" +
                                               commentJson("c" + std::to_string(n), "me", "我", words) + "}"}));
    // Meanwhile the service did (or did not) store it: its newest comments say so.
    std::string mine = commentJson("c" + std::to_string(n), "me", "我", words);
    mine.replace(mine.find("1418000100000"), 13, std::to_string(static_cast<long long>(time.now() * 1000) + 2000));
    api.route(
        "GET", kCommentsPath,
        commentsPage(c.stored ? V{mine, commentJson("c0", "me", "我", words)} : V{commentJson("c0", "me", "我", words)},
                     false));
    auto field = screen->toolbar()->textView();
    field->setText(words);
    const int requestsBefore = static_cast<int>(api.requests().size());
    screen->growingTextViewShouldReturn(*field);
    if (c.fault == testsupport::ReplyFault::kHang) giveUpWaiting(requestsBefore + 1);
    ASSERT_TRUE(host.waitFor([&] { return screen->commentsBeingSent() == 0; }));
    EXPECT_EQ(sentComments().size(), sentBefore + 1) << "one comment at the service";
    const bool asked = c.fault != testsupport::ReplyFault::kServerError;
    // Read once to look it up; a stored comment then reloads the first page, as every sent one does.
    const size_t asks = asksBefore + (asked ? 1u : 0u) + (c.stored ? 1u : 0u);
    EXPECT_TRUE(host.waitFor([&] { return api.requestsTo(kCommentsPath) == asks; }));
    EXPECT_EQ(api.requestsTo(kCommentsPath), asks);
    if (c.stored) {
      EXPECT_EQ(rowKinds(*screen)[1], "c" + std::to_string(n)) << "shown as sent";
      EXPECT_EQ(p->commentsCount(), 1);
      EXPECT_EQ(field->text(), "");
      EXPECT_TRUE(testsupport::shownToast(host.window()).empty()) << "no failure told";
    } else {
      EXPECT_EQ(rowKinds(*screen), (V{"post", "empty"}));
      EXPECT_EQ(p->commentsCount(), 0);
      ASSERT_FALSE(testsupport::shownToast(host.window()).empty()) << "a failure is drawn";
      EXPECT_TRUE(testsupport::toastShows(host, c.shown));
      EXPECT_EQ(field->text(), words) << "the words wait in the field";
      EXPECT_TRUE(testsupport::drawnAs(
          host, *field, [&] { field->setText(words); }, [&] { field->setText(words); }));
    }
    testsupport::toastsDone();
    host.navigationController()->popViewController(false);
    host.settle();
  }
}

// When even the newest comments cannot be read after a lost answer, nothing
// is said to be sent; the same words sent again are looked up first and, found
// at the service, are shown as sent without a second comment.
TEST_F(QVFeedDetailCommentsTest, WordsWhoseFateWasUnknownAreLookedUpBeforeTheyGoAgain) {
  signIn();
  api.route("GET", kCommentsPath, commentsPage({}, false));
  auto p = post("p1", 0);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "empty"}; }));
  api.routes.add("POST", kSendPath, testsupport::faulty(testsupport::ReplyFault::kHang));
  api.route("GET", kCommentsPath, R"({"meta":{"status":500,"msg":"忙"},"response":{}})", 500);
  auto field = screen->toolbar()->textView();
  field->setText("再说一遍");
  const int requestsBefore = static_cast<int>(api.requests().size());
  screen->growingTextViewShouldReturn(*field);
  giveUpWaiting(requestsBefore + 1);
  ASSERT_TRUE(host.waitFor([&] { return screen->commentsBeingSent() == 0; }));
  EXPECT_EQ(rowKinds(*screen), (V{"post", "empty"}));
  ASSERT_FALSE(testsupport::shownToast(host.window()).empty());
  EXPECT_TRUE(testsupport::toastShows(host, "网络连接超时\n请稍后重试"));
  EXPECT_EQ(field->text(), "再说一遍");
  testsupport::toastsDone();

  // It had landed: the next send finds it and sends nothing.
  std::string mine = commentJson("c7", "me", "我", "再说一遍");
  mine.replace(mine.find("1418000100000"), 13, std::to_string(static_cast<long long>(time.now() * 1000) - 3000));
  api.route("GET", kCommentsPath, commentsPage({mine}, false));
  const size_t asks = api.requestsTo(kCommentsPath);
  screen->growingTextViewShouldReturn(*field);
  ASSERT_TRUE(host.waitFor([&] { return screen->commentsBeingSent() == 0; }));
  EXPECT_TRUE(host.waitFor([&] { return api.requestsTo(kCommentsPath) == asks + 2; }))
      << "looked up, then the first page again";
  EXPECT_EQ(sentComments().size(), 1u) << "one comment at the service";
  EXPECT_EQ(rowKinds(*screen)[1], "c7");
  EXPECT_EQ(p->commentsCount(), 1);
  EXPECT_EQ(field->text(), "");
}

TEST_F(QVFeedDetailCommentsTest, AVoiceCommentUploadsAPlayableFileThatGoesAfterwards) {
  signIn();
  api.route("GET", kCommentsPath, commentsPage({}, false));
  api.route("POST", kSendPath,
            R"({"meta":{"status":200,"msg":"OK"},"response":)" + commentJson("c9", "me", "我", "", 2) + "}");
  auto p = post("p1", 0);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "empty"}; }));
  // Once sent, the service lists it.
  api.route("GET", kCommentsPath, commentsPage({commentJson("c9", "me", "我", "", 2)}, false));
  // A take, as the recorder leaves it in the voice comments' folder.
  const std::string take = screen->audioStoragePath();
  const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
  ASSERT_FALSE(voice.empty());
  ASSERT_TRUE(fnd::FileManager::writeFile(take, fnd::Bytes(voice.begin(), voice.end()), true));
  screen->audioRecorderDidFinishRecordingWithAudioFile(take);
  ASSERT_TRUE(host.waitFor([&] { return p->commentsCount() == 1; }));
  EXPECT_FALSE(fnd::FileManager::fileExists(take)) << "the take goes once its request ended";
  auto sent = sentComments();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_TRUE(sent[0].multipart);
  EXPECT_EQ(endpointtest::valueOf(sent[0].form, "type"), "audio");
  const endpointtest::Part* audio = nullptr;
  for (const auto& part : sent[0].parts)
    if (part.name == "audio") audio = &part;
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->body, voice);
  // The part plays back: ffprobe reads a duration from it.
  testsupport::TempDir dir;
  {
    std::ofstream out(dir.file("part.mp3"), std::ios::binary);
    out << audio->body;
  }
  std::string out;
  ASSERT_EQ(testsupport::runCommand(
                "ffprobe -v error -show_entries format=duration -of csv=p=0 " + dir.file("part.mp3"), &out),
            0);
  EXPECT_GT(std::stod(out), 0.5);
  ASSERT_TRUE(host.waitFor([&] {
    return rowKinds(*screen) == V{"post", "c9", "spacer"};
  })) << "the comment shows after the reload";
}

// A voice comment whose send fails (refused, a reply that cannot be read,
// no reply) stays on the post as the person's take: its row keeps the voice
// with the red mark of a failed send where the spinner turned, the failure's
// text is drawn, the empty row does not come back and the file is kept. A tap
// on the mark sends the same voice again; stored, the file goes.
TEST_F(QVFeedDetailCommentsTest, AFailedVoiceCommentIsKeptToSendAgain) {
  signIn();
  const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
  ASSERT_FALSE(voice.empty());
  struct Case {
    testsupport::ReplyFault fault;
    const char* shown;  // the toast drawn
  };
  const Case cases[] = {
      {testsupport::ReplyFault::kServerError, "Internal Server Error"},  // the service's own words
      {testsupport::ReplyFault::kNotJson, "服务器出错了\n请将错误反馈给我们"},
      {testsupport::ReplyFault::kHang, "网络连接超时\n请稍后重试"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testsupport::replyFaultName(c.fault));
    const std::string id = "c" + std::to_string(++n);
    api.route("GET", kCommentsPath, commentsPage({}, false));
    auto p = post("p" + std::to_string(n), 0);
    auto screen = open(p);
    ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "empty"}; }));
    // Not stored: the look-up after a lost answer finds nothing.
    api.routes.add("POST", kSendPath,
                   testsupport::faulty(c.fault, {200, R"({"meta":{"status":200,"msg":"OK"},"response":)" +
                                                          commentJson(id, "me", "我", "", 2) + "}"}));
    const int requestsBefore = static_cast<int>(api.requests().size());
    const std::string take = recordVoice(*screen, voice);
    if (c.fault == testsupport::ReplyFault::kHang) giveUpWaiting(requestsBefore + 1, pastTheUploadTimeOut(voice));
    ASSERT_TRUE(host.waitFor([&] { return screen->commentsBeingSent() == 0; }));
    ASSERT_FALSE(testsupport::shownToast(host.window()).empty()) << "the failure is drawn";
    EXPECT_TRUE(testsupport::toastShows(host, c.shown));
    testsupport::toastsDone();
    EXPECT_TRUE(fnd::FileManager::fileExists(take)) << "the voice is kept";
    EXPECT_EQ(rowKinds(*screen), (V{"post", "?"})) << "its row stays, not sending";
    EXPECT_EQ(p->commentsCount(), 0);
    auto cell = std::dynamic_pointer_cast<QVCommentCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(failedMarkDrawn(*cell));

    // A tap on the mark sends the kept voice again; stored, its file goes.
    api.route("POST", kSendPath,
              R"({"meta":{"status":200,"msg":"OK"},"response":)" + commentJson(id, "me", "我", "", 2) + "}");
    api.route("GET", kCommentsPath, commentsPage({commentJson(id, "me", "我", "", 2)}, false));
    const size_t uploads = sentComments().size();
    host.driver().tapView(*cell->resendButton());
    ASSERT_TRUE(host.waitFor([&] { return p->commentsCount() == 1; }));
    EXPECT_FALSE(fnd::FileManager::fileExists(take)) << "sent: the take goes";
    const auto uploaded = sentComments();
    ASSERT_EQ(uploaded.size(), uploads + 1);
    std::string resent;
    for (const auto& part : uploaded.back().parts)
      if (part.name == "audio") resent = part.body;
    EXPECT_EQ(resent, voice) << "the same voice";
    EXPECT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", id, "spacer"}; }));
    host.navigationController()->popViewController(false);
    host.settle();
  }
}

// A voice whose send had no answer, when even the newest comments cannot be
// read, is kept as unsettled: a tap on its mark asks the service first (and
// while it still cannot say, uploads nothing and keeps it); found there, it is
// shown as sent without a second upload. Deleted from its row, a kept voice
// takes its file with it.
TEST_F(QVFeedDetailCommentsTest, AVoiceWhoseFateWasUnknownIsLookedUpBeforeItGoesAgain) {
  signIn();
  const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
  ASSERT_FALSE(voice.empty());
  api.route("GET", kCommentsPath, commentsPage({commentJson("c1", "u1", "阿木", "好听")}, false));
  auto p = post("p1", 1);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "c1", "spacer"}; }));
  api.routes.add("POST", kSendPath, testsupport::faulty(testsupport::ReplyFault::kHang));
  api.route("GET", kCommentsPath, R"({"meta":{"status":500,"msg":"忙"},"response":{}})", 500);
  const int requestsBefore = static_cast<int>(api.requests().size());
  const std::string take = recordVoice(*screen, voice);
  giveUpWaiting(requestsBefore + 1, pastTheUploadTimeOut(voice));
  ASSERT_TRUE(host.waitFor([&] { return screen->commentsBeingSent() == 0; }));
  ASSERT_FALSE(testsupport::shownToast(host.window()).empty());
  EXPECT_TRUE(testsupport::toastShows(host, "网络连接超时\n请稍后重试"));
  testsupport::toastsDone();
  EXPECT_TRUE(fnd::FileManager::fileExists(take));
  ASSERT_EQ(rowKinds(*screen), (V{"post", "?", "c1", "spacer"}));
  EXPECT_EQ(p->commentsCount(), 1);
  auto cell = [&] {
    return std::dynamic_pointer_cast<QVCommentCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
  };
  ASSERT_NE(cell(), nullptr);
  EXPECT_TRUE(failedMarkDrawn(*cell()));
  const size_t uploads = sentComments().size();
  ASSERT_EQ(uploads, 1u);

  // Still no word from the service: nothing goes, the voice stays with its mark.
  size_t asks = api.requestsTo(kCommentsPath);
  host.driver().tapView(*cell()->resendButton());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kCommentsPath) == asks + 1; }));
  ASSERT_TRUE(host.waitFor([&] { return screen->commentsBeingSent() == 0; }));
  ASSERT_FALSE(testsupport::shownToast(host.window()).empty()) << "the failure is drawn";
  EXPECT_TRUE(testsupport::toastShows(host, "忙"));
  testsupport::toastsDone();
  EXPECT_EQ(sentComments().size(), uploads) << "not sent while its fate is unknown";
  EXPECT_TRUE(fnd::FileManager::fileExists(take));
  ASSERT_EQ(rowKinds(*screen), (V{"post", "?", "c1", "spacer"}));
  ASSERT_NE(cell(), nullptr);
  EXPECT_TRUE(failedMarkDrawn(*cell()));

  // It had landed: the look-up finds it and nothing is uploaded again.
  std::string landed = commentJson("c2", "me", "我", "", 2);
  landed.replace(landed.find("1418000100000"), 13, std::to_string(static_cast<long long>(time.now() * 1000) - 3000));
  api.route("GET", kCommentsPath, commentsPage({landed, commentJson("c1", "u1", "阿木", "好听")}, false));
  host.driver().tapView(*cell()->resendButton());
  ASSERT_TRUE(host.waitFor([&] { return p->commentsCount() == 2; }));
  EXPECT_EQ(sentComments().size(), uploads) << "looked up, not sent twice";
  EXPECT_FALSE(fnd::FileManager::fileExists(take));
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "c2", "c1", "spacer"}; }));
  EXPECT_TRUE(testsupport::shownToast(host.window()).empty()) << "no failure told";

  // A kept voice deleted from its row takes its file with it.
  api.route("POST", kSendPath, R"({"meta":{"status":500,"msg":"评论太快了"},"response":{}})");
  const std::string third = recordVoice(*screen, voice);
  ASSERT_TRUE(host.waitFor([&] { return screen->commentsBeingSent() == 0; }));
  ASSERT_FALSE(testsupport::shownToast(host.window()).empty());
  EXPECT_TRUE(testsupport::toastShows(host, "评论太快了"));
  testsupport::toastsDone();
  ASSERT_TRUE(fnd::FileManager::fileExists(third));
  ASSERT_EQ(rowKinds(*screen), (V{"post", "?", "c2", "c1", "spacer"}));
  screen->deleteCommentWithInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(rowAt(*screen, 1))));
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(fnd::FileManager::fileExists(third));
  EXPECT_EQ(rowKinds(*screen), (V{"post", "c2", "c1", "spacer"}));
  EXPECT_EQ(p->commentsCount(), 2);
}

TEST_F(QVFeedDetailCommentsTest, DeletingACommentOnItsWayStopsItsUpload) {
  signIn();
  api.route("GET", kCommentsPath, commentsPage({}, false));
  api.routes.add(
      "POST", kSendPath,
      {200, R"({"meta":{"status":200,"msg":"OK"},"response":)" + commentJson("c9", "me", "我", "x") + "}", {}, true});
  auto p = post("p1", 0);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "empty"}; }));
  screen->postCommentWithTextOrAudioPath(std::string("x"), std::nullopt);
  ASSERT_TRUE(host.waitFor([&] { return sentComments().size() == 1; }));
  EXPECT_EQ(screen->commentsBeingSent(), 1u);
  screen->deleteCommentWithInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(rowAt(*screen, 1))));
  EXPECT_EQ(screen->commentsBeingSent(), 0u);
  api.server().release();
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(p->commentsCount(), 0) << "the count never counted it";
  for (const auto& kind : rowKinds(*screen)) EXPECT_EQ(kind.find("sending"), std::string::npos) << kind;
}

// A stored comment of someone else is reported for the reason chosen in the
// sheet; the user's own is deleted after the sheet's 删除评论: a refused
// deletion keeps its row and the count, an accepted one removes both, and the
// last one gone brings the empty row back.
TEST_F(QVFeedDetailCommentsTest, StoredCommentsAreReportedAndDeleted) {
  signIn();
  TZAlertCenter::resetForTesting();
  api.route("GET", kCommentsPath,
            commentsPage({commentJson("c1", "u1", "阿木", "好听"), commentJson("c3", "me", "我", "谢谢")}, false));
  api.route("POST", "/api/v1/report/comment", R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
  auto p = post("p1", 2);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "c1", "c3", "spacer"}; }));
  auto cellAt = [&](long row) {
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    host.settle();
    return std::dynamic_pointer_cast<QVCommentCell>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  };
  auto sentTo = [&](const std::string& path) {
    std::vector<endpointtest::Sent> out;
    for (const auto& request : api.requests())
      if (request.method == "POST" && request.target.rfind(path, 0) == 0)
        out.push_back(endpointtest::readSent(request));
    return out;
  };

  // 举报 → the second reason.
  auto other = cellAt(1);
  ASSERT_TRUE(other);
  other->complaintButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(host.driver().chooseActionSheetButton(1));
  ASSERT_TRUE(host.waitFor([&] { return sentTo("/api/v1/report/comment").size() == 1; }));
  auto field = [](const endpointtest::Sent& sent, const std::string& key) {
    for (const auto& [k, v] : sent.form)
      if (k == key) return v;
    return std::string("(none)");
  };
  EXPECT_EQ(field(sentTo("/api/v1/report/comment")[0], "id"), "c1");
  EXPECT_EQ(field(sentTo("/api/v1/report/comment")[0], "type"), "2");
  ASSERT_TRUE(testsupport::anyToastReads(host, "举报成功！会尽快处理", 30));
  EXPECT_EQ(rowKinds(*screen), (V{"post", "c1", "c3", "spacer"})) << "a report removes nothing";

  // 删除 refused: the row and the count stay.
  api.route("POST", "/api/v1/comments/delete", R"({"meta":{"status":500,"msg":"服务器出错了"}})", 500);
  auto own = cellAt(2);
  ASSERT_TRUE(own);
  own->deleteButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(host.driver().chooseActionSheetButton(0));
  ASSERT_TRUE(host.waitFor([&] { return sentTo("/api/v1/comments/delete").size() == 1; }));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(field(sentTo("/api/v1/comments/delete")[0], "commentId"), "c3");
  EXPECT_EQ(rowKinds(*screen), (V{"post", "c1", "c3", "spacer"}));
  EXPECT_EQ(p->commentsCount(), 2);

  // Accepted: gone from the rows and the count.
  api.route("POST", "/api/v1/comments/delete", R"({"meta":{"status":200,"msg":"OK"},"response":"c3"})");
  own = cellAt(2);
  ASSERT_TRUE(own);
  own->deleteButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(host.driver().chooseActionSheetButton(0));
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "c1", "spacer"}; }));
  EXPECT_EQ(p->commentsCount(), 1);

  // The last comment gone (deletable on the user's own post): the empty row.
  screen->deleteCommentWithInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(rowAt(*screen, 1))));
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen) == V{"post", "empty"}; }));
  EXPECT_EQ(p->commentsCount(), 0);
}

TEST_F(QVFeedDetailCommentsTest, AnAtInTheCommentFieldOpensTheMentionPickerAndThePickedPeopleAreAnswered) {
  signIn();
  api.route("GET", kCommentsPath, commentsPage({commentJson("c1", "u1", "阿木", "好听")}, false));
  api.route("GET", "/api/v2/relation/following",
            R"({"meta":{"status":200,"msg":"OK"},"response":{"users":{"list":[)"
            R"({"id":"r7","user":{"id":"u7","name":"小七"}},{"id":"r1","user":{"id":"u1","name":"阿木"}}],)"
            R"("hasMore":false}}})");
  api.route("POST", kSendPath,
            R"({"meta":{"status":200,"msg":"OK"},"response":)" + commentJson("c9", "me", "我", "你好") + "}");
  auto p = post("p1", 1);
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*screen).size() >= 2; }));
  auto field = screen->toolbar()->textView();
  ASSERT_TRUE(field->becomeFirstResponder());
  host.driver().typeText("你好@");
  std::shared_ptr<QVAtPersonsRootViewController> picker;
  ASSERT_TRUE(host.waitFor([&] {
    picker = std::dynamic_pointer_cast<QVAtPersonsRootViewController>(host.navigationController()->topViewController());
    return picker != nullptr;
  }));
  auto list = picker->tamselViewController();
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVPersonTickItem>().size() == 2; }));
  for (const auto& row : list->rows()) {
    auto person = row->as<QVPersonTickItem>();
    if (!person || person->qvId() != "u7") continue;
    list->tableViewDidSelectRowAtIndexPathWithCellItem(
        *list->tableView(), ui::IndexPath::forRow(static_cast<long>(list->rows().rowIndexForCellItem(row)), 0), row);
  }
  picker->doneButtonPressed();
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->topViewController() == screen; }));
  host.waitFor([] { return false; }, 0.5);
  // The "@" gave way to the name, and the bar names whom the comment answers.
  EXPECT_EQ(field->text(), "你好@小七 ");
  ASSERT_EQ(screen->commentAtPersons().size(), 1u);
  EXPECT_EQ(screen->commentAtPersons()[0]->qvId(), "u7");
  EXPECT_EQ(screen->atPersonsView()->textLabel()->text(), "回复 小七");
  EXPECT_FALSE(screen->atPersonsView()->isHidden());
  auto picture = host.render();
  picture.write("comment-mention");
  const ui::Rect bar = screen->atPersonsView()->convertRectToView(screen->atPersonsView()->bounds(), nullptr);
  // The names are written in the bar (the label's red text on white).
  EXPECT_GT(picture.countWhere(bar,
                               [](uint32_t rgba) {
                                 return testsupport::pixels::red(rgba) > 150 && testsupport::pixels::green(rgba) < 120;
                               }),
            10u);
  screen->growingTextViewShouldReturn(*field);
  ASSERT_TRUE(host.waitFor([&] { return sentComments().size() == 1; }));
  auto sent = sentComments()[0];
  EXPECT_EQ(endpointtest::valueOf(sent.form, "content"), "你好@小七 ");
  auto at = postdetailtest::pythonLines("import json,sys\nprint(','.join(json.loads(sys.stdin.read())))",
                                        {endpointtest::valueOf(sent.form, "at")});
  EXPECT_EQ(at, (V{"u7"}));
}
