#include "Platform/UI/Animation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TestRecords.h"
#include "Platform/UI/View.h"
#include "Platform/Foundation/ResetHooks.h"

namespace ui {

// ---- The drawn side -------------------------------------------------------------------

namespace {

std::vector<AnimationRecord>& log() {
  static std::vector<AnimationRecord> records;
  return records;
}
bool gAnimationsEnabled = true;
int gWithoutAnimation = 0;
// Bumped by clear(), so completions of an earlier test do not mark new records.
uint64_t gGeneration = 0;

constexpr double kFrameInterval = 1.0 / 60;

// One property's values as numbers (centre 2, bounds 4, transform 6, alpha 1,
// colour 4 as straight RGBA).
using Values = std::array<double, 6>;

struct Capture {
  std::weak_ptr<fnd::Object> view;
  unsigned property;
  Values from;   // drawn before the block
  Values model;  // the model value before the block
};

// An animate call: its completion and what is left of it.
struct Call {
  std::function<void(bool)> completion;
  bool finished = true;
  int live = 0;  // property animations still drawn
  bool done = false;
  bool kept = false;
  size_t index = 0;
  uint64_t generation = 0;
  uint64_t epoch = 0;  // counted in gUnfinished while this is the epoch
  // Held weakly: the loop holds the timer, whose callback holds the call.
  std::weak_ptr<fnd::Timer> timer;
};

struct PropertyAnimation {
  std::weak_ptr<fnd::Object> view;
  unsigned property;
  Values from, to;
  double begin, duration;
  uint64_t options;
  bool spring;
  std::shared_ptr<Call> call;
};

// Blocks running now, innermost last; nil for a block whose changes are not
// animated (performWithoutAnimation, animations disabled, no duration).
std::vector<std::vector<Capture>*> gCaptures;
std::vector<std::shared_ptr<PropertyAnimation>> gRunning;
std::shared_ptr<fnd::Timer> gTicker;
double gTickerAt = 0;
// Calls whose completion has not run; calls made before the last reset are
// of another epoch and no longer counted.
size_t gUnfinished = 0;
uint64_t gEpoch = 0;

std::shared_ptr<View> viewOf(const std::weak_ptr<fnd::Object>& w) { return std::static_pointer_cast<View>(w.lock()); }

// A cubic Bezier timing curve through (0,0), (x1,y1), (x2,y2), (1,1), at time t.
double bezier(double x1, double y1, double x2, double y2, double t) {
  auto coord = [](double p1, double p2, double u) {
    double v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
  };
  double lo = 0, hi = 1, u = t;
  for (int i = 0; i < 40; ++i) {
    double x = coord(x1, x2, u);
    if (std::abs(x - t) < 1e-7) break;
    if (x < t)
      lo = u;
    else
      hi = u;
    u = (lo + hi) / 2;
  }
  return coord(y1, y2, u);
}

double progress(const PropertyAnimation& a, double now) {
  if (a.duration <= 0) return 1;
  double t = std::clamp((now - a.begin) / a.duration, 0.0, 1.0);
  if (a.spring) return bezier(0.2, 0.9, 0.3, 1.0, t);
  switch (a.options & (3u << 16)) {
    case AnimationOption::CurveLinear: return t;
    case AnimationOption::CurveEaseIn: return bezier(0.42, 0, 1, 1, t);
    case AnimationOption::CurveEaseOut: return bezier(0, 0, 0.58, 1, t);
    default: return bezier(0.42, 0, 0.58, 1, t);
  }
}

bool plainColour(const ColorRef& c) { return !c || c->space() != Color::Space::Pattern; }

Values colourValues(const ColorRef& c, const ColorRef& other) {
  // No colour is the other colour, transparent.
  if (!c) {
    auto o = other ? other->rgba() : std::array<double, 4>{0, 0, 0, 0};
    return {o[0], o[1], o[2], 0, 0, 0};
  }
  auto v = c->rgba();
  return {v[0], v[1], v[2], v[3], 0, 0};
}

}  // namespace

namespace {
Values readValues(const View& v, unsigned property, bool presented) {
  switch (property) {
    case View::kPresentsCenter: {
      Point c = presented ? v.presentedCenter() : v.center();
      return {c.x, c.y, 0, 0, 0, 0};
    }
    case View::kPresentsBounds: {
      Rect b = presented ? v.presentedBounds() : v.bounds();
      return {b.x(), b.y(), b.width(), b.height(), 0, 0};
    }
    case View::kPresentsTransform: {
      AffineTransform t = presented ? v.presentedTransform() : v.transform();
      return {t.a, t.b, t.c, t.d, t.tx, t.ty};
    }
    case View::kPresentsAlpha: return {presented ? v.presentedAlpha() : v.alpha(), 0, 0, 0, 0, 0};
    default: {
      const ColorRef& c = presented ? v.presentedBackgroundColor() : v.backgroundColor();
      return colourValues(c, c);
    }
  }
}
}  // namespace

namespace {
void writePresented(View& v, unsigned property, const Values& x) { Animator::present(v, property, x); }
}  // namespace

bool Animator::capturing() { return !gCaptures.empty() && gCaptures.back(); }

void Animator::willChange(View& view, unsigned properties) {
  if (!capturing()) return;
  auto weak = view.weak_from_this();
  if (weak.expired()) return;  // not owned yet (a constructor's own settings)
  auto& captures = *gCaptures.back();
  for (unsigned bit = 1; bit <= View::kPresentsBackground; bit <<= 1) {
    if (!(properties & bit)) continue;
    bool seen = false;
    for (auto& c : captures)
      if (c.property == bit && !c.view.owner_before(weak) && !weak.owner_before(c.view)) seen = true;
    if (seen) continue;
    if (bit == View::kPresentsBackground && !plainColour(view.presentedBackgroundColor())) continue;
    captures.push_back({weak, bit, readValues(view, bit, true), readValues(view, bit, false)});
  }
}

size_t Animator::runningCount() { return gRunning.size(); }
size_t Animator::unfinishedCount() { return gUnfinished; }

namespace {

// Ends a call: its completion runs with whether all its animations ran out.
void finishCall(const std::shared_ptr<Call>& call) {
  if (call->done) return;
  call->done = true;
  if (call->epoch == gEpoch && gUnfinished > 0) --gUnfinished;
  if (auto t = call->timer.lock()) t->invalidate();
  if (call->kept && call->generation == gGeneration) AnimationLog::markCompleted(call->index);
  if (call->completion) {
    auto completion = std::move(call->completion);
    completion(call->finished);
  }
}

void scheduleTick();

void tick() {
  gTicker.reset();
  Animator::sample();
  scheduleTick();
}

// The next frame: a frame interval away while something moves, else when the
// first delayed animation starts; none when nothing is left.
void scheduleTick() {
  double now = fnd::now();
  double next = std::numeric_limits<double>::infinity();
  for (auto& a : gRunning) {
    if (a->begin > now)
      next = std::min(next, a->begin);
    else if (now < a->begin + a->duration)
      next = std::min(next, now + kFrameInterval);
  }
  if (!std::isfinite(next)) {
    if (gTicker) gTicker->invalidate();
    gTicker.reset();
    return;
  }
  if (gTicker && gTicker->isValid() && gTickerAt <= next + 1e-9) return;
  if (gTicker) gTicker->invalidate();
  gTickerAt = next;
  gTicker = fnd::RunLoop::main().scheduleTimer(std::max(0.0, next - now), false, [](fnd::Timer&) { tick(); });
}

// Takes an animation out of what is drawn.
void drop(const std::shared_ptr<PropertyAnimation>& a) {
  gRunning.erase(std::remove(gRunning.begin(), gRunning.end(), a), gRunning.end());
  if (auto v = viewOf(a->view)) {
    bool other = false;
    for (auto& r : gRunning)
      if (r->property == a->property && !r->view.owner_before(a->view) && !a->view.owner_before(r->view)) other = true;
    if (!other) writePresented(*v, a->property | 0x100, {});
  }
  --a->call->live;
}

// The call's time is up: its animations end where they were going.
void endCall(const std::shared_ptr<Call>& call) {
  for (auto& a : std::vector<std::shared_ptr<PropertyAnimation>>(gRunning))
    if (a->call == call) drop(a);
  finishCall(call);
}

void run(AnimationRecord rec, const std::function<void()>& animations, std::function<void(bool)> completion) {
  rec.startTime = fnd::now();
  // The values drawn now are where new animations of the same properties start.
  Animator::sample();
  const bool disabled = !gAnimationsEnabled || gWithoutAnimation > 0;
  if (disabled) {
    rec.duration = 0;
    rec.delay = 0;
  }
  // Only a kept record is marked when its completion runs.
  auto call = std::make_shared<Call>();
  call->completion = std::move(completion);
  call->kept = fnd::keepsTestRecords();
  AnimationLog::record(rec);
  call->index = call->kept ? log().size() - 1 : 0;
  call->generation = gGeneration;
  call->epoch = gEpoch;
  ++gUnfinished;
  // The block sets the end values at once; what it changed is captured.
  std::vector<Capture> captures;
  gCaptures.push_back(disabled || rec.duration <= 0 ? nullptr : &captures);
  if (animations) animations();
  gCaptures.pop_back();
  const double begin = rec.startTime + rec.delay;
  for (auto& c : captures) {
    auto v = viewOf(c.view);
    if (!v) continue;
    Values to = readValues(*v, c.property, false);
    if (c.property == View::kPresentsBackground) {
      if (!plainColour(v->backgroundColor())) continue;
      // A transparent end takes the other end's hue, so only the alpha fades.
      if (c.from[3] <= 0) std::copy_n(to.begin(), 3, c.from.begin());
      if (to[3] <= 0) std::copy_n(c.from.begin(), 3, to.begin());
    }
    // A property the block left at its value (set again to the same) and one
    // already drawn at its end value do not animate.
    auto equal = [](const Values& a, const Values& b) {
      for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-9) return false;
      return true;
    };
    if (equal(readValues(*v, c.property, false), c.model) || equal(to, c.from)) continue;
    // A later animation of the property takes it over.
    for (auto& r : std::vector<std::shared_ptr<PropertyAnimation>>(gRunning)) {
      if (r->property != c.property || r->view.owner_before(c.view) || c.view.owner_before(r->view)) continue;
      auto old = r->call;
      old->finished = false;
      drop(r);
      if (old->live == 0 && !old->done) {
        // Nothing of it is left to draw: its completion runs next.
        if (auto t = old->timer.lock()) t->invalidate();
        old->timer = fnd::RunLoop::main().scheduleTimer(0, false, [old](fnd::Timer&) { finishCall(old); });
      }
    }
    auto a = std::make_shared<PropertyAnimation>();
    a->view = c.view;
    a->property = c.property;
    a->from = c.from;
    a->to = to;
    a->begin = begin;
    a->duration = rec.duration;
    a->options = rec.options;
    a->spring = rec.spring;
    a->call = call;
    ++call->live;
    gRunning.push_back(a);
    writePresented(*v, c.property, c.from);
  }
  double wait = rec.delay + rec.duration;
  call->timer = fnd::RunLoop::main().scheduleTimer(wait, false, [call](fnd::Timer&) { endCall(call); });
  if (!gRunning.empty()) scheduleTick();
}

}  // namespace

void Animator::modelChanged(View& view, unsigned properties) {
  if (capturing()) return;
  auto weak = view.weak_from_this();
  for (auto& r : std::vector<std::shared_ptr<PropertyAnimation>>(gRunning)) {
    if (!(r->property & properties) || r->view.owner_before(weak) || weak.owner_before(r->view)) continue;
    Values now = readValues(view, r->property, false);
    if (r->property == View::kPresentsBackground) now = colourValues(view.backgroundColor(), view.backgroundColor());
    bool same = true;
    for (size_t i = 0; i < now.size(); ++i)
      if (std::abs(now[i] - r->to[i]) > 1e-9) same = false;
    if (same) continue;
    auto old = r->call;
    old->finished = false;
    drop(r);
  }
}

void Animator::sample() {
  if (gRunning.empty()) return;
  const double now = fnd::now();
  for (auto& a : std::vector<std::shared_ptr<PropertyAnimation>>(gRunning)) {
    auto v = viewOf(a->view);
    if (!v) {
      gRunning.erase(std::remove(gRunning.begin(), gRunning.end(), a), gRunning.end());
      --a->call->live;
      continue;
    }
    double p = progress(*a, now);
    Values x;
    for (size_t i = 0; i < x.size(); ++i) x[i] = a->from[i] + (a->to[i] - a->from[i]) * p;
    writePresented(*v, a->property, x);
  }
}

void Animator::resetForTesting() {
  for (auto& a : std::vector<std::shared_ptr<PropertyAnimation>>(gRunning))
    if (auto v = viewOf(a->view)) writePresented(*v, a->property | 0x100, {});
  gRunning.clear();
  if (gTicker) gTicker->invalidate();
  gTicker.reset();
  ++gEpoch;
  gUnfinished = 0;
}

// Writes one drawn value (property | 0x100: back to the model) and marks the
// view so the next frame draws it.
void Animator::present(View& v, unsigned property, const std::array<double, 6>& x) {
  const bool clear = property & 0x100;
  property &= 0xFF;
  if (!v.presented_) v.presented_ = std::make_unique<View::Presented>();
  View::Presented& p = *v.presented_;
  if (clear) {
    p.mask &= ~property;
  } else {
    p.mask |= property;
    switch (property) {
      case View::kPresentsCenter: p.center = {x[0], x[1]}; break;
      case View::kPresentsBounds: p.bounds = {x[0], x[1], x[2], x[3]}; break;
      case View::kPresentsTransform: p.transform = {x[0], x[1], x[2], x[3], x[4], x[5]}; break;
      case View::kPresentsAlpha: p.alpha = x[0]; break;
      default: p.background = Color::rgb(x[0], x[1], x[2], x[3]); break;
    }
  }
  if (property == View::kPresentsAlpha || property == View::kPresentsBackground) v.presentationChanged_ = true;
  View::noteChange();
}

const std::vector<AnimationRecord>& AnimationLog::records() { return log(); }
void AnimationLog::clear() {
  log().clear();
  ++gGeneration;
}
int AnimationLog::pendingCount() {
  int n = 0;
  for (auto& r : log())
    if (!r.completed) ++n;
  return n;
}
void AnimationLog::record(const AnimationRecord& r) {
  if (fnd::keepsTestRecords()) log().push_back(r);
}
void AnimationLog::markCompleted(size_t index) {
  if (index < log().size()) log()[index].completed = true;
}

namespace {
uint64_t gPlainAnimationOptions = AnimationOption::CurveEaseInOut;
}  // namespace

uint64_t View::plainAnimationOptions() { return gPlainAnimationOptions; }
void View::setPlainAnimationOptions(uint64_t options) { gPlainAnimationOptions = options; }

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
  animate(duration, 0, gPlainAnimationOptions, animations, std::move(completion));
}

void View::animate(double duration, double delay, uint64_t options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
  AnimationRecord rec;
  rec.duration = duration;
  rec.delay = delay;
  rec.options = options;
  run(rec, animations, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double damping, double velocity, uint64_t options,
                             const std::function<void()>& animations, std::function<void(bool)> completion) {
  AnimationRecord rec;
  rec.duration = duration;
  rec.delay = delay;
  rec.options = options;
  rec.spring = true;
  run(rec, animations, std::move(completion));
}

void View::transition(const ViewRef& view, double duration, uint64_t options, const std::function<void()>& animations,
                      std::function<void(bool)> completion) {
  AnimationRecord rec;
  rec.duration = duration;
  rec.options = options;
  run(rec, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
  ++gWithoutAnimation;
  if (actions) actions();
  --gWithoutAnimation;
}

bool View::areAnimationsEnabled() { return gAnimationsEnabled; }
void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

}  // namespace ui

// Back to the first state between tests.
RUXI_RESET_HOOK(AnimationLog, 0) {
  ui::AnimationLog::clear();
  ui::Animator::resetForTesting();
}
