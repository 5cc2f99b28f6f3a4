// Subsystems 17 and 18: channels and check-ins; discovery and search.
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenHost.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

// The search field stands where the title does.
std::shared_ptr<ui::View> searchBarOf(testsupport::ScreenHost& host, const ScreenRef&, const Context&) {
  return firstViewOf<ui::SearchBar>(host.windowRef());
}

void addChannelScreens(std::vector<Screen>& out) {
  out.push_back(madeScreen("QVNewTagFeatureViewController", 17, "A channel's page: its featured posts.",
                           [](const Context& c) { return QVNewTagFeatureViewController::initWithTagItem(c.tag()); }));
}

void addDiscoveryScreens(std::vector<Screen>& out) {
  auto search = screenOf<QVSearchRootViewController>(18, "Search: recent and hot searches.",
                                                     [](QVSearchRootViewController& s, const Context&) { s.init(); });
  search.title = searchBarOf;
  out.push_back(search);
}

}  // namespace gallery
