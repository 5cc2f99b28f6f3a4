// The play button and the list cache button as a person sees them: each drawn
// headless over a green patch of a screen and checked by pixels. The play
// button shows one face per player state for each of its six styles, a spinner
// only while buffering and, while playing, the comment styles' wave frames or
// the feed style's bars with its second face; the cache button shows its
// faces per download state and its loading frames; the now-playing wave and
// the cards' bars draw one kind of bar.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVPostListCacheButton.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVWaveBarView.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/support/client/ScreenTest.h"

namespace {

class PlayIndicatorsTest : public testsupport::ScreenTest {
 protected:
  // A screen with a green patch to draw widgets on.
  std::shared_ptr<ui::View> patch() {
    screen_ = host.open<QVRXBaseViewController>();
    auto view = std::make_shared<ui::View>(ui::Rect{0, 100, 375, 300});
    view->setBackgroundColor(ui::Color::rgb(0, 160.0 / 255, 0));
    screen_->view()->addSubview(view);
    return view;
  }
  ui::Rect boxOf(const ui::View& v) const { return v.convertRectToView(v.bounds(), host.windowRef().get()); }
  std::shared_ptr<QVRXBaseViewController> screen_;
};

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

bool indicatorWhite(uint32_t p) { return red(p) > 225 && green(p) > 225 && blue(p) > 225; }
// The translucent dark disc over the green patch.
bool indicatorDarkGreen(uint32_t p) { return red(p) < 30 && green(p) > 60 && green(p) < 120 && blue(p) < 30; }
bool indicatorRed(uint32_t p) { return red(p) > 180 && green(p) < 90 && blue(p) < 90; }

}  // namespace

TEST_F(PlayIndicatorsTest, EveryStyleShowsItsFacePerStateWithTheSpinnerOnlyWhileBuffering) {
  struct Style {
    unsigned long type;
    const char* play;
    const char* waiting;
    const char* pause;
  };
  const Style styles[] = {
      {0, "|Root|Feeds|FeedPlayButton", "|Root|Feeds|FeedWaittingButton", "|Root|Feeds|FeedPauseButton"},
      {1, "|Root|Comment|PlayButtonE", "|Root|Comment|PlayButtonE", "|Root|Comment|PlayButtonE"},
      {2, "|Root|Comment|PlayButtonE", "|Root|Comment|PlayButtonE", "|Root|Comment|PlayButtonE"},
      {3, "|Root|Feeds|HalfPostPlayButton", "|Root|Feeds|HalfPostWaittingButton", "|Root|Feeds|HalfPostPauseButton"},
      {4, "|Root|FeedDetail|FeedDetailPlayButton", "|Root|FeedDetail|FeedDetailWaittingButton",
       "|Root|FeedDetail|FeedDetailPauseButton"},
      {5, "|Root|FeedDetail|FeedDetailLargePlayButton", "|Root|FeedDetail|FeedDetailLargeWaittingButton",
       "|Root|FeedDetail|FeedDetailLargePauseButton"},
  };
  auto button = std::make_shared<QVAudioPlayButton>(ui::Rect{0, 0, 60, 60});
  button->setSpinnerFrame({20, 22, 20, 16});
  for (const auto& style : styles) {
    button->setType(style.type);
    EXPECT_EQ(button->type(), style.type);
    const std::array<std::string, 6> faces{style.play, style.waiting, style.pause, style.play, style.play, style.play};
    EXPECT_EQ(button->themes(), faces) << style.type;
    for (unsigned long state = 0; state < 6; ++state) {
      button->updateWithPlayerState(state);
      EXPECT_EQ(UIViewTheme::themeType(*button), faces[state]) << style.type << " " << state;
      EXPECT_EQ(button->showSpinner(), state == 1) << style.type << " " << state;
      EXPECT_EQ(button->spinner()->superview() != nullptr, state == 1) << style.type << " " << state;
      // Wave frames while playing, in the comment styles only (waveAnimation is on).
      bool frames = state == 2 && (style.type == 1 || style.type == 2);
      EXPECT_EQ(button->waveImageView()->isAnimating(), frames) << style.type << " " << state;
      // The frames' view stands in the button while playing, with or without frames.
      EXPECT_EQ(button->waveImageView()->superview() != nullptr, state == 2) << style.type << " " << state;
    }
  }
  button->setType(9);
  EXPECT_EQ(button->type(), 5u) << "no such style";
}

TEST_F(PlayIndicatorsTest, TheFeedFacesAreDrawnPerState) {
  auto view = patch();
  auto button = std::make_shared<QVAudioPlayButton>(ui::Rect{157.5, 120, 60, 60});
  button->setSpinnerFrame({20, 22, 20, 16});
  button->setWaveAnimation(false);
  button->setShowWaveAnimation(false);
  button->setType(0);
  view->addSubview(button);
  const ui::Rect box = boxOf(*button);
  const ui::Point centre{box.x() + 30, box.y() + 30};
  auto draw = [&](unsigned long state) {
    button->updateWithPlayerState(state);
    host.settle();
    return host.render();
  };

  // 0 stopped: the white triangle fills the middle of the dark disc; no spinner.
  auto stopped = draw(0);
  stopped.write("play-stopped");
  EXPECT_TRUE(indicatorWhite(stopped.rgbaAt(centre)));
  EXPECT_TRUE(indicatorDarkGreen(stopped.rgbaAt({centre.x, box.y() + 10})));
  // 1 buffering: the open ring of the waiting face, the spinner turning inside it (at 0.6 of 20 x 16).
  auto buffering = draw(1);
  buffering.write("play-buffering");
  EXPECT_TRUE(indicatorWhite(buffering.rgbaAt({centre.x + 7.6, centre.y})));
  const ui::Rect spinnerBox = boxOf(*button->spinner());
  EXPECT_NEAR(spinnerBox.width(), 12, 0.01);
  EXPECT_NEAR(spinnerBox.height(), 9.6, 0.01);
  EXPECT_NEAR(spinnerBox.midX(), centre.x, 0.01);
  button->setShowSpinner(false);
  host.settle();
  auto faceAlone = host.render();
  size_t spokes = 0;
  for (double y = spinnerBox.y(); y < spinnerBox.maxY(); y += 0.5)
    for (double x = spinnerBox.x(); x < spinnerBox.maxX(); x += 0.5)
      spokes += buffering.rgbaAt({x, y}) != faceAlone.rgbaAt({x, y});
  EXPECT_GT(spokes, 20u) << "the spinner is drawn over the face";
  // 2 playing: the pause face's two bars, the disc between them.
  auto playing = draw(2);
  playing.write("play-playing");
  EXPECT_TRUE(indicatorDarkGreen(playing.rgbaAt(centre)));
  EXPECT_TRUE(indicatorWhite(playing.rgbaAt({centre.x - 3.8, centre.y})));
  EXPECT_TRUE(indicatorWhite(playing.rgbaAt({centre.x + 3.8, centre.y})));
  // 3 paused, 4 and 5: the play face again.
  for (unsigned long state : {3ul, 4ul, 5ul}) {
    auto again = draw(state);
    EXPECT_EQ(again.countWhere(box, [](uint32_t) { return true; }),
              stopped.countWhere(box, [](uint32_t) { return true; }));
    size_t differing = 0;
    for (double y = box.y(); y < box.maxY(); y += 0.5)
      for (double x = box.x(); x < box.maxX(); x += 0.5) differing += again.rgbaAt({x, y}) != stopped.rgbaAt({x, y});
    EXPECT_EQ(differing, 0u) << state;
  }
}

TEST_F(PlayIndicatorsTest, PlayingShowsTheBarsOrTheWaveFrames) {
  auto view = patch();
  // The feed style with its bars: the waiting face as the second face, the dark bars over it.
  auto feed = std::make_shared<QVAudioPlayButton>(ui::Rect{40, 120, 60, 60});
  feed->setSpinnerFrame({20, 22, 20, 16});
  feed->setShowWaveAnimation(true);
  feed->setType(0);
  view->addSubview(feed);
  feed->updateWithPlayerState(2);
  auto bars = feed->waveAnimationView();
  ASSERT_NE(bars, nullptr);
  EXPECT_FALSE(bars->isHidden());
  EXPECT_EQ(bars->frame(), (ui::Rect{17, 10, 16, 20}));
  EXPECT_NE(bars->layers().front()->layer().animationForKey(QVWaveAnimationView::kAnimationKey), nullptr);
  EXPECT_EQ(UIViewTheme::themeType(*feed), "|Root|Feeds|FeedWaittingButton");
  // The comment style: the middle wave frames turn once a second over the red disc.
  auto comment = std::make_shared<QVAudioPlayButton>(ui::Rect{200, 120, 40, 40});
  comment->setSpinnerFrame({10, 10, 20, 20});
  comment->setType(2);
  view->addSubview(comment);
  comment->updateWithPlayerState(0);
  host.settle();
  auto idle = host.render();
  comment->updateWithPlayerState(2);
  host.settle();
  auto picture = host.render();
  picture.write("play-bars-and-frames");
  // The bars: dark columns inside the bar box, which the waiting face alone does not have.
  ui::Rect barBox = boxOf(*bars);
  auto barDark = [](uint32_t p) { return red(p) > 40 && red(p) < 70 && green(p) < 55 && blue(p) < 55; };
  EXPECT_GT(picture.countWhere(barBox, barDark), 30u);
  feed->updateWithPlayerState(3);
  EXPECT_TRUE(bars->isHidden());
  EXPECT_EQ(bars->layers().front()->layer().animationForKey(QVWaveAnimationView::kAnimationKey), nullptr);
  // The wave frames: three, a second per cycle, the first one drawn where the spinner would be.
  auto wave = comment->waveImageView();
  ASSERT_EQ(wave->animationImages().size(), 3u);
  EXPECT_EQ(wave->animationImages()[0], ui::Image::imageNamed("audio_wave_middle_1"));
  EXPECT_EQ(wave->animationImages()[2], ui::Image::imageNamed("audio_wave_middle_3"));
  EXPECT_DOUBLE_EQ(wave->animationDuration(), 1.0);
  EXPECT_EQ(wave->frame(), (ui::Rect{10, 10, 20, 20}));
  ui::Rect frameBox = boxOf(*wave);
  size_t changed = 0;
  for (double y = frameBox.y(); y < frameBox.maxY(); y += 0.5)
    for (double x = frameBox.x(); x < frameBox.maxX(); x += 0.5)
      changed += picture.rgbaAt({x, y}) != idle.rgbaAt({x, y});
  EXPECT_GT(changed, 20u) << "the frame is drawn over the face";
  comment->updateWithPlayerState(3);
  EXPECT_FALSE(wave->isAnimating());
  EXPECT_EQ(wave->superview(), nullptr);
}

TEST_F(PlayIndicatorsTest, TheCacheButtonShowsItsFacesPerDownloadStateAndItsLoadingFrames) {
  auto view = patch();
  auto button = std::make_shared<QVPostListCacheButton>(ui::Rect{300, 130, 40, 40});
  view->addSubview(button);
  int pressed = 0;
  button->addTarget(
      nullptr, "cacheButtonPressed:", [&](const fnd::ObjectRef&) { ++pressed; }, ui::ControlEvent::TouchUpInside);
  const ui::Rect box = boxOf(*button);
  const ui::Point middle{box.x() + 20, box.y() + 20};
  auto draw = [&] {
    host.settle();
    return host.render();
  };
  auto greyIcon = [](uint32_t p) { return red(p) > 140 && red(p) < 175 && std::abs(red(p) - green(p)) < 15; };

  // 5 (no row): the grey download face, enabled.
  button->updateUIWithCachedPostDownloadState(5);
  EXPECT_EQ(UIViewTheme::themeType(*button), "|Root|RSS|CacheButton");
  EXPECT_TRUE(button->isEnabled());
  auto cache = draw();
  cache.write("cache-face");
  EXPECT_GT(cache.countWhere(box, greyIcon), 20u);
  EXPECT_EQ(cache.countWhere(box, indicatorRed), 0u);
  // A tap: the owner hears it and the loading frames start at once (a red arc).
  host.driver().tap(middle);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(button->isLoading());
  ASSERT_EQ(button->imageView()->animationImages().size(), 2u);
  EXPECT_EQ(button->imageView()->animationImages()[1], ui::Image::imageNamed("loading2"));
  EXPECT_DOUBLE_EQ(button->imageView()->animationDuration(), 1.0);
  auto loading = draw();
  loading.write("cache-loading");
  EXPECT_GT(loading.countWhere(box, indicatorRed), 10u);
  // A second tap while it runs stops it: the download face again.
  host.driver().tap(middle);
  EXPECT_FALSE(button->isLoading());
  auto stopped = draw();
  EXPECT_EQ(stopped.countWhere(box, indicatorRed), 0u);
  EXPECT_GT(stopped.countWhere(box, greyIcon), 20u);
  // 2 downloading: loading; 1 paused and 0 waiting: not loading, enabled, same face.
  button->updateUIWithCachedPostDownloadState(2);
  EXPECT_TRUE(button->isLoading());
  button->updateUIWithCachedPostDownloadState(1);
  EXPECT_FALSE(button->isLoading());
  EXPECT_TRUE(button->isEnabled());
  button->updateUIWithCachedPostDownloadState(2);
  button->updateUIWithCachedPostDownloadState(0);
  EXPECT_FALSE(button->isLoading());
  EXPECT_EQ(UIViewTheme::themeType(*button), "|Root|RSS|CacheButton");
  // 3 cached: the red tick, and the button takes no tap.
  button->updateUIWithCachedPostDownloadState(2);
  button->updateUIWithCachedPostDownloadState(3);
  EXPECT_FALSE(button->isLoading());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(UIViewTheme::themeType(*button), "|Root|RSS|CacheDoneButton");
  auto done = draw();
  done.write("cache-done");
  EXPECT_GT(done.countWhere(box, indicatorRed), 10u);
  EXPECT_EQ(done.countWhere(box, greyIcon), 0u);
  host.driver().tap(middle);
  EXPECT_EQ(pressed, 2) << "no tap reaches a disabled button";
  EXPECT_FALSE(button->isLoading());
  // 4 (cannot be cached) changes nothing; 5 brings the cache face back, pressable.
  button->updateUIWithCachedPostDownloadState(4);
  EXPECT_EQ(UIViewTheme::themeType(*button), "|Root|RSS|CacheDoneButton");
  EXPECT_FALSE(button->isEnabled());
  button->updateUIWithCachedPostDownloadState(5);
  EXPECT_TRUE(button->isEnabled());
  auto again = draw();
  EXPECT_GT(again.countWhere(box, greyIcon), 20u);
  EXPECT_EQ(again.countWhere(box, indicatorRed), 0u);
}

TEST_F(PlayIndicatorsTest, TheNowPlayingWaveAndTheCardsBarsDrawOneKindOfBar) {
  auto view = patch();
  auto music = std::make_shared<QVMusicWaveView>(ui::Rect{20, 20, 60, 60});
  auto cards = std::make_shared<QVWaveAnimationView>(ui::Rect{120, 20, 16, 20}, UIColorRUXI::ruxiRedColor());
  view->addSubview(music);
  view->addSubview(cards);
  ASSERT_EQ(music->layers().size(), 6u);
  ASSERT_EQ(cards->layers().size(), 3u);
  for (const auto& bar : music->layers()) EXPECT_TRUE(std::dynamic_pointer_cast<QVWaveBarView>(bar));
  for (const auto& bar : cards->layers()) EXPECT_TRUE(std::dynamic_pointer_cast<QVWaveBarView>(bar));
  // Both stand their bars on the baseline and draw them in their colour: red columns in each box.
  host.settle();
  auto picture = host.render();
  picture.write("bars");
  EXPECT_GT(picture.countWhere(boxOf(*music), indicatorRed), 30u);
  EXPECT_GT(picture.countWhere(boxOf(*cards), indicatorRed), 30u);
  // Both animate the bars' heights the same way, each through its own heights.
  music->startMusicAnimation();
  cards->beginAnimation();
  const auto* a = music->layers()[0]->layer().animationForKey(QVMusicWaveView::kMoveAnimationKey);
  const auto* b = cards->layers()[0]->layer().animationForKey(QVWaveAnimationView::kAnimationKey);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->keyPath, b->keyPath);
  EXPECT_EQ(a->calculationMode, "paced");
  EXPECT_EQ(b->calculationMode, "paced");
  EXPECT_EQ(a->values, QVMusicWaveView::heightValuesArr()[0]);
  EXPECT_EQ(b->values, cards->heightValuesArr()[0]);
}
