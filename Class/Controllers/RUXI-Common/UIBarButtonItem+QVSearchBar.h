// A bar item holding a search bar with a search button beside it: the bar
// (screen width - 75 wide, 32 high, the given placeholder and delegate) and the
// button (40 x 32, "|Root|NavigationBar|BoldButton") in a holder whose content
// is drawn 20 points further left; the item keeps the bar, the button and an
// empty back-button slot. Showing puts the button 10 points right of the bar at
// once; hiding slides it out past the screen's right edge in 0.1 s.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"

namespace ui {
class Button;
class SearchBarDelegate;
}  // namespace ui
class QVSearchBar;

namespace UIBarButtonItemQVSearchBar {

using Action = UIBarButtonItemQVTheme::Action;
using ItemRef = UIBarButtonItemQVTheme::ItemRef;

// The three back-button arguments are accepted and not used.
ItemRef initWithSearchPlaceholderDelegateBackButton(const std::string& placeholder,
                                                    const std::shared_ptr<ui::SearchBarDelegate>& delegate,
                                                    const std::string& backButtonTitle, const Action& backAction,
                                                    const std::string& searchButtonTitle, const Action& searchAction);
void showBackButtonAndSearchButtonAnimated(ui::BarButtonItem& item, bool animated);
void hideBackButtonAndSearchButtonAnimated(ui::BarButtonItem& item, bool animated);

std::shared_ptr<QVSearchBar> searchBar(const ui::BarButtonItem& item);
void setSearchBar(ui::BarButtonItem& item, std::shared_ptr<QVSearchBar> bar);
std::shared_ptr<ui::Button> searchButton(const ui::BarButtonItem& item);
void setSearchButton(ui::BarButtonItem& item, std::shared_ptr<ui::Button> button);
std::shared_ptr<ui::Button> backButton(const ui::BarButtonItem& item);
void setBackButton(ui::BarButtonItem& item, std::shared_ptr<ui::Button> button);

}  // namespace UIBarButtonItemQVSearchBar
