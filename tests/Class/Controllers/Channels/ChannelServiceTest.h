// The fixture of the channel lists' suites: the feeds fixture over a local
// service with enough people for two pages of listeners and a ranking, the
// demo account signed in. And what the channel page's suites do with its
// header: find its cell, find and tap an operation of its bar where it is drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace channeltest {

// The channel page's header cell (row 0) while it is on screen.
inline std::shared_ptr<QVNewTagHeaderCell> headerCell(QVNewTagFeatureViewController& page) {
  return std::dynamic_pointer_cast<QVNewTagHeaderCell>(page.tableView()->cellForRowAtIndexPath({0, 0}));
}

// The middle of the header bar's operation of the type, in the window; nullopt when the bar has none.
inline std::optional<ui::Point> operationPoint(QVNewTagHeaderCell& cell, uint64_t type) {
  const auto& items = cell.bottomOperationCollectionView()->items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->type() != type) continue;
    auto bar = cell.bottomOperationCollectionView();
    const double w = bar->bounds().width() / static_cast<double>(items.size());
    const ui::Rect r =
        bar->convertRectToView(ui::Rect{w * static_cast<double>(i), 0, w, bar->bounds().height()}, nullptr);
    return ui::Point{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  }
  return std::nullopt;
}

// Taps the header bar's operation of the type where it is drawn (a failure when the bar has none).
inline void tapOperation(testsupport::ScreenHost& host, QVNewTagHeaderCell& cell, uint64_t type) {
  auto point = operationPoint(cell, type);
  if (!point) {
    ADD_FAILURE() << "no operation of type " << type;
    return;
  }
  host.driver().tap(*point);
  host.settle();
}

class ChannelServiceTest : public feedstest::FeedsServiceTest {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(26, 90, 64); }
  static void signOut() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
};

}  // namespace channeltest
