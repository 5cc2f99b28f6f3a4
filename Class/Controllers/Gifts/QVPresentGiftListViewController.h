// QVPresentGiftListViewController: "送TA礼物", the gifts that can be sent to
// one person or one post, three tiles to a row (a partial last row is refilled
// by the next page). A tile opens the gift panel over the window; the panel's
// presses come back here, and this screen sends: the sign-in gate, the balance
// check, "v2/gift/send", then the success tip, the lowered balance,
// "GiftSendSucceed" and the statistics, or the insufficient-balance alert and
// the way into the coin store. While a send is in flight the panel's send and
// recharge presses are ignored.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Gifts/QVGiftTargeting.h"
#include "Class/Controllers/Gifts/QVPresentGiftViewDelegate.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVGiftItem;
class QVPresentGiftView;
class WSQVGiftListRequestModel;
class WSQVGiftSendRequestModel;

class QVPresentGiftListViewController : public QVListTableViewController,
                                        public QVPresentGiftViewDelegate,
                                        public QVGiftTargeting {
 public:
  static constexpr double kBlankRowHeight = 70;
  static constexpr double kEmptyRowHeight = 470;
  static constexpr int64_t kInsufficientBalanceCode = 400007;

  QVPresentGiftListViewController();
  RUXI_CLASS(QVPresentGiftListViewController, QVListTableViewController)

  const std::optional<std::string>& postId() const { return postId_; }
  void setPostId(const std::optional<std::string>& postId) override;
  const std::optional<std::string>& personId() const { return personId_; }
  void setPersonId(const std::optional<std::string>& personId) override;
  const std::shared_ptr<WSQVGiftListRequestModel>& giftListRequestModel() const { return giftListRequestModel_; }
  const std::shared_ptr<WSQVGiftSendRequestModel>& giftSendRequestModel() const { return giftSendRequestModel_; }
  // The panel, made with the window's bounds on first use.
  const std::shared_ptr<QVPresentGiftView>& presentGiftView();
  bool isSending() const { return sending_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void applicationDidEnterBackground(const fnd::Notification& n);

  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  // A tile's tap: the panel for its gift.
  void presentGiftButtonPressedWithInfo(const fnd::Value& info);
  void presentGiftViewCloseButtonPressed() override;
  void presentGiftViewChargeButtonPressed() override;
  void presentGiftViewPresentButtonPressedWithGiftItemGiftCountTotalPrice(const std::shared_ptr<QVGiftItem>& giftItem,
                                                                          uint64_t giftCount,
                                                                          uint64_t totalPrice) override;
  // The toast "成功送出%d个%@!" with the count and the name of the user info.
  void postSucceedTipWithUserInfo(const fnd::Value& userInfo);
  // The coin store, presented in a navigation controller of its own.
  void presentStore();
  // "您的Ru币余额不足，请先充值~" with "取消" and "立即充值".
  void showInsufficientBalanceAlert();

 private:
  void rowsFromListReply();
  std::optional<std::string> postId_;
  std::optional<std::string> personId_;
  std::shared_ptr<WSQVGiftListRequestModel> giftListRequestModel_;
  std::shared_ptr<WSQVGiftSendRequestModel> giftSendRequestModel_;
  std::shared_ptr<QVPresentGiftView> presentGiftView_;
  std::vector<fnd::NotificationCenter::Token> backgroundObservers_;
  bool sending_ = false;
};
