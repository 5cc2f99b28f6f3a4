// JXSearchMusicViewController: the music-service catalogue search. Return in
// the field searches (white space removed); results come in pages through the
// kit, a loading row asking for the next page as it shows, songs already
// listed skipped, a placeholder row at the end; no song gives the 400-point
// empty row. A tap ticks a song and auditions it through the kit's own player
// (a second tap on the playing song stops it); its length, unknown until it
// plays, fills its row once the kit knows it. "取消" leaves while typing,
// otherwise empties the search and brings the keyboard back.
//
// Threading: main thread only; the kit answers on the main queue.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Class/Controllers/Publish/JXBaseMusicListViewController.h"
#include "Platform/Kits/MusicService.h"
#include "Platform/UI/SearchBar.h"

class QVSearchBar;

class JXSearchMusicViewController : public JXBaseMusicListViewController, public ui::SearchBarDelegate {
 public:
  RUXI_CLASS(JXSearchMusicViewController, JXBaseMusicListViewController)
  static constexpr double kEmptyRowHeight = 400;
  static constexpr double kSearchingRowHeight = 300;
  static constexpr double kDurationPoll = 0.5;

  JXSearchMusicViewController();
  explicit JXSearchMusicViewController(std::shared_ptr<QVPostSession> session);

  void initSettings() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void addGlobalNotification() override;
  void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& tableView, ui::TableViewCell& cell,
                                                 const ui::IndexPath& path) override;
  void cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(ui::TableView& tableView, const ItemRef& item,
                                                                     const std::shared_ptr<ui::TableViewCell>& cell,
                                                                     const ui::IndexPath& path) override;
  void musicTickCellPlayWithInfo(const fnd::Value& info) override;
  void playMusicItem(const std::shared_ptr<JXOneMusicCellItem>& row) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  void searchChnagedWithText(const std::string& key);
  void generDatasourceHasMore(const std::vector<kits::MusicSong>& songs, bool more);
  void updateTime();
  void searchCancelButtonPressed();
  void playerManagerStateChange(const fnd::Notification& n);
  void applicationDidBecomeActive(const fnd::Notification& n);

  // ui::SearchBarDelegate
  bool searchBarShouldChangeTextInRangeReplacementText(ui::SearchBar& bar, ui::TextRange range,
                                                       const std::string& text) override;
  void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

  const std::shared_ptr<QVSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::Button>& searchCancelButton() const { return searchCancelButton_; }
  const std::string& searchText() const { return searchText_; }
  int64_t next() const { return next_; }
  const std::optional<std::string>& selectedSongid() const { return selectedSongid_; }
  const std::optional<kits::MusicSong>& currentPlaySong() const { return currentPlaySong_; }

 private:
  void askNextPage();
  void reloadRowOf(const std::shared_ptr<JXOneMusicCellItem>& row);
  // Ends updateTime's looking again for the song's length (the song stopped, the screen went).
  void stopDurationPolling();

  std::shared_ptr<QVSearchBar> searchBar_;
  std::shared_ptr<ui::Button> searchCancelButton_;
  std::string searchText_;
  int64_t next_ = 0;
  std::set<int64_t> musicSet_;
  std::optional<std::string> selectedSongid_;
  std::optional<kits::MusicSong> currentPlaySong_;
  uint64_t searchGeneration_ = 0;
  bool askingPage_ = false;
  std::vector<fnd::NotificationCenter::Token> searchObservers_;
};
