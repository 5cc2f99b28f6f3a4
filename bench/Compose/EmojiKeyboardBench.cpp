// The emoji keyboard as the conversation makes it on first use: the
// controller, its view and tool bar, the pages built from the keyboard's emoji
// list (three pages of 20 and a delete key) and the first page laid out with
// its keys; and one key typed into a conversation's text at the caret with the
// send button brought up to date, as the emoji panel does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Class/Controllers/Publish/JXCustomKeyboardCViewController.h"
#include "Class/Controllers/Publish/JXCustomKeyboardToolbar.h"
#include "Class/Controllers/Publish/JXStikerCells.h"
#include "Class/Controllers/Publish/JXStikerPageCViewController.h"
#include "Class/RUXI-Common/Lists/QVCollectionView.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

namespace {

void BM_EmojiKeyboardBuild(benchmark::State& state) {
  auto parent = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
  for (auto _ : state) {
    auto keyboard = std::make_shared<JXCustomKeyboardCViewController>();
    keyboard->initWithKeyboardToolBarType(1);
    parent->addSubview(keyboard->view());
    // What entering the conversation's window does: the pages are made as the keyboard appears.
    keyboard->viewWillAppear(false);
    keyboard->view()->layoutIfNeeded();
    keyboard->collectionView()->layoutIfNeeded();
    // Three pages, and the first one on screen with its 20 keys and delete.
    auto page = std::dynamic_pointer_cast<JXStikerPageCCell>(
        keyboard->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
    if (keyboard->numberOfPages() != 3 || !page ||
        !page->collectionViewController()->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(20, 0))) {
      state.SkipWithError("the keyboard was not built whole");
      break;
    }
    keyboard->view()->removeFromSuperview();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmojiKeyboardBuild)->Unit(benchmark::kMicrosecond);

// A key typed at the caret of a 200-character text and taken back, each with the send button's update.
void BM_EmojiKeyTypedAndDeleted(benchmark::State& state) {
  auto keyboard = std::make_shared<JXCustomKeyboardCViewController>();
  keyboard->initWithKeyboardToolBarType(1);
  keyboard->view();
  auto field = std::make_shared<ui::GrowingTextView>(ui::Rect{0, 0, 300, 34});
  std::string text;
  for (int i = 0; i < 200; ++i) text += "字";
  field->setText(text);
  field->internalTextView()->setSelectedRange({100, 0});
  for (auto _ : state) {
    field->internalTextView()->insertText("\xF0\x9F\x98\x84");
    keyboard->setSendEnable(NSStringTools::hasContent(NSStringTools::trim(field->text())));
    field->internalTextView()->deleteBackward();
    keyboard->setSendEnable(NSStringTools::hasContent(NSStringTools::trim(field->text())));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmojiKeyTypedAndDeleted)->Unit(benchmark::kMicrosecond);

}  // namespace

// The program ends without destroying process-wide objects, as ruxi does.
int main(int argc, char** argv) {
  const char* env = std::getenv("RUXI_SOURCE_DIR");
  const std::string resources = std::string(env ? env : RUXI_SOURCE_DIR_DEFAULT) + "/resources";
  fnd::Bundle::main().setResourcePath(resources);
  ui::setImageResourceRoot(resources);
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  FWThemeCenter::getInstance()->setThemeName("RUXI");
  char home[] = "/tmp/bench-emoji-keyboard-XXXXXX";
  if (!mkdtemp(home)) return 1;
  fnd::AppHome::setRoot(home);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::string command = std::string("rm -rf '") + home + "'";
  std::system(command.c_str());
  std::fflush(nullptr);
  std::_Exit(0);
}
