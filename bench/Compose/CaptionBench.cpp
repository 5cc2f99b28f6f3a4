// The caption editor on a caption of about 800 UTF-16 units holding 20 or 50
// mentions: one typed character and its deletion at the start (every mention
// moves), and the posted text with the tokens in place. Both should stay
// linear in the caption and the mentions (no copy of the text per mention).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/QVCaptionHandler.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Platform/Foundation/Strings.h"

namespace {

std::shared_ptr<QVCaptionHandler> captionWithMentions(int mentions) {
  auto handler = std::make_shared<QVCaptionHandler>();
  handler->initWithSession(nullptr);
  std::vector<std::shared_ptr<QVPersonTickItem>> people;
  for (int i = 0; i < mentions; ++i) {
    auto p = std::make_shared<QVPersonTickItem>();
    p->setQvId(std::to_string(1000 + i));
    p->setNickname("人" + std::to_string(i));
    p->setType(1);
    people.push_back(p);
  }
  // Text first, then the mentions at its end, then text up to about 790 units.
  handler->textView()->setText(std::string(200, 'a'));
  handler->textViewDidChange(*handler->textView());
  handler->appendAtPersonsTags(people, {});
  std::string text = handler->textView()->text();
  while (fnd::utf16Length(text) < 790) text += "声";
  handler->textView()->setText(text);
  handler->textViewDidChange(*handler->textView());
  return handler;
}

void BM_CaptionEditAtTheStart(benchmark::State& state) {
  auto handler = captionWithMentions(static_cast<int>(state.range(0)));
  auto field = handler->textView();
  for (auto _ : state) {
    field->setSelectedRange({0, 0});
    field->insertText("x");
    field->deleteBackward();
  }
  state.counters["mentions"] = static_cast<double>(handler->mentions().size());
  state.counters["units"] = static_cast<double>(fnd::utf16Length(field->text()));
}
BENCHMARK(BM_CaptionEditAtTheStart)->Arg(20)->Arg(50);

void BM_CaptionTextForPost(benchmark::State& state) {
  auto handler = captionWithMentions(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(handler->textForPost());
}
BENCHMARK(BM_CaptionTextForPost)->Arg(20)->Arg(50);

}  // namespace
