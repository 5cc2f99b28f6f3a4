// QVHomeTimelineServices: what the home timelines ask of parts that sit above
// the feeds or beside them without a way down to them: the push handler of the
// app shell (a go-to target's sign-in question and its opening), the channel
// screen, the album screen, the recommended-people list and the drafts box.
// Each slot is process-wide; the app shell fills those it can at launch, an
// empty one is logged and does nothing.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QVAlbumItem;
class QVGotoPageItem;
class QVPersonItem;
class QVPostItem;
class QVTagItem;
namespace ui {
class NavigationController;
}

struct QVHomeTimelineServices {
  using Nav = std::shared_ptr<ui::NavigationController>;
  // Whether the target needs a sign-in first (the question answers and shows
  // the sign-in itself); NO lets the caller open it.
  std::function<bool(const std::shared_ptr<QVGotoPageItem>&, const Nav&)> needCheckLoginWith;
  // Opens the screen a go-to target names (animated, reverting the stack).
  std::function<void(const std::shared_ptr<QVGotoPageItem>&, bool animated, bool revert)> handlePushWithItem;
  // The post screen for a post with its playlist, shown under a refer tag.
  std::function<void(const Nav&, const std::shared_ptr<QVPostItem>&, const std::vector<std::shared_ptr<QVPostItem>>&,
                     const std::optional<std::string>&)>
      pushPostScreen;
  std::function<void(const Nav&, const std::shared_ptr<QVTagItem>&)> pushTagScreen;
  std::function<void(const Nav&, const std::shared_ptr<QVPersonItem>&)> pushProfileScreen;
  std::function<void(const Nav&, const std::shared_ptr<QVAlbumItem>&)> pushAlbumScreen;
  std::function<void(const Nav&)> pushRecommendCategoryList;
  std::function<void(const Nav&)> pushDraftBox;

  static QVHomeTimelineServices& shared();

  // The slots' calls: an empty slot logs and answers NO.
  static bool needCheckLogin(const std::shared_ptr<QVGotoPageItem>& target, const Nav& nav);
  static void handlePush(const std::shared_ptr<QVGotoPageItem>& target, bool animated = true, bool revert = false);
  static void pushPost(const Nav& nav, const std::shared_ptr<QVPostItem>& post,
                       const std::vector<std::shared_ptr<QVPostItem>>& playlist,
                       const std::optional<std::string>& referTag);
  static void pushTag(const Nav& nav, const std::shared_ptr<QVTagItem>& tag);
  static void pushProfile(const Nav& nav, const std::shared_ptr<QVPersonItem>& person);
  static void pushAlbum(const Nav& nav, const std::shared_ptr<QVAlbumItem>& album);
  static void pushRecommendList(const Nav& nav);
  static void pushDrafts(const Nav& nav);
};
