// QVPresentGiftListViewController: "送TA礼物", the gifts that can be sent to
// one person or one post, three tiles to a row (a partial last row is refilled
// by the next page). A tile opens the gift panel over the window; the panel's
// presses come back here, and this screen sends: the sign-in gate, the balance
// check, "v2/gift/send", then the success tip, the lowered balance,
// "GiftSendSucceed" and the statistics, or the insufficient-balance alert and
// the way into the coin store. While a send is in flight the panel's send and
// recharge presses are ignored.
//
// A send whose answer is lost (no answer, a time-out, a lost connection, a
// reply that cannot be read) may have been stored and charged all the same:
// the coin balance is read again from the own profile, and the send is taken
// as done when the service's balance is the one held at the send less the
// gift's total (shown as sent), as not done when it is the balance held at
// the send (the failure's text); either way the balance shown is the
// service's. When the service cannot say (the read fails too, or the balance
// moved by another amount), the failure's text shows and the same gift, count
// and target pressed again is looked up the same way before it is sent. After
// a refusal of the service the balance is read again as well.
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
class WSQVMyProfileRequsetModel;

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
  // The own profile read when a send's outcome is open, for the service's balance.
  const std::shared_ptr<WSQVMyProfileRequsetModel>& balanceRequestModel() const { return balanceRequestModel_; }
  // The panel, made with the window's bounds on first use.
  const std::shared_ptr<QVPresentGiftView>& presentGiftView();
  bool isSending() const { return sending_; }
  // Whether a send's outcome is being looked up (the balance read).
  bool isLookingUp() const { return lookUp_.has_value(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void applicationDidEnterBackground(const fnd::Notification& n);

  std::shared_ptr<WSQVBaseRequestModel> pagedRequestModel() override;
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
  // One send: what was sent, to whom, and the balance held when it went.
  struct GiftSending {
    std::string giftId;
    uint64_t giftCount = 0;
    uint64_t totalPrice = 0;
    std::optional<std::string> postId;
    std::optional<std::string> personId;
    int64_t balanceBefore = 0;
    bool sameAs(const GiftSending& other) const {
      return giftId == other.giftId && giftCount == other.giftCount && postId == other.postId &&
             personId == other.personId;
    }
  };
  // A look-up under way: of which send, the send's failure (nil before a
  // send that goes once the look-up finds it was not stored).
  struct LookUp {
    GiftSending sending;
    fnd::ErrorRef failure;
  };
  void rowsFromListReply();
  void sendGift(const GiftSending& sending);
  void lookUpSending(const GiftSending& sending, const fnd::ErrorRef& failure);
  void balanceDidLoad();
  void balanceDidFail(const fnd::ErrorRef& error);
  void balanceDidFailWith(const LookUp& lookUp, const fnd::ErrorRef& error);
  // The send is done: the panel flies, the tip, "GiftSendSucceed", the
  // statistics; the balance lowered unless the service's was just read.
  void giftSendDidSucceed(bool balanceRead);
  // The send is not done (or cannot be told): the panel closes and the failure shows.
  void giftSendDidFail(const fnd::ErrorRef& error);
  void endSending();
  // No answer, or one that cannot be read: the service may hold the send.
  static bool answerWasLost(const WSQVGiftSendRequestModel& model, const fnd::ErrorRef& error);
  std::optional<std::string> postId_;
  std::optional<std::string> personId_;
  std::shared_ptr<WSQVGiftListRequestModel> giftListRequestModel_;
  std::shared_ptr<WSQVGiftSendRequestModel> giftSendRequestModel_;
  std::shared_ptr<WSQVMyProfileRequsetModel> balanceRequestModel_;
  std::shared_ptr<QVPresentGiftView> presentGiftView_;
  std::vector<fnd::NotificationCenter::Token> backgroundObservers_;
  bool sending_ = false;
  GiftSending current_;
  std::optional<LookUp> lookUp_;
  // A send nobody could settle: looked up before the same one goes again.
  std::optional<GiftSending> unsettled_;
};
