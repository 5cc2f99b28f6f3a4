// QVReceivedGiftListViewController: the gifts a person or a post received,
// three tiles to a row (each gift with its count) under the summary
// "礼物价值 %@ Ru币"; a tile opens the people who gave that gift. After a gift
// was sent anywhere ("GiftSendSucceed") the list loads again from the network
// at its next appearance, once.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Gifts/QVGiftTargeting.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class WSQVGiftGiftCountRequestModel;

class QVReceivedGiftListViewController : public QVListTableViewController, public QVGiftTargeting {
 public:
  static constexpr double kBlankRowHeight = 70;

  QVReceivedGiftListViewController();
  RUXI_CLASS(QVReceivedGiftListViewController, QVListTableViewController)

  const std::optional<std::string>& postId() const { return postId_; }
  void setPostId(const std::optional<std::string>& postId) override;
  const std::optional<std::string>& personId() const { return personId_; }
  void setPersonId(const std::optional<std::string>& personId) override;
  const std::shared_ptr<WSQVGiftGiftCountRequestModel>& giftCountRequestModel();
  // A reload from the network is due (a gift was sent since the last reply).
  bool isStale() const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void giftPresentedSucceed(const fnd::Notification& n);
  std::shared_ptr<WSQVBaseRequestModel> pagedRequestModel() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  // A tile's tap: the givers of its gift.
  void receivedGiftItemViewPressedWithInfo(const fnd::Value& info);

 private:
  void load(bool local);
  std::optional<std::string> postId_;
  std::optional<std::string> personId_;
  std::shared_ptr<WSQVGiftGiftCountRequestModel> giftCountRequestModel_;
  std::vector<fnd::NotificationCenter::Token> giftObservers_;
};
