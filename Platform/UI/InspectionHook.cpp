// The inspection socket through which a window test asks what the real window
// shows: the listening thread, each question, and the answers read on the main
// loop.
#include "Platform/UI/InspectionHook.h"

#include <SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Animation.h"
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
#include "Platform/UI/ScrollView.h"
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

InspectionHook::ToastSource& toastSource() {
  static InspectionHook::ToastSource source;
  return source;
}

RUXI_STATELESS(InspectionToastSource, "set once by the program at launch; no test program sets it");

// The seconds the calling thread has waited for a processor since it began
// (the kernel's scheduler statistics); 0 where they are not kept.
double secondsWaitingForProcessor() {
  std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
  if (!f) return 0;
  unsigned long long running = 0, waiting = 0;
  const int read = std::fscanf(f, "%llu %llu", &running, &waiting);
  std::fclose(f);
  return read == 2 ? static_cast<double>(waiting) / 1e9 : 0;
}

// The seconds the main thread has waited for a processor, read from another thread.
double mainThreadWaitingForProcessor() {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", static_cast<int>(::getpid()));
  std::FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  unsigned long long running = 0, waiting = 0;
  const int read = std::fscanf(f, "%llu %llu", &running, &waiting);
  std::fclose(f);
  return read == 2 ? static_cast<double>(waiting) / 1e9 : 0;
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

// The screen moves on its own: an animation runs or a list scrolls by itself.
bool moving(const Window& window) {
  if (Animator::runningCount() > 0) return true;
  std::function<bool(const View&)> visit = [&](const View& view) {
    if (view.isHidden() || view.alpha() < 0.01) return false;
    if (auto* scroll = dynamic_cast<const ScrollView*>(&view);
        scroll && (scroll->isDecelerating() || scroll->isDragging()))
      return true;
    for (const auto& sub : view.subviews())
      if (visit(*sub)) return true;
    return false;
  };
  return visit(window);
}

// A box in whole window points holding the rectangle, within the window.
Rect wholePoints(const Rect& r, const Window& window) {
  const double x0 = std::floor(r.x()), y0 = std::floor(r.y());
  const Rect whole{x0, y0, std::ceil(r.x() + r.width()) - x0, std::ceil(r.y() + r.height()) - y0};
  return whole.intersection(window.bounds());
}

std::string boxText(const Rect& r) {
  char box[128];
  std::snprintf(box, sizeof box, "%.0f %.0f %.0f %.0f", r.x(), r.y(), r.width(), r.height());
  return box;
}

// The frame at scale 2, cut to a box of whole points, written as a PNG.
bool writeCut(Window& window, const Rect& box, const std::string& path) {
  View::layoutPendingViews();
  ImageRef frame = FrameBuffer::renderFull(window, 2);
  if (!frame || box.width() < 1 || box.height() < 1) return false;
  const int x0 = static_cast<int>(box.x()) * 2, y0 = static_cast<int>(box.y()) * 2;
  const int w = std::min(static_cast<int>(box.width()) * 2, frame->pixelWidth() - x0);
  const int h = std::min(static_cast<int>(box.height()) * 2, frame->pixelHeight() - y0);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint32_t> cut(static_cast<size_t>(w) * h);
  const auto& pixels = frame->pixels();
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.begin() + static_cast<long>(y0 + y) * frame->pixelWidth() + x0, w,
                cut.begin() + static_cast<long>(y) * w);
  ImageRef image = Image::fromPixels(w, h, std::move(cut), 2);
  return image && image->writeToFile(path);
}

const char* kindOf(const View& view) {
  if (auto* control = dynamic_cast<const Control*>(&view)) return control->isEnabled() ? "control" : nullptr;
  if (dynamic_cast<const TableViewCell*>(&view) || dynamic_cast<const CollectionViewCell*>(&view)) return "cell";
  if (auto* box = dynamic_cast<const TextView*>(&view); box && box->isEditable()) return "text";
  for (const auto& g : view.gestureRecognizers())
    if (g->isEnabled() && dynamic_cast<const TapGestureRecognizer*>(g.get())) return "tap";
  return nullptr;
}

// Where a label's text is drawn, in window points: a label wider than its
// text draws nothing in the rest of its box.
Rect textBoxOf(const Label& label) {
  Rect text = label.textRectForBounds(label.bounds(), label.numberOfLines());
  const double spare = label.bounds().width() - text.width();
  if (label.textAlignment() == TextAlignment::Center) text.origin.x += spare / 2;
  if (label.textAlignment() == TextAlignment::Right) text.origin.x += spare;
  return label.convertRectToView(text, nullptr);
}

// The text a view draws of its own (a label's, a field's, a text view's); "" when none.
std::string ownTextOf(const View& view) {
  if (auto* label = dynamic_cast<const Label*>(&view))
    return label->attributedText() ? label->attributedText()->string() : label->text();
  if (auto* field = dynamic_cast<const TextField*>(&view))
    return field->text().empty() ? field->placeholder() : field->text();
  if (auto* box = dynamic_cast<const PlaceholderTextView*>(&view); box && box->isShowingPlaceholder())
    return box->placeholder();
  if (auto* box = dynamic_cast<const TextView*>(&view)) return box->text();
  return "";
}

// The view drawn on the window showing exactly the text, else the one
// showing the shortest text holding it; its box (whole window points) in `box`.
std::shared_ptr<View> viewShowing(Window& window, const std::string& wanted, const Rect& area, Rect& box) {
  std::shared_ptr<View> exact, holding;
  size_t holdingSize = 0;
  Rect exactBox, holdingBox;
  std::function<void(const std::shared_ptr<View>&)> visit = [&](const std::shared_ptr<View>& view) {
    if (exact || view->isHidden() || view->alpha() < 0.01) return;
    const std::string text = ownTextOf(*view);
    if (!text.empty() && text.find(wanted) != std::string::npos) {
      Rect part = visiblePart(*view, window);
      if (auto* label = dynamic_cast<const Label*>(view.get())) part = textBoxOf(*label).intersection(part);
      part = wholePoints(part, window);
      const bool inArea = area.width() <= 0 || area.contains(part.center());
      if (part.width() >= 1 && part.height() >= 1 && inArea) {
        if (text == wanted) {
          exact = view;
          exactBox = part;
        } else if (!holding || text.size() < holdingSize) {
          holding = view;
          holdingSize = text.size();
          holdingBox = part;
        }
      }
    }
    for (const auto& sub : std::vector<std::shared_ptr<View>>(view->subviews())) visit(sub);
  };
  visit(std::static_pointer_cast<View>(window.shared_from_this()));
  box = exact ? exactBox : holdingBox;
  return exact ? exact : holding;
}

void describeToastAndAlerts(Window& window, std::ostringstream& out) {
  if (auto& source = toastSource(); source.current) {
    InspectionHook::Toast toast = source.current();
    if (toast.asked && toast.view) {
      const View& view = *toast.view;
      // As drawn: its alpha (0 off the window), and whether it shrinks away.
      const double alpha = view.window() == &window && !view.isHidden() ? view.presentedAlpha() : 0;
      const bool shrinking = view.presentedTransform() != AffineTransform::identity();
      // The box as drawn unscaled around its centre (the model holds the
      // fade-out's end values once it is asked for).
      const Rect box{view.center().x - view.bounds().width() / 2, view.center().y - view.bounds().height() / 2,
                     view.bounds().width(), view.bounds().height()};
      char drawnAlpha[16];
      std::snprintf(drawnAlpha, sizeof drawnAlpha, "%.2f", alpha);
      out << "toast " << drawnAlpha << " " << (shrinking ? 1 : 0) << " " << boxText(wholePoints(box, window)) << " "
          << oneLine(toast.text) << "\n";
    }
  }
  for (const auto& alert : AlertView::visibleAlerts()) {
    const auto& overlay = alert->drawnView();
    const auto& box = alert->boxView();
    const bool drawnThere = overlay && box && box->window() == &window && drawn(*box);
    Rect part = drawnThere ? visiblePart(*box, window) : Rect{};
    out << "alert " << (drawnThere && part.width() >= 1 && part.height() >= 1 ? 1 : 0) << " "
        << boxText(wholePoints(part, window)) << " " << oneLine(alert->title() + " | " + alert->message()) << "\n";
  }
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
      Rect box = textBoxOf(*label);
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

std::string answerOnMain(const std::string& question, double held) {
  auto window = Application::shared().keyWindow();
  std::ostringstream out;
  if (question == "probe") {
    // Whether the window has the pointer: input reaches it only then.
    out << "ok " << fnd::Activity::inFlight() - fnd::Activity::devices() << " "
        << (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetMouseFocus() ? 1 : 0) << " " << held << " "
        << (window && moving(*window) ? 1 : 0) << "\n";
  } else if (question == "views") {
    if (window) {
      View::layoutPendingViews();
      describeControllers(*window, out);
      out << "moving " << (moving(*window) ? 1 : 0) << "\n";
      describeToastAndAlerts(*window, out);
      if (auto* responder = window->firstResponder()) {
        if (auto* object = dynamic_cast<fnd::Object*>(responder)) out << "responder " << object->className() << "\n";
      }
      describeViews(*window, out);
    }
  } else if (question == "toast") {
    if (window) {
      View::layoutPendingViews();
      out << "moving " << (moving(*window) ? 1 : 0) << "\n";
      describeToastAndAlerts(*window, out);
    }
  } else if (question.rfind("render ", 0) == 0) {
    View::layoutPendingViews();
    ImageRef shot = window ? FrameBuffer::renderFull(*window, Screen::main().scale()) : nullptr;
    out << (shot && shot->writeToFile(question.substr(7)) ? "ok" : "failed") << "\n";
  } else if (question.rfind("text-drawing ", 0) == 0 || question.rfind("toast-drawing ", 0) == 0) {
    // "text-drawing <path> <x> <y> <w> <h> <text>", "toast-drawing <path> <text>": the path holds no space.
    const bool toast = question[1] == 'o';
    std::istringstream words(question.substr(question.find(' ') + 1));
    std::string path, text;
    double x = 0, y = 0, w = 0, h = 0;
    words >> path;
    if (!toast) words >> x >> y >> w >> h;
    std::getline(words, text);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    View::layoutPendingViews();
    Rect box;
    if (!window || text.empty()) {
      out << "none\n";
    } else if (!toast) {
      std::shared_ptr<View> view = viewShowing(*window, text, Rect{x, y, w, h}, box);
      if (!view) {
        out << "none\n";
      } else {
        // As it stands, and with the view hidden: what the view itself adds to the frame.
        bool written = writeCut(*window, box, path + ".shown.png");
        view->setHidden(true);
        written = writeCut(*window, box, path + ".hidden.png") && written;
        view->setHidden(false);
        out << (written ? "ok " + boxText(box) + " " + view->className() : std::string("failed")) << "\n";
      }
    } else if (auto& source = toastSource(); !source.drawing) {
      out << "none\n";
    } else {
      // The toast showing (if any) gives way to the centre's own drawing of the text.
      std::shared_ptr<View> live = source.current ? source.current().view : nullptr;
      // The text as asked for was told on one line: the toast's own text, with
      // its line breaks, when it is that one.
      if (source.current) {
        const std::string own = source.current().text;
        if (oneLine(own) == text) text = own;
      }
      const bool liveHidden = live && live->isHidden();
      std::shared_ptr<View> fresh = source.drawing(text);
      if (live) live->setHidden(true);
      window->addSubview(fresh);
      box = wholePoints(fresh->convertRectToView(fresh->bounds(), nullptr), *window);
      const bool written = writeCut(*window, box, path);
      fresh->removeFromSuperview();
      if (live) live->setHidden(liveHidden);
      out << (written ? "ok " + boxText(box) : std::string("failed")) << "\n";
    }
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
  // How long the loop takes to take the question up, less the time its thread
  // waited for a processor meanwhile.
  const double asked = steadySeconds(), waitedBefore = mainThreadWaitingForProcessor();
  fnd::dispatchMain([pending, question, asked, waitedBefore] {
    const double held = std::max(0.0, steadySeconds() - asked - (secondsWaitingForProcessor() - waitedBefore));
    std::string answer = answerOnMain(question, held);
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

void InspectionHook::setToastSource(ToastSource source) { toastSource() = std::move(source); }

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
