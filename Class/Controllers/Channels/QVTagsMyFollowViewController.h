// QVTagsMyFollowViewController: "我关注的频道", the channels the signed-in user
// subscribes to ("v2/tag/subscribe/new", 20 a page), each row with its count
// of new posts. The stored first page shows first, on the first appearance
// and on every later one, each followed by the service's; pull-down reloads
// page one. A row opens its channel and clears its count (until the next
// reply). After the first reply from the service with a channel, the arrow
// intro "这是已关注的频道" shows once; a reply from the service without
// channels (or a failure) leaves the empty row.
//
// A tapped preview photo of a channel card row (QVChannelCell, which no
// reply makes here) opens that post with the card's posts as the playlist in
// a post screen presented in its own navigation.
//
// The own tab's "关注的频道" tile and push targets of page type 39 open it.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Class/Controllers/Channels/QVBaseTagListTableViewController.h"

class WSQVSubscribedTagListRequestModel;

class QVTagsMyFollowViewController : public QVBaseTagListTableViewController {
 public:
  static constexpr const char* kTitle = "我关注的频道";
  // The intro arrow's frame and kind.
  static constexpr double kIntroX = 12, kIntroY = 140, kIntroWidth = 210, kIntroHeight = 47;
  static constexpr long kIntroArrowDirection = 1, kIntroArrowOffset = 17, kIntroType = 2;

  QVTagsMyFollowViewController();
  RUXI_CLASS(QVTagsMyFollowViewController, QVBaseTagListTableViewController)

  // Made on first use with the screen as delegate and the no-update sound on.
  const std::shared_ptr<WSQVSubscribedTagListRequestModel>& subscribeTagsRequestModel();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  CellItemMaker cellItemClass() override;
  void cellItemsWillAddWithRequestModelCellItems(const std::shared_ptr<WSQVTagsRequestModel>& model,
                                                 const std::optional<std::vector<FWTableCellItemRef>>& items) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  // The photo's control carries the post's index among the card's preview
  // posts in its tag; an index out of range opens nothing.
  void channelPostPressedWithInfo(const fnd::Value& info);

 private:
  std::shared_ptr<WSQVSubscribedTagListRequestModel> subscribeTagsRequestModel_;
};
