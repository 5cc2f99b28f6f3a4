/*
 * Builds a bar item whose custom view holds a search bar and a button, and finds those parts again
 * later from the item alone. The parts sit in a side table keyed by the item's address, and each
 * entry has a weak reference to its item that tells a live entry from a stale one. Creation and
 * the setters use the lookup that adds entries, while the getters and the show and hide calls use
 * the one that only reads.
 */
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+QVSearchBar.h"

#include <map>

#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace UIBarButtonItemQVSearchBar {

namespace {
// The owner is weak, so an entry does not keep its item alive. The parts are strong, so those of a
// dead item stay in memory until the next searchItemPartsFor call or a reset erases the entry.
struct SearchItemParts {
  std::weak_ptr<fnd::Object> owner;
  std::shared_ptr<QVSearchBar> searchBar;
  std::shared_ptr<ui::Button> searchButton;
  std::shared_ptr<ui::Button> backButton;
};
std::map<const ui::BarButtonItem*, SearchItemParts>& searchItemTable() {
  static std::map<const ui::BarButtonItem*, SearchItemParts> table;
  return table;
}
// Gives null for an item without an entry and for an entry whose item has died, which covers a new
// item at a reused address. It adds nothing to the table.
SearchItemParts* searchItemPartsOf(const ui::BarButtonItem& item) {
  auto& table = searchItemTable();
  auto it = table.find(&item);
  if (it == table.end() || it->second.owner.expired()) return nullptr;
  return &it->second;
}
// Dead entries go first, so an old item's parts cannot pass to a new item at the same address. A
// fresh entry has an empty owner, which counts as expired and is filled in here. The item must
// already be owned by a shared_ptr, or the owner stays empty and the entry reads as dead.
SearchItemParts& searchItemPartsFor(ui::BarButtonItem& item) {
  auto& table = searchItemTable();
  for (auto it = table.begin(); it != table.end();) it = it->second.owner.expired() ? table.erase(it) : std::next(it);
  auto& parts = table[&item];
  if (parts.owner.expired()) parts = SearchItemParts{item.weak_from_this(), nullptr, nullptr, nullptr};
  return parts;
}
// On a screen 375 wide this gives 300: the bar spans 10 to 310, and the button 320 to 360.
double searchBarWidth() { return UIDeviceTools::screenWidth() - 75; }
}  // namespace

ItemRef initWithSearchPlaceholderDelegateBackButton(const std::string& placeholder,
                                                    const std::shared_ptr<ui::SearchBarDelegate>& delegate,
                                                    const std::string&, const Action&,
                                                    const std::string& searchButtonTitle, const Action& searchAction) {
  const double screenWidth = UIDeviceTools::screenWidth();
  auto button = std::make_shared<ui::Button>(ui::Rect{screenWidth, 0, 40, 32});
  UIButtonTheme::setThemeUIType(*button, "|Root|NavigationBar|BoldButton");
  // Set again after the theme, so the size is 40 x 32 whatever the theme did to the frame.
  button->setFrame({screenWidth, 0, 40, 32});
  if (searchAction.fn)
    button->addTarget(searchAction.target, searchAction.name, searchAction.fn, ui::ControlEvent::TouchUpInside);
  button->setTitle(searchButtonTitle, ui::ControlState::Normal);

  auto bar = std::make_shared<QVSearchBar>(RoundedRectMake(10, 0, searchBarWidth(), 32));
  bar->setTintColor(ui::Color::rgb(34 / 255.0, 97 / 255.0, 221 / 255.0));
  bar->setPlaceholder(placeholder);
  bar->setDelegate(delegate);
  bar->setTextFieldBackgroundColor(UIColorRUXI::ruxiTextFieldBackgroundColor());
  bar->setSearchBarStyle(ui::SearchBarStyle::Minimal);

  auto holder = std::make_shared<QVNaviBgView>(bar->frame());
  ui::Rect b = holder->bounds();
  // Moving the bounds origin shifts the content and not the holder: the bar at x = 10 is drawn at
  // -10 from the holder's left edge.
  holder->setBounds({20, b.y(), b.width(), b.height()});
  holder->addSubview(bar);
  holder->addSubview(button);
  UIViewTools::setWidth(*bar, searchBarWidth());
  // Comes after the bar's width is set, because the button's place is taken from the bar's right
  // edge.
  UIViewTools::setLeft(*button, UIViewTools::right(*bar) + 10);

  auto item = std::make_shared<ui::BarButtonItem>(holder);
  auto& parts = searchItemPartsFor(*item);
  parts.searchBar = bar;
  parts.searchButton = button;
  return item;
}

void showBackButtonAndSearchButtonAnimated(ui::BarButtonItem& item, bool) {
  auto* parts = searchItemPartsOf(item);
  if (!parts || !parts->searchBar) return;
  UIViewTools::setWidth(*parts->searchBar, searchBarWidth());
  if (parts->searchButton) UIViewTools::setLeft(*parts->searchButton, UIViewTools::right(*parts->searchBar) + 10);
}

void hideBackButtonAndSearchButtonAnimated(ui::BarButtonItem& item, bool) {
  auto* parts = searchItemPartsOf(item);
  if (!parts) return;
  // The closures get their own references and not the table pointer, which would dangle if the
  // entry were erased before they run.
  auto button = parts->searchButton;
  std::weak_ptr<QVSearchBar> bar = parts->searchBar;
  ui::View::animate(
      0.1,
      [button] {
        if (button) UIViewTools::setLeft(*button, UIDeviceTools::screenWidth());
      },
      [bar](bool) {
        // Starts only when the button's slide has completed. The bar is held weakly and skipped if
        // it has gone by then.
        ui::View::animate(0.1, [bar] {
          if (auto b = bar.lock()) UIViewTools::setWidth(*b, searchBarWidth());
        });
      });
}

std::shared_ptr<QVSearchBar> searchBar(const ui::BarButtonItem& item) {
  auto* p = searchItemPartsOf(item);
  return p ? p->searchBar : nullptr;
}
// Like the other setters, adds an entry for an item that has none; passing null empties the slot.
void setSearchBar(ui::BarButtonItem& item, std::shared_ptr<QVSearchBar> bar) {
  searchItemPartsFor(item).searchBar = std::move(bar);
}
std::shared_ptr<ui::Button> searchButton(const ui::BarButtonItem& item) {
  auto* p = searchItemPartsOf(item);
  return p ? p->searchButton : nullptr;
}
void setSearchButton(ui::BarButtonItem& item, std::shared_ptr<ui::Button> button) {
  searchItemPartsFor(item).searchButton = std::move(button);
}
std::shared_ptr<ui::Button> backButton(const ui::BarButtonItem& item) {
  auto* p = searchItemPartsOf(item);
  return p ? p->backButton : nullptr;
}
void setBackButton(ui::BarButtonItem& item, std::shared_ptr<ui::Button> button) {
  searchItemPartsFor(item).backButton = std::move(button);
}

}  // namespace UIBarButtonItemQVSearchBar

// Entries are keyed by the item's address, which a later test may reuse.
RUXI_RESET_HOOK(SearchBarItemParts, 0) { UIBarButtonItemQVSearchBar::searchItemTable().clear(); }
