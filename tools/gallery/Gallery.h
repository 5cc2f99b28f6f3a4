// The gallery: every screen of the client opened in a window of its own, in its
// main states, at the phone widths the client supports, drawn to PNGs with an
// index page grouped by subsystem (tools/gallery/main.cpp runs it).
//
// A screen is one entry of the catalogue (the Screens*.cpp files): its class
// name as the class registry knows it, its subsystem, how it is made (nil:
// fnd::classes::make of the name) and how it is shown (nil: as the only screen
// of the kit's navigation controller), and where its title is drawn (nil: the
// navigation bar's title). Classes of the registry that are screens but have
// no entry are listed with the reason they are not shown (`unshown`), so a new
// screen without either fails the gallery's check.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/Geometry.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
namespace testsupport {
class ScreenHost;
}  // namespace testsupport
class QVPostItem;
class QVPersonItem;
class QVTagItem;
class QVAlbumItem;

namespace gallery {

// What the service is asked to be while a screen opens.
enum class State {
  Loading,    // signed in; the service takes the request and never answers
  Empty,      // signed in to a service whose lists hold nothing
  Filled,     // signed in to the service with the demo content
  Error,      // signed in; the service refuses every connection
  SignedOut,  // nobody signed in; the service with the demo content
};
const char* stateName(State state);
const std::vector<State>& allStates();

// Demo content of the filled service, as the service's JSON (made into items
// for each screen, as the identity maps are reset between screens). The empty
// service has the same people and channels, without their posts.
struct Demo {
  fnd::Value post;       // a post of the other demo account, with its photo and sound
  fnd::Value person;     // the other demo account
  fnd::Value myself;     // the signed-in demo account
  fnd::Value tag;        // a channel
  fnd::Value hotTag;     // the hot channel (the one with the most posts)
  fnd::Value album;      // an album
  fnd::Value session;    // a private conversation of the signed-in account
  fnd::Value gift;       // a gift of the store
  fnd::Value myPost;     // a post of the signed-in demo account, with the gifts it received
  fnd::Value songPost;   // the other demo account's newest post, playing a song of the music service
  fnd::Value constants;  // the server constants (the music service on)
  // The demo phone (scripts/demo-phone, as scripts/run makes it): its folder (address book, music library) and
  // the publish folder of a client home it gave its drafts; the music service's catalogue (as scripts/run
  // writes it into the client's Library).
  std::string phone;
  std::string draftsFolder;
  std::vector<uint8_t> musicCatalogue;
  // The picture keys of the first posts' photos, and the first one's photo as the service sends it (JPEG).
  std::vector<std::string> photoKeys;
  std::vector<uint8_t> photoJpeg;
};

// What a screen's maker is given.
struct Context {
  State state = State::Filled;
  const Demo* demo = nullptr;
  std::shared_ptr<QVPostItem> post() const;
  std::shared_ptr<QVPostItem> myPost() const;
  std::shared_ptr<QVPostItem> songPost() const;
  std::shared_ptr<QVPersonItem> person() const;
  std::shared_ptr<QVPersonItem> myself() const;
  std::shared_ptr<QVTagItem> tag() const;
  std::shared_ptr<QVTagItem> hotTag() const;
  std::shared_ptr<QVAlbumItem> album() const;
};

using ScreenRef = std::shared_ptr<ui::ViewController>;

struct Screen {
  std::string className;
  int subsystem = 0;
  // A line for the index: what the screen is.
  std::string caption;
  std::function<ScreenRef(const Context&)> make;
  // Shows the screen in the host (nil: host.open(screen)).
  std::function<void(testsupport::ScreenHost&, const ScreenRef&, const Context&)> show;
  // The title a person reads: when set, the shown label (or segment) with this
  // text is the title's region; else the navigation bar's title.
  std::string titleText;
  // The same, when it follows from the demo content (a person's name).
  std::function<std::string(const Context&)> titleOf;
  // The view the title is drawn in, where neither finds it.
  std::function<std::shared_ptr<ui::View>(testsupport::ScreenHost&, const ScreenRef&, const Context&)> title;
  // The controller of the class as drawn, where it is none of the window's controllers, their children or
  // the ones they present (its view is put in another screen's by hand); nil: it is looked for among them.
  std::function<std::shared_ptr<ui::ViewController>(testsupport::ScreenHost&, const ScreenRef&)> drawn;
  // A screen without a title says why (its region is then not checked).
  std::string untitled;
  // Screens that ask the service nothing show the same in every signed-in
  // state: only Filled and SignedOut are drawn.
  bool local = false;
  // When set, the only states drawn (with why in the caption).
  std::vector<State> onlyStates;
  // Signed in as the other demo account (the one bound to QQ) instead of the demo account.
  bool otherAccount = false;
  // Virtual seconds it is given to load (the Filled, Empty and Error states).
  double settleSeconds = 3;
  // Whether what it animates is run to its end before the picture; off for a
  // screen that an animation of its own takes away (the splash).
  bool animationsEndFirst = true;
};

// A screen class the gallery does not show, and why.
struct Unshown {
  std::string className;
  int subsystem = 0;
  std::string reason;
};

// The catalogue, by subsystem file.
void addAppShellScreens(std::vector<Screen>& out);
void addFeedScreens(std::vector<Screen>& out);
void addPostScreens(std::vector<Screen>& out);
void addAccountScreens(std::vector<Screen>& out);
void addPublishScreens(std::vector<Screen>& out);
void addProfileScreens(std::vector<Screen>& out);
void addChannelScreens(std::vector<Screen>& out);
void addDiscoveryScreens(std::vector<Screen>& out);
void addMessageScreens(std::vector<Screen>& out);
void addAlbumScreens(std::vector<Screen>& out);
void addGiftScreens(std::vector<Screen>& out);
void addShareScreens(std::vector<Screen>& out);
void addPlaybackScreens(std::vector<Screen>& out);
void addMediaScreens(std::vector<Screen>& out);
std::vector<Screen> catalogue();
std::vector<Unshown> unshownScreens();

// The topmost shown label (or segmented control) of the view tree reading the text.
std::shared_ptr<ui::View> findTitle(const std::shared_ptr<ui::View>& root, const std::string& text);

// The subsystem's title for the index ("12 Feeds").
std::string subsystemTitle(int subsystem);

}  // namespace gallery
