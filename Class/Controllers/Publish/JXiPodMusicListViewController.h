// JXiPodMusicListViewController ("本地音乐"): the music of the device's music
// library, one row a song (media type music only), read on a queue of its own
// each time the screen appears with an empty list; "没有找到音乐" when there is
// none. A tap ticks a song as the choice (kept by its persistent id, so a new
// reading ticks it again) and auditions it; its play button auditions it too
// (pause and resume on the same song). Confirm cuts it, at most 360 s and
// announced, into the job's folder and moves on to the cover screen.
//
// Threading: main thread only; the library is read on "iPodMediaInputQueue".
#pragma once

#include <memory>

#include "Class/Controllers/Publish/JXBaseMusicListViewController.h"

inline constexpr const char* kJXiPodMusicListEmptyTip = "没有找到音乐";

class JXiPodMusicListViewController : public JXBaseMusicListViewController {
 public:
  RUXI_CLASS(JXiPodMusicListViewController, JXBaseMusicListViewController)

  JXiPodMusicListViewController();
  explicit JXiPodMusicListViewController(std::shared_ptr<QVPostSession> session);

  void initSettings() override;
  void viewDidLoad() override;
  void updateNavigationBar(bool animated) override;
  void generateDataSource() override;
  void cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(ui::TableView& tableView, const ItemRef& item,
                                                                     const std::shared_ptr<ui::TableViewCell>& cell,
                                                                     const ui::IndexPath& path) override;
  void musicTickCellPlayWithInfo(const fnd::Value& info) override;

  // Reads of the library started (tests).
  long libraryReads() const { return libraryReads_; }

 private:
  void libraryDidLoad(std::vector<media::MediaItem> songs);

  long libraryReads_ = 0;
};
