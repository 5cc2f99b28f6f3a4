// JXRecommendMusicListViewController ("推荐音乐"): the music the service
// recommends for posts, in pages of 20 with a pull-down refresh; the last page
// ends in a footer row ("本榜单根据用户上传音乐次数排行"). A tap auditions the
// song and ticks it; a second tap stops it and keeps the tick; another row
// moves the tick and plays its song. Confirm makes it the job's sound choice.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Publish/JXBaseMusicListViewController.h"

class JXMusicSelectedRequestModel;

inline constexpr const char* kJXRecommendMusicFooterTip = "本榜单根据用户上传音乐次数排行";

class JXRecommendMusicListViewController : public JXBaseMusicListViewController {
 public:
  RUXI_CLASS(JXRecommendMusicListViewController, JXBaseMusicListViewController)
  static constexpr double kFooterHeight = 65;

  JXRecommendMusicListViewController();
  explicit JXRecommendMusicListViewController(std::shared_ptr<QVPostSession> session);

  void initSettings() override;
  void viewDidLoad() override;
  void updateNavigationBar(bool animated) override;
  uint64_t cellItemRawItemsCountWithRequestModel(const ModelRef& model) override { return 0; }
  void cellItemsDidAddWithRequestModelCellItems(const ModelRef& model, const std::vector<ItemRef>& items) override;
  ui::Point initialContentOffsetWithRequestModel(const ModelRef& model) override;
  ui::EdgeInsets inititalContentInsetWithRequestModel(const ModelRef& model) override;
  void cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(ui::TableView& tableView, const ItemRef& item,
                                                                     const std::shared_ptr<ui::TableViewCell>& cell,
                                                                     const ui::IndexPath& path) override;
  void musicTickCellPlayWithInfo(const fnd::Value& info) override;

  const std::shared_ptr<JXMusicSelectedRequestModel>& musicRequestModel();

 private:
  std::shared_ptr<JXMusicSelectedRequestModel> musicRequestModel_;
};
