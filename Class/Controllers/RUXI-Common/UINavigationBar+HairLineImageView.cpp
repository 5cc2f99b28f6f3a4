/*
 * Finds a navigation bar's hairline by trying three sources in turn: an attached view, the bar's
 * own, and a search through its subviews. Attachments sit in a table keyed by the bar's address,
 * with weak references to both bar and view, so the table keeps neither alive.
 */
#include "Class/Controllers/RUXI-Common/UINavigationBar+HairLineImageView.h"

#include <map>
#include <utility>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"

namespace UINavigationBarHairLineImageView {

namespace {
std::map<const ui::NavigationBar*, std::pair<std::weak_ptr<fnd::Object>, std::weak_ptr<ui::ImageView>>>&
hairlineAttachments() {
  static std::map<const ui::NavigationBar*, std::pair<std::weak_ptr<fnd::Object>, std::weak_ptr<ui::ImageView>>> t;
  return t;
}
}  // namespace

std::shared_ptr<ui::ImageView> findHairlineImageViewUnder(const std::shared_ptr<ui::View>& view, double width) {
  if (!view) return nullptr;
  if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) {
    const ui::Rect b = image->bounds();
    // For a bar 320 wide, an image view of 320 x 0.5 matches, while 320 x 2, 300 x 0.5 and a
    // height of 0 do not. An image view that fails still has its subviews searched.
    if (b.height() > 0 && b.height() <= 1 && b.width() >= width) return image;
  }
  for (const auto& sub : view->subviews())
    if (auto found = findHairlineImageViewUnder(sub, width)) return found;
  return nullptr;
}

std::shared_ptr<ui::ImageView> hairLineImageView(ui::NavigationBar& bar) {
  auto& table = hairlineAttachments();
  // The bar's reference is checked as well, so a new bar at a reused address does not get the old
  // bar's view.
  if (auto it = table.find(&bar); it != table.end() && !it->second.first.expired())
    if (auto attached = it->second.second.lock()) return attached;
  if (auto own = bar.hairlineView()) return own;
  auto self = std::static_pointer_cast<ui::View>(bar.shared_from_this());
  return findHairlineImageViewUnder(self, bar.bounds().width());
}

void setHairLineImageView(ui::NavigationBar& bar, const std::shared_ptr<ui::ImageView>& view) {
  auto& table = hairlineAttachments();
  for (auto it = table.begin(); it != table.end();) it = it->second.first.expired() ? table.erase(it) : std::next(it);
  // Attaching null leaves an empty reference, so the lookup falls back to the bar's own hairline.
  table[&bar] = {bar.weak_from_this(), view};
}

}  // namespace UINavigationBarHairLineImageView

RUXI_STATELESS(HairlineAttachments, "an entry answers only while the weak reference to its bar lives");
