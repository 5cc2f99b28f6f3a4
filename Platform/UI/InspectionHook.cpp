#include "Platform/UI/InspectionHook.h"

#include <SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {

// How long a question waits for the main loop.
constexpr double kMainLoopAnswerLimit = 30;
// The texts of a view, at most this many bytes.
constexpr size_t kTextLimit = 120;

std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\t' || c == '\r'; }, ' ');
  if (text.size() > kTextLimit) {
    size_t cut = kTextLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

bool drawn(const View& view) {
  for (const View* v = &view; v; v = v->superviewPtr())
    if (v->isHidden() || v->alpha() < 0.01) return false;
  return true;
}

bool takesTouches(const View& view) {
  for (const View* v = &view; v; v = v->superviewPtr())
    if (!v->isUserInteractionEnabled()) return false;
  return true;
}

// The part of the view a person sees: its box in window points cut by every
// clipping ancestor and the window.
Rect visiblePart(const View& view, const Window& window) {
  Rect r = view.convertRectToView(view.bounds(), nullptr);
  for (const View* v = view.superviewPtr(); v; v = v->superviewPtr())
    if (v->clipsToBounds()) r = r.intersection(v->convertRectToView(v->bounds(), nullptr));
  return r.intersection(window.bounds());
}

std::string textsOf(const View& view) {
  std::string out;
  std::function<void(const View&)> visit = [&](const View& v) {
    if (v.isHidden() || v.alpha() < 0.01 || out.size() >= kTextLimit) return;
    std::string text;
    if (auto* label = dynamic_cast<const Label*>(&v))
      text = label->attributedText() ? label->attributedText()->string() : label->text();
    if (auto* field = dynamic_cast<const TextField*>(&v))
      text = field->text().empty() ? field->placeholder() : field->text();
    if (auto* box = dynamic_cast<const TextView*>(&v)) text = box->text();
    if (auto* box = dynamic_cast<const PlaceholderTextView*>(&v); box && box->isShowingPlaceholder())
      text = box->placeholder();
    if (!text.empty()) out += (out.empty() ? "" : " | ") + text;
    for (const auto& sub : v.subviews()) visit(*sub);
  };
  visit(view);
  return oneLine(out);
}

// A button's picture (its image, else its background) as a digest of its
// size and pixels; "" when it shows none.
std::string iconOf(const View& view) {
  auto* button = dynamic_cast<const Button*>(&view);
  if (!button) return "";
  ImageRef image = button->currentImage();
  if (!image) image = button->currentBackgroundImage();
  if (!image) return "";
  uint64_t digest = 14695981039346656037ull;
  auto mix = [&](uint64_t word) {
    digest ^= word;
    digest *= 1099511628211ull;
  };
  mix(static_cast<uint64_t>(image->pixelWidth()) << 32 | static_cast<uint32_t>(image->pixelHeight()));
  const auto& pixels = image->pixels();
  // A large picture is sampled: a digest is a name, not a check.
  const size_t step = std::max<size_t>(1, pixels.size() / 4096);
  for (size_t i = 0; i < pixels.size(); i += step) mix(pixels[i]);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

const char* kindOf(const View& view) {
  if (auto* control = dynamic_cast<const Control*>(&view)) return control->isEnabled() ? "control" : nullptr;
  if (dynamic_cast<const TableViewCell*>(&view) || dynamic_cast<const CollectionViewCell*>(&view)) return "cell";
  if (auto* box = dynamic_cast<const TextView*>(&view); box && box->isEditable()) return "text";
  for (const auto& g : view.gestureRecognizers())
    if (g->isEnabled() && dynamic_cast<const TapGestureRecognizer*>(g.get())) return "tap";
  return nullptr;
}

void describeViews(Window& window, std::ostringstream& out) {
  std::function<void(const std::shared_ptr<View>&)> visit = [&](const std::shared_ptr<View>& view) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    Rect part = visiblePart(*view, window);
    if (const char* kind = kindOf(*view); kind && part.width() >= 1 && part.height() >= 1 && takesTouches(*view)) {
      // Only what a tap reaches (itself or a view inside it): at its middle,
      // else at a point of a grid over it (a floating player covering a
      // button's middle leaves its side to a finger), said with "at".
      auto reaches = [&](Point p) {
        View* hit = window.hitTest(p, nullptr);
        return hit && (hit == view.get() || hit->isDescendantOfView(view.get()));
      };
      const Point centre{part.x() + part.width() / 2, part.y() + part.height() / 2};
      std::optional<Point> reached;
      if (reaches(centre)) {
        reached = centre;
      } else {
        constexpr int kGrid = 5;
        for (int row = 0; row < kGrid && !reached; ++row)
          for (int column = 0; column < kGrid && !reached; ++column)
            if (Point p{part.x() + part.width() * (column + 0.5) / kGrid,
                        part.y() + part.height() * (row + 0.5) / kGrid};
                reaches(p))
              reached = p;
      }
      if (reached) {
        char box[128];
        std::snprintf(box, sizeof box, "%.1f %.1f %.1f %.1f", part.x(), part.y(), part.width(), part.height());
        out << "view " << box << " " << kind << " " << view->className() << " " << textsOf(*view) << "\n";
        if (std::string icon = iconOf(*view); !icon.empty()) out << "icon " << icon << "\n";
        if (reached->x != centre.x || reached->y != centre.y) {
          std::snprintf(box, sizeof box, "%.1f %.1f", reached->x, reached->y);
          out << "at " << box << "\n";
        }
      }
    }
    if (auto* label = dynamic_cast<const Label*>(view.get());
        label && !(label->text().empty() && !label->attributedText()) && drawn(*view)) {
      // Where its text is drawn: a label wider than its text draws nothing
      // in the rest of its box.
      Rect text = label->textRectForBounds(view->bounds(), label->numberOfLines());
      const double spare = view->bounds().width() - text.width();
      if (label->textAlignment() == TextAlignment::Center) text.origin.x += spare / 2;
      if (label->textAlignment() == TextAlignment::Right) text.origin.x += spare;
      Rect box = view->convertRectToView(text, nullptr);
      Rect shown = box.intersection(visiblePart(*view, window));
      Rect clipped = box;
      for (const View* v = view->superviewPtr(); v; v = v->superviewPtr())
        if (v->clipsToBounds()) clipped = clipped.intersection(v->convertRectToView(v->bounds(), nullptr));
      // Its screen: the view of the nearest controller. A screen slid partly
      // aside (a side panel revealed beside it) takes its labels along; a
      // label beyond its own screen is laid out wrong.
      Rect screen = window.bounds();
      for (const View* v = view.get(); v; v = v->superviewPtr())
        if (v->viewDelegate()) {
          screen = v->convertRectToView(v->bounds(), nullptr);
          break;
        }
      const Rect inScreen = clipped.intersection(screen);
      const bool beyondScreen = clipped.width() - inScreen.width() > 0.5 || clipped.height() - inScreen.height() > 0.5;
      // Drawn (not clipped away by an ancestor) yet beyond the window's edges and its screen's.
      if (clipped.width() > 0.5 && clipped.height() > 0.5 && beyondScreen &&
          (clipped.width() - shown.width() > 0.5 || clipped.height() - shown.height() > 0.5)) {
        char line[128];
        std::snprintf(line, sizeof line, "%.1f %.1f %.1f %.1f", clipped.x(), clipped.y(), clipped.width(),
                      clipped.height());
        out << "outside " << line << " " << view->className() << " " << textsOf(*view) << "\n";
      }
    }
    for (const auto& sub : std::vector<std::shared_ptr<View>>(view->subviews())) visit(sub);
  };
  visit(std::static_pointer_cast<View>(window.shared_from_this()));
}

bool controllerShown(const ViewController& vc, const Window& window) {
  if (!vc.isViewLoaded()) return false;
  auto view = const_cast<ViewController&>(vc).view();
  if (view->window() != &window || !drawn(*view)) return false;
  Rect part = visiblePart(*view, window);
  return part.width() >= 1 && part.height() >= 1;
}

void describeControllers(Window& window, std::ostringstream& out) {
  std::set<const ViewController*> listed;
  std::function<void(const std::shared_ptr<ViewController>&, int)> visit =
      [&](const std::shared_ptr<ViewController>& vc, int depth) {
        if (!vc || depth > 16) return;
        if (controllerShown(*vc, window) && listed.insert(vc.get()).second) out << "shown " << vc->className() << "\n";
        for (const auto& child : std::vector<std::shared_ptr<ViewController>>(vc->childViewControllers()))
          visit(child, depth + 1);
        visit(vc->presentedViewController(), depth + 1);
      };
  visit(window.rootViewController(), 0);
  // Controllers whose view a screen holds without making them its children
  // (a panel slid over it, the pages inside a grid's cells) are shown too.
  std::function<void(const View&)> visitViews = [&](const View& view) {
    if (view.isHidden() || view.alpha() < 0.01) return;
    if (const ViewController* vc = view.viewDelegate(); vc && !listed.count(vc) && controllerShown(*vc, window)) {
      listed.insert(vc);
      out << "shown " << vc->className() << "\n";
    }
    for (const auto& sub : std::vector<std::shared_ptr<View>>(view.subviews())) visitViews(*sub);
  };
  visitViews(window);
  // The top screen: the last controller presented anywhere in the tree (a
  // child's presentation covers its container too), then a navigation stack's
  // top, a tab's page or the frontmost child shown (a side menu's centre, a
  // container's page).
  std::shared_ptr<ViewController> lastPresented;
  // How deep the screens stand: every screen presented and every screen
  // pushed on a navigation stack (a push or a presentation adds to it, a
  // screen closing itself takes from it; a pager's other page does neither).
  size_t stack = 0;
  std::function<void(const std::shared_ptr<ViewController>&, int)> findPresented =
      [&](const std::shared_ptr<ViewController>& vc, int depth) {
        if (!vc || depth > 16) return;
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) stack += nav->viewControllers().size();
        for (const auto& child : std::vector<std::shared_ptr<ViewController>>(vc->childViewControllers()))
          findPresented(child, depth + 1);
        if (auto presented = vc->presentedViewController()) {
          lastPresented = presented;
          ++stack;
          findPresented(presented, depth + 1);
        }
      };
  findPresented(window.rootViewController(), 0);
  auto top = lastPresented ? lastPresented : window.rootViewController();
  for (int depth = 0; top && depth < 16; ++depth) {
    if (top->presentedViewController()) {
      top = top->presentedViewController();
    } else if (auto nav = std::dynamic_pointer_cast<NavigationController>(top); nav && nav->topViewController()) {
      top = nav->topViewController();
    } else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(top); tabs && tabs->selectedViewController()) {
      top = tabs->selectedViewController();
    } else {
      std::shared_ptr<ViewController> front;
      for (const auto& child : top->childViewControllers())
        if (controllerShown(*child, window)) front = child;
      if (!front) break;
      top = front;
    }
  }
  if (top) {
    out << "controller " << top->className() << "\n";
    out << "stack " << stack << "\n";
    // Asked for (presented, pushed, selected) yet not on the window.
    if (!controllerShown(*top, window)) out << "undrawn " << top->className() << "\n";
  }
}

std::string answerOnMain(const std::string& question) {
  auto window = Application::shared().keyWindow();
  std::ostringstream out;
  if (question == "probe") {
    // Whether the window has the pointer: input reaches it only then.
    out << "ok " << fnd::Activity::inFlight() - fnd::Activity::devices() << " "
        << (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetMouseFocus() ? 1 : 0) << "\n";
  } else if (question == "views") {
    if (window) {
      View::layoutPendingViews();
      describeControllers(*window, out);
      if (auto* responder = window->firstResponder()) {
        if (auto* object = dynamic_cast<fnd::Object*>(responder)) out << "responder " << object->className() << "\n";
      }
      describeViews(*window, out);
    }
  } else if (question.rfind("render ", 0) == 0) {
    View::layoutPendingViews();
    ImageRef shot = window ? FrameBuffer::renderFull(*window, Screen::main().scale()) : nullptr;
    out << (shot && shot->writeToFile(question.substr(7)) ? "ok" : "failed") << "\n";
  } else {
    out << "unknown question\n";
  }
  out << "end\n";
  return out.str();
}

// One question's answer, made on the main loop; the hook's thread waits for it
// within the limit (a hung loop leaves the task queued, holding only this).
struct Pending {
  std::mutex mutex;
  std::condition_variable done;
  bool answered = false;
  std::string answer;
};

std::string askMain(const std::string& question) {
  auto pending = std::make_shared<Pending>();
  fnd::dispatchMain([pending, question] {
    std::string answer = answerOnMain(question);
    std::lock_guard<std::mutex> lock(pending->mutex);
    pending->answer = std::move(answer);
    pending->answered = true;
    pending->done.notify_all();
  });
  std::unique_lock<std::mutex> lock(pending->mutex);
  if (!pending->done.wait_for(lock, std::chrono::duration<double>(kMainLoopAnswerLimit),
                              [&] { return pending->answered; }))
    return "timeout\nend\n";
  return pending->answer;
}

void serve(int listener) {
  for (;;) {
    int c = ::accept(listener, nullptr, nullptr);
    if (c < 0) continue;
    std::string question;
    char ch;
    while (question.size() < 4096 && ::read(c, &ch, 1) == 1 && ch != '\n') question += ch;
    std::string answer = askMain(question);
    for (size_t sent = 0; sent < answer.size();) {
      ssize_t n = ::write(c, answer.data() + sent, answer.size() - sent);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::close(c);
  }
}

}  // namespace

void InspectionHook::startFromEnvironment() {
  const char* path = std::getenv("RUXI_INSPECT_SOCKET");
  if (!path || !*path) return;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof addr.sun_path) {
    std::fprintf(stderr, "ruxi: inspection socket path too long: %s\n", path);
    return;
  }
  std::strcpy(addr.sun_path, path);
  ::unlink(path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    std::fprintf(stderr, "ruxi: no inspection socket at %s\n", path);
    if (fd >= 0) ::close(fd);
    return;
  }
  // The thread lives as long as the process; the program ends without joining it.
  std::thread([fd] { serve(fd); }).detach();
}

}  // namespace ui
