// The send screen's parts on their own: the channel row's flowing and folding
// tag buttons and its height, drawn in a window; the full-screen preview's
// zoom, its sound through the preview player and its way back.
#include <gtest/gtest.h>

#include <cmath>

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishChannelView.h"
#include "Class/Controllers/Publish/QVPublishFullScreenAudioPreviewButton.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Class/Controllers/Channels/QVTagButton.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using publishtest::PublishFixture;
using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// Counts the presses the channel row reports. The test holds it in a shared pointer until the end,
// so it outlives the taps.
class ChannelTaps : public QVPublishChannelViewControlActions {
 public:
  void publishChannelViewPressed(QVPublishChannelView&) override { ++taps; }
  int taps = 0;
};

// Counts the preview's closings, which shows that one dismissal is reported once and not again for
// each step of it.
class PreviewClosed : public QVPublishFullScreenAudioPreviewButtonDelegate {
 public:
  void publishFullScreenAudioPreviewButtonDismissed() override { ++closed; }
  int closed = 0;
};

class PublishSendParts : public PublishFixture {
 protected:
  // Sends playback to the recording sink instead of a real device. The sink is built by its member
  // initializer, so it exists by the time SetUp runs.
  void SetUp() override { media::AudioHardware::shared().setOutputDevice(sink); }
  // Counts characters, not bytes: the glyph takes three bytes in UTF-8, and equal glyphs make the
  // width easy to work out.
  std::string title(size_t characters) const {
    std::string text;
    for (size_t i = 0; i < characters; ++i) text += "频";
    return text;
  }
  std::shared_ptr<QVPublishChannelView> row(double width = 375) {
    auto view = std::make_shared<QVPublishChannelView>(ui::Rect{0, 56, width, 50}, 3);
    return view;
  }
  // The width of a line of buttons.
  static double lineWidth(const QVPublishChannelView& view) {
    // What is left for tags once the arrow and 30 points of margin are taken off, so 345 less the
    // arrow at the default width. The arrow is measured, not assumed, so a new picture for it
    // doesn't break the expected frames.
    return view.bounds().width() - view.rightArrow()->bounds().width() - 30;
  }

  testsupport::ScreenHost host;
  // Records at 16000 frames a second in one channel, so the preview test can tell from the frame
  // count whether sound was played.
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(16000, 1);
};

}  // namespace

// ---- The channel row ----

TEST_F(PublishSendParts, TheChannelRowFlowsItsTitlesAndSetsItsHeight) {
  auto view = row();
  // No titles: the placeholder, 50 high, no arrow, no buttons.
  EXPECT_EQ(view->frame().height(), 50);
  EXPECT_FALSE(view->addChannelImageView()->isHidden());
  EXPECT_EQ(view->addChannelLabel()->text(), "添加频道");
  EXPECT_TRUE(view->rightArrow()->isHidden());
  // The buttons exist from the start and are only shown or hidden, which is why the loop further
  // down may index three of them in any case.
  for (const auto& b : view->tagButtons()) EXPECT_TRUE(b->isHidden());
  EXPECT_EQ(view->separator()->frame().maxY(), 50);

  const double W = lineWidth(*view);
  struct Case {
    const char* name;
    std::vector<std::string> titles;
    std::vector<ui::Rect> rects;
    double height;
  };
  const ui::Size ten = QVTagButton::buttonSizeWithTitleConstrainedToWidth(title(10), W);
  const ui::Size two = QVTagButton::buttonSizeWithTitleConstrainedToWidth(title(2), W);
  // Ten glyphs give 10 * 13 + 20 = 150 points. The test stops here if the font measures otherwise,
  // since the expected frames below rest on it.
  ASSERT_EQ(ten.width, 10 * 13 + 20) << "13-point glyphs of the tag font plus 20";
  // The first line starts at x 15 and later ones at 10. Each line takes 31 points, a 26-point
  // button and a 5-point gap, with 10 above and 5 below: one line gives 46 and two give 77. Two
  // 150-point tags end at 320, so a third would reach 475 and has to wrap.
  const Case cases[] = {
      {"one short title: one line", {title(2)}, {{15, 10, two.width, 26}}, 10 + 31 + 5},
      {"the third does not fit: a second line at 10",
       {title(10), title(10), title(10)},
       {{15, 10, ten.width, 26}, {15 + ten.width + 5, 10, ten.width, 26}, {10, 41, ten.width, 26}},
       10 + 31 + 31 + 5},
      {"a title wider than the line: exactly the line", {title(40)}, {{15, 10, W, 26}}, 10 + 31 + 5},
      {"more than three: three kept",
       {title(2), title(2), title(2), title(2)},
       {{15, 10, two.width, 26},
        {15 + two.width + 5, 10, two.width, 26},
        {15 + 2 * (two.width + 5), 10, two.width, 26}},
       46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->setTagTitles(c.titles);
    EXPECT_EQ(view->tagButtonRects(), c.rects);
    EXPECT_EQ(view->frame().height(), c.height);
    EXPECT_EQ(view->tagTitles().size(), std::min<size_t>(3, c.titles.size()));
    EXPECT_TRUE(view->addChannelImageView()->isHidden());
    EXPECT_FALSE(view->rightArrow()->isHidden());
    EXPECT_TRUE(view->moreButton()->isHidden());
    for (size_t i = 0; i < 3; ++i) {
      const auto& b = view->tagButtons()[i];
      // A button without a rectangle must be hidden, or a title from the case before would stay on
      // show.
      EXPECT_EQ(b->isHidden(), i >= c.rects.size());
      if (i < c.rects.size()) {
        EXPECT_EQ(b->frame(), c.rects[i]);
        EXPECT_EQ(b->titleForState(ui::ControlState::Normal), c.titles[i]);
        // Tags don't take touches themselves, so a tap on one falls through to the row.
        EXPECT_FALSE(b->isUserInteractionEnabled());
      }
    }
    EXPECT_EQ(view->separator()->frame().maxY(), c.height);
  }
  // Clearing the titles must bring the placeholder and its fixed 50 points back, not the 46 of a
  // single line.
  view->setTagTitles(std::vector<std::string>{});
  EXPECT_EQ(view->frame().height(), 50);
  EXPECT_FALSE(view->addChannelImageView()->isHidden());
}

TEST_F(PublishSendParts, OnAShortScreenTheThirdTitleFoldsBehindTheMarker) {
  auto view = row();
  // Sets the limit before the titles, so that they are laid out with two lines at most.
  view->setFoldLineNumber(2);
  const double W = lineWidth(*view);
  const ui::Size wide = QVTagButton::buttonSizeWithTitleConstrainedToWidth(title(20), W);
  const ui::Size more = QVTagButton::buttonSizeWithTitleConstrainedToWidth("...", W);
  view->setTagTitles({title(20), title(20), title(20)});
  // The second line's frame is shortened by the room the marker lacks; the
  // marker follows it.
  const double room = W - (10 + wide.width + 5) - 10;
  // Negative here, as the next check makes sure. With d at -8, a second tag of 280 points would
  // shrink to 272 and the marker would start at 287 instead of 295, keeping the 5-point gap.
  const double d = room - more.width;
  ASSERT_LT(room, more.width);
  // Three titles went in but only two get a rectangle; the third is represented by the marker.
  ASSERT_EQ(view->tagButtonRects().size(), 2u);
  EXPECT_EQ(view->tagButtonRects()[1], (ui::Rect{10, 41, wide.width + d, 26}));
  EXPECT_EQ(view->moreButtonRect(), (ui::Rect{10 + wide.width + 5 + d, 41, more.width, 26}));
  EXPECT_FALSE(view->moreButton()->isHidden());
  EXPECT_EQ(view->moreButton()->titleForState(ui::ControlState::Normal), "...");
  EXPECT_TRUE(view->tagButtons()[2]->isHidden());
  EXPECT_EQ(view->frame().height(), 41 + 31 + 5);

  // On a tall screen three titles never fold.
  view->setFoldLineNumber(3);
  view->setTagTitles({title(20), title(20), title(20)});
  EXPECT_TRUE(view->moreButton()->isHidden());
  EXPECT_EQ(view->tagButtonRects().size(), 3u);
  // Three lines of one tag each: 10 + 93 + 5 = 108.
  EXPECT_EQ(view->frame().height(), 10 + 3 * 31 + 5);
}

TEST_F(PublishSendParts, TheChannelRowAsDrawnAndTapped) {
  auto screen = host.open<JXBaseViewController>();
  auto view = row();
  auto taps = std::make_shared<ChannelTaps>();
  view->setDelegate(taps);
  screen->view()->addSubview(view);
  host.settle();
  auto empty = host.render();
  empty.write("channel-row-empty");
  // The band is converted to window coordinates, because the rendered picture covers the whole
  // window and the row sits 56 points down.
  const ui::Rect band = view->addChannelImageView()->convertRectToView(view->addChannelImageView()->bounds(), nullptr);
  // The dark placeholder band with its white words.
  EXPECT_GT(empty.countWhere(band, [](uint32_t p) { return red(p) < 180 && red(p) == green(p); }), 6000u);
  EXPECT_GT(empty.countWhere(band, [](uint32_t p) { return red(p) > 240 && blue(p) > 240; }), 100u);

  view->setTagTitles({"夜", "城市"});
  host.settle();
  auto shown = host.render();
  shown.write("channel-row-titles");
  for (size_t i = 0; i < 2; ++i) {
    const ui::Rect r = view->tagButtons()[i]->convertRectToView(view->tagButtons()[i]->bounds(), nullptr);
    // The red outline and the red title of each tag.
    EXPECT_GT(shown.countWhere(r, [](uint32_t p) { return red(p) > 180 && green(p) < 120 && blue(p) < 120; }), 100u)
        << i;
  }
  // A tap on a tag or anywhere on the row reaches the delegate.
  host.driver().tapView(*view->tagButtons()[0]);
  // The point is in the row's own coordinates. Two tags of one and two characters end near x 99,
  // so 300 is well clear of them and tests the bare row.
  host.driver().tap(view->convertPointToView({300, 20}, nullptr));
  EXPECT_EQ(taps->taps, 2);
}

// ---- The full-screen preview ----

TEST_F(PublishSendParts, ThePreviewZoomsThePhotoPlaysTheJobAndPutsItBack) {
  auto job = QVPostSession::init();
  const std::string take = job->fileDir() + "/take.caf";
  soundtest::writePcmCaf(take, soundtest::tone(440, 2.0));
  auto choice = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(take);
  // The duration is set by hand to match the two-second tone; the preview's label shows it as 2".
  choice->setAudioDuration(2);
  job->setSourceAudioPath(take);
  job->setAudioFilterItem(choice);
  // One region over the whole take: 2 seconds at 16000 frames a second are 32000 frames.
  job->setAudioRegionListWithRegionArray(fnd::Value::array({fnd::Value::array({0, 32000})}));

  auto screen = host.open<JXBaseViewController>();
  // The photo sits in a view of its own, not directly in the screen's view, so the test can tell
  // that it returns to its old parent and not merely to the screen.
  auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 200});
  screen->view()->addSubview(holder);
  auto photo = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 70, 70});
  // Red 48, green 160 and blue 64, which meets the green test on the rendered preview and can't be
  // confused with its black background.
  std::vector<uint32_t> pixels(64 * 64, 0xFF30A040u);
  photo->setImage(ui::Image::fromPixels(64, 64, pixels));
  holder->addSubview(photo);
  host.settle();

  auto closed = std::make_shared<PreviewClosed>();
  auto preview = QVPublishFullScreenAudioPreviewButton::initWithViewPreviewImageViewPostSessionFactor(screen->view(),
                                                                                                      photo, job, 1);
  preview->setDelegate(closed);
  EXPECT_EQ(preview->frame(), host.window().bounds());
  // As wide as the overlay, as tall as the photo at that width, 20 below the middle.
  EXPECT_EQ(preview->audioPreviewButton()->frame(), (ui::Rect{0, (667 - 375) / 2.0 + 20, 375, 375}));
  EXPECT_EQ(preview->audioPreviewButton()->durationLabel()->text(), "2\"");
  // Kept before show, because the zoom moves this very photo into the overlay and changes its
  // frame.
  const ui::Rect before = photo->frame();

  preview->show();
  EXPECT_EQ(photo->superview().get(), preview.get());
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  EXPECT_FALSE(preview->player()->isPlaying()) << "the sound starts when the zoom ends";
  // Just past the end of the zoom, when the photo has to fill the preview area exactly and the
  // sound has to be running.
  fnd::RunLoop::main().runFor(0.41);
  EXPECT_EQ(photo->frame(), preview->audioPreviewButton()->frame());
  EXPECT_TRUE(preview->player()->isPlaying());
  EXPECT_FALSE(preview->audioPreviewButton()->isHidden());
  ASSERT_TRUE(host.finishAnimations());
  auto open = host.render();
  open.write("full-screen-preview");
  // Black bands above and below the green photo.
  EXPECT_GT(open.countWhere({0, 60, 375, 40}, [](uint32_t p) { return red(p) < 10 && green(p) < 10; }), 375u * 40 * 3);
  // The area asked about has 10000 points but must give more than 20000 pixels, so the render has
  // several pixels to a point. It lies inside the photo, which spans y 166 to 541.
  EXPECT_GT(open.countWhere({20, 250, 100, 100}, [](uint32_t p) { return green(p) > 140 && red(p) < 80; }), 20000u);

  // A tap on the black background closes it and stops the sound at once.
  fnd::RunLoop::main().runFor(0.5);
  const int64_t heard = sink->framesWritten();
  EXPECT_GT(heard, 0);
  // At y 80 the tap is above the photo's top edge at 166, so it hits the background and not the
  // preview button.
  host.driver().tap({187, 80});
  // Read without running the loop, so the sound and the status bar must change when the tap is
  // handled, not when the photo has zoomed back.
  EXPECT_FALSE(preview->player()->isPlaying());
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  fnd::RunLoop::main().runFor(0.41);
  // Once the zoom back has ended, the photo is in its old parent at its old frame, the overlay is
  // gone and the delegate has heard of it once.
  EXPECT_EQ(photo->superview(), holder);
  EXPECT_EQ(photo->frame(), before);
  EXPECT_EQ(preview->superview(), nullptr);
  EXPECT_EQ(closed->closed, 1);

  // Opened again, it plays from the beginning.
  preview->show();
  fnd::RunLoop::main().runFor(0.41);
  EXPECT_TRUE(preview->player()->isPlaying());
  // Closing from code must end the same way as a tap on the background, with one more call to the
  // delegate.
  preview->dismiss();
  fnd::RunLoop::main().runFor(0.41);
  EXPECT_EQ(closed->closed, 2);
}

TEST_F(PublishSendParts, ThePreviewAreaIsCappedByTheScreen) {
  struct Case {
    const char* name;
    float factor;
    bool noAudio;
    double height;
  };
  // The factor is height over width. A factor of 3 asks for 1125 points and is cut to the 667 of
  // the screen, or to 567 when there is sound; 0.5 gives 187.5, which is under both limits and
  // kept as it is.
  const Case cases[] = {
      {"no photo", 0, false, 0},
      {"a tall photo with sound", 3, false, 667 - 100},
      {"a tall photo without sound", 3, true, 667},
      {"a wide photo", 0.5, false, 187.5},
  };
  auto screen = host.open<JXBaseViewController>();
  // The cases can share one photo because show is not called here, so it never leaves the screen's
  // view.
  auto photo = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 70, 70});
  screen->view()->addSubview(photo);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = QVPostSession::init();
    job->setNoAudio(c.noAudio);
    auto preview = QVPublishFullScreenAudioPreviewButton::initWithViewPreviewImageViewPostSessionFactor(
        screen->view(), photo, job, c.factor);
    const ui::Rect area = preview->audioPreviewButton()->frame();
    EXPECT_EQ(area.height(), c.height);
    EXPECT_EQ(area.width(), 375);
    // The area is centred and then moved 20 points down: 187.5 high starts at 259.75, and the full
    // 667 starts at 20. A height of 0 still gets a position, 353.5.
    EXPECT_EQ(area.y(), (667 - c.height) / 2 + 20);
  }
}
