// The post screen's parts, per keystroke and per row:
//   - RecommendKeystroke: the recommend dialog's check of a 200-character
//     input after a keystroke (the GB18030 byte count and the cut to 40 bytes,
//     from one conversion), beside IcuConversion, ICU's plain conversion of the
//     same text to GB18030 (goal: at most twice its time); RecommendRefusal the
//     byte count alone, the check before a change;
//   - DetailCellLayout: the first row's heights from a post's values (title,
//     caption, four channels), what a row costs when its post is set;
//   - LikersFill: filling a likers strip of six slots from twenty likers with
//     cached pictures only, what a row costs when it is shown;
//   - CommentRow20Lines: measuring a comment row whose text wraps to twenty
//     lines with its reply line, with the fixed metrics of the tests and with
//     the program's own text layout (Pango).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Net/Charsets.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

namespace {

// 200 characters: Chinese, letters, digits, emoji.
std::string mixedInput() {
  const std::vector<std::string> pieces = {"推", "荐", "a", "Z", "7", "😀", "好", " ", "歌", "b"};
  std::string text;
  for (int i = 0; i < 200; ++i) text += pieces[static_cast<size_t>(i * 7 % pieces.size())];
  return text;
}

void RecommendKeystroke(benchmark::State& state) {
  const std::string text = mixedInput();
  for (auto _ : state) {
    auto length = net::encodedLength(text, "GB18030", QVRecommendAlertView::kMaxTextBytes);
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(RecommendKeystroke);

void RecommendRefusal(benchmark::State& state) {
  const std::string text = mixedInput();
  for (auto _ : state) benchmark::DoNotOptimize(QVRecommendAlertView::textByteLength(text));
}
BENCHMARK(RecommendRefusal);

void IcuConversion(benchmark::State& state) {
  const std::string text = mixedInput();
  for (auto _ : state) {
    auto bytes = net::convertFromUTF8(text, "GB18030");
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(IcuConversion);

void DetailCellLayout(benchmark::State& state) {
  QVFeedDetailCellItem::LayoutInput input;
  input.width = 375;
  input.title = "夏夜的歌 A summer night's song";
  input.captionEx = "和 {@_h:1} 一起听，晚风里的吉他和口琴 😀 还有远处的蝉鸣";
  input.channelNames = {"民谣", "夜晚", "吉他弹唱", "原创"};
  input.showTagInfo = true;
  input.myReferTag = "民谣";
  for (auto _ : state) {
    auto layout = QVFeedDetailCellItem::layoutWithInput(input);
    benchmark::DoNotOptimize(layout);
  }
}
BENCHMARK(DetailCellLayout);

void LikersFill(benchmark::State& state) {
  auto strip = std::make_shared<QVPostAvatarsView>(ui::Rect{87, 0, 288, 70}, 6);
  strip->setAvatarTotalCount(6);
  std::vector<std::shared_ptr<QVRelationItem>> likers;
  for (int i = 0; i < 20; ++i) {
    auto person = std::make_shared<QVPersonItem>();
    person->setQvId("u" + std::to_string(i));
    person->setAvatarUrlS("http://127.0.0.1:9/avatar/" + std::to_string(i) + ".png");
    auto relation = std::make_shared<QVRelationItem>();
    relation->setPersonItem(person);
    likers.push_back(relation);
  }
  for (auto _ : state) strip->setRelationItems(likers, 40, true);
}
BENCHMARK(LikersFill);

void CommentRow20Lines(benchmark::State& state) {
  const auto backend = state.range(0) ? ui::TextMeasurer::Backend::Pango : ui::TextMeasurer::Backend::Fixed;
  ui::TextMeasurer::useBackend(backend);
  std::string text;
  while (text.size() < 20 * 3 * 19) text += "晚风里的吉他和口琴，还有远处的蝉鸣 ";
  auto comment = QVRawItem::createWithDict<QVCommentItem>(fnd::parseJson(
      R"({"id":"c1","type":"text","comment":")" + text +
      R"(","author":{"id":"u1","name":"阿木"},"commentTime":1418000100000,"at":[{"id":"u7","name":"Ann"}]})"));
  const fnd::Value object(std::static_pointer_cast<fnd::Object>(comment));
  double height = 0;
  for (auto _ : state) {
    auto row = std::make_shared<QVCommentCellItem>(true);
    row->setRawObject(object);
    height = row->cellHeight();
    benchmark::DoNotOptimize(height);
  }
  state.counters["row_height"] = height;
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
}
BENCHMARK(CommentRow20Lines)->ArgName("pango")->Arg(0)->Arg(1);

}  // namespace

// The source tree's theme and fixed text metrics, as the screens' tests have
// them. The program ends without destroying process-wide objects, as ruxi
// does: picture look-ups the strip queued may still be finishing on their
// threads.
int main(int argc, char** argv) {
  const char* env = std::getenv("RUXI_SOURCE_DIR");
  const std::string resources = std::string(env ? env : RUXI_SOURCE_DIR_DEFAULT) + "/resources";
  fnd::Bundle::main().setResourcePath(resources);
  ui::setImageResourceRoot(resources);
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  FWThemeCenter::getInstance()->setThemeName("RUXI");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(nullptr);
  std::_Exit(0);
}
