// AppHome: the application's private folder and its standard sub-folders
// (Documents, Library/Caches, Library/Preferences, tmp).
//
// The root is $RUXI_HOME, else $XDG_DATA_HOME/ruxi, else ~/.local/share/ruxi;
// tests and the host may set it. Folders are made on demand when a path is asked
// for, mode 0700; the root is kept readable by the user alone. Paths carry no
// trailing slash.
//
// Threading: safe from any thread; setRoot() is for startup and tests.
#pragma once

#include <string>

namespace fnd {

class AppHome {
 public:
  static std::string root();
  static std::string documentsPath();
  static std::string libraryPath();
  static std::string cachesPath();       // Library/Caches
  static std::string preferencesPath();  // Library/Preferences
  static std::string tmpPath();
  // An empty path restores the default root. Returns the root set before ("" when
  // it was the default).
  static std::string setRoot(const std::string& path);
};

}  // namespace fnd
