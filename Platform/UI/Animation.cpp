#include "Platform/UI/Animation.h"

#include <memory>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TestRecords.h"
#include "Platform/UI/View.h"
#include "Platform/Foundation/ResetHooks.h"

namespace ui {

namespace {
std::vector<AnimationRecord>& log() {
  static std::vector<AnimationRecord> records;
  return records;
}
bool gAnimationsEnabled = true;
int gWithoutAnimation = 0;
// Bumped by clear(), so completions of an earlier test do not mark new records.
uint64_t gGeneration = 0;

void run(AnimationRecord rec, const std::function<void()>& animations, std::function<void(bool)> completion) {
  rec.startTime = fnd::now();
  if (!gAnimationsEnabled || gWithoutAnimation > 0) {
    rec.duration = 0;
    rec.delay = 0;
  }
  // Only a kept record is marked when its completion runs.
  const bool kept = fnd::keepsTestRecords();
  AnimationLog::record(rec);
  size_t index = kept ? log().size() - 1 : 0;
  uint64_t generation = gGeneration;
  // End values at once.
  if (animations) animations();
  double wait = rec.delay + rec.duration;
  fnd::RunLoop::main().scheduleTimer(wait, false,
                                     [kept, index, generation, completion = std::move(completion)](fnd::Timer&) {
                                       if (kept && generation == gGeneration) AnimationLog::markCompleted(index);
                                       if (completion) completion(true);
                                     });
}
}  // namespace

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
RUXI_RESET_HOOK(AnimationLog, 0) { ui::AnimationLog::clear(); }
