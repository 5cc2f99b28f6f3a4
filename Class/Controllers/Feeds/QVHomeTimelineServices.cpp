/*
 * Forwards navigation requests to callbacks held in one process-wide struct. The static methods
 * look up their slot in shared(), and a filled slot gets the arguments unchanged. An empty push
 * slot writes a log line and drops the request, while an empty sign-in slot answers false. The
 * reset hook puts the slots back to empty.
 */
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"

#include "Platform/Foundation/ResetHooks.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {
QVHomeTimelineServices& homeTimelineServicesSlot() {
  // Built on first use, so it is ready even for code that fills a slot during static
  // initialization.
  static QVHomeTimelineServices services;
  return services;
}
void homeTimelineServiceMissing(const char* what) { LOG::info("Feeds", "no screen for %@ yet", std::string(what)); }
}  // namespace

QVHomeTimelineServices& QVHomeTimelineServices::shared() { return homeTimelineServicesSlot(); }

bool QVHomeTimelineServices::needCheckLogin(const std::shared_ptr<QVGotoPageItem>& target, const Nav& nav) {
  // A reference to the slot, not a copy: replacing a slot from inside its own call would destroy
  // the function still running.
  auto& slot = shared().needCheckLoginWith;
  // False lets the caller go on to handlePush, which logs if its own slot is empty too.
  return slot ? slot(target, nav) : false;
}

void QVHomeTimelineServices::handlePush(const std::shared_ptr<QVGotoPageItem>& target, bool animated, bool revert) {
  auto& slot = shared().handlePushWithItem;
  if (!slot) return homeTimelineServiceMissing("a go-to target");
  slot(target, animated, revert);
}

void QVHomeTimelineServices::pushPost(const Nav& nav, const std::shared_ptr<QVPostItem>& post,
                                      const std::vector<std::shared_ptr<QVPostItem>>& playlist,
                                      const std::optional<std::string>& referTag) {
  auto& slot = shared().pushPostScreen;
  if (!slot) return homeTimelineServiceMissing("a post");
  // Neither nav nor post is checked for null here, so the slot has to handle both.
  slot(nav, post, playlist, referTag);
}

void QVHomeTimelineServices::pushProfile(const Nav& nav, const std::shared_ptr<QVPersonItem>& person) {
  auto& slot = shared().pushProfileScreen;
  if (!slot) return homeTimelineServiceMissing("a profile");
  slot(nav, person);
}

void QVHomeTimelineServices::pushTag(const Nav& nav, const std::shared_ptr<QVTagItem>& tag) {
  auto& slot = shared().pushTagScreen;
  if (!slot) return homeTimelineServiceMissing("a channel");
  slot(nav, tag);
}

void QVHomeTimelineServices::pushAlbum(const Nav& nav, const std::shared_ptr<QVAlbumItem>& album) {
  auto& slot = shared().pushAlbumScreen;
  if (!slot) return homeTimelineServiceMissing("an album");
  slot(nav, album);
}

void QVHomeTimelineServices::pushRecommendList(const Nav& nav) {
  auto& slot = shared().pushRecommendCategoryList;
  if (!slot) return homeTimelineServiceMissing("the recommended people");
  slot(nav);
}

void QVHomeTimelineServices::pushDrafts(const Nav& nav) {
  auto& slot = shared().pushDraftBox;
  if (!slot) return homeTimelineServiceMissing("the drafts box");
  slot(nav);
}

// The program fills the slots at launch; tests fill their own.
RUXI_RESET_HOOK(QVHomeTimelineServices, 20) { homeTimelineServicesSlot() = {}; }
