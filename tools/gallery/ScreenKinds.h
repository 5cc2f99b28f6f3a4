// Helpers for the catalogue's entries.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Platform/UI/View.h"
#include "tests/support/client/ScreenHost.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

// A screen made with std::make_shared, then given what `setUp` gives it.
template <class T, class SetUp>
Screen screenOf(int subsystem, std::string caption, SetUp setUp) {
  Screen s;
  s.className = std::string(T::staticClassName());
  s.subsystem = subsystem;
  s.caption = std::move(caption);
  s.make = [setUp](const Context& context) -> ScreenRef {
    auto screen = std::make_shared<T>();
    setUp(*screen, context);
    return screen;
  };
  return s;
}

// A screen made with std::make_shared and nothing more.
template <class T>
Screen screenOf(int subsystem, std::string caption) {
  return screenOf<T>(subsystem, std::move(caption), [](T&, const Context&) {});
}

// A screen some maker gives.
template <class Maker>
Screen madeScreen(std::string className, int subsystem, std::string caption, Maker maker) {
  Screen s;
  s.className = std::move(className);
  s.subsystem = subsystem;
  s.caption = std::move(caption);
  s.make = [maker](const Context& context) -> ScreenRef { return maker(context); };
  return s;
}

// A page of a container: the container (made by `makeRoot`) is opened and the
// page at `index` made current, as a tap on its tab does.
template <class Maker>
Screen pageOf(std::string pageClass, int subsystem, std::string caption, long index, Maker makeRoot) {
  Screen s = madeScreen(std::move(pageClass), subsystem, std::move(caption), makeRoot);
  s.show = [index](testsupport::ScreenHost& host, const ScreenRef& screen, const Context&) {
    host.open(screen);
    if (auto root = std::dynamic_pointer_cast<QVRXRootViewController>(screen))
      root->setCurrentViewControllerIndex(index);
    host.settle();
  };
  return s;
}

// Builder-style settings.
inline Screen titled(Screen s, std::string text) {
  s.titleText = std::move(text);
  return s;
}
inline Screen local(Screen s) {
  s.local = true;
  return s;
}
inline Screen untitled(Screen s, std::string why) {
  s.untitled = std::move(why);
  return s;
}

// The demo post's author's name (the post screens show it where others show a title).
inline std::string authorName(const Context& c) { return c.demo ? c.demo->post["author"]["name"].string() : ""; }

// The first shown view of class T in the tree, depth first.
template <class T>
std::shared_ptr<T> firstViewOf(const std::shared_ptr<ui::View>& root) {
  if (!root || root->isHidden()) return nullptr;
  if (auto match = std::dynamic_pointer_cast<T>(root)) return match;
  for (const auto& sub : root->subviews())
    if (auto match = firstViewOf<T>(sub)) return match;
  return nullptr;
}

// The search field of the window, where it stands for the title.
std::shared_ptr<ui::View> searchBarOf(testsupport::ScreenHost& host, const ScreenRef&, const Context&);
// Filled: the screen opened, its search bar tapped and `word` typed into it key by key, as a person does (the
// bar tells the screen of each change), then Return pressed when `search`; the other states show the screen as
// `show` does, before anything is typed.
std::function<void(testsupport::ScreenHost&, const ScreenRef&, const Context&)> typedIntoSearchBar(
    std::function<void(testsupport::ScreenHost&, const ScreenRef&, const Context&)> show, std::string word,
    bool search = false);

}  // namespace gallery
