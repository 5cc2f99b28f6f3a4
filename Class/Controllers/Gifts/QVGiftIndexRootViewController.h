// QVGiftIndexRootViewController: the gift centre of one person or one post:
// three tabs, "送礼物" (the gifts to send), the received gifts ("我的礼物" for
// the signed-in user's own person, else "TA的礼物") and "财富榜" (who gave the
// most). Each tab gets the target as it loads and at every switch (the post
// when there is one, else the person); the screen's title is the visible tab's.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXPagerRootViewController.h"

class QVRawItem;

class QVGiftIndexRootViewController : public QVRXPagerRootViewController {
 public:
  enum Type : int32_t { kTypeSend = 0, kTypeReceived = 1, kTypeWealth = 2 };

  // initWithString: the pager with the middle tab's title.
  explicit QVGiftIndexRootViewController(std::string receivedTitle = "");
  RUXI_CLASS(QVGiftIndexRootViewController, QVRXPagerRootViewController)

  static std::shared_ptr<QVGiftIndexRootViewController> initWithPersonIdType(const std::optional<std::string>& personId,
                                                                             int32_t type);
  static std::shared_ptr<QVGiftIndexRootViewController> initWithPostIdType(const std::optional<std::string>& postId,
                                                                           int32_t type);
  // A person or a post; nil for any other item.
  static std::shared_ptr<QVGiftIndexRootViewController> initWithItem(const std::shared_ptr<QVRawItem>& item);
  static std::shared_ptr<QVGiftIndexRootViewController> initWithItemType(const std::shared_ptr<QVRawItem>& item,
                                                                         int32_t type);

  int32_t type() const { return type_; }
  int32_t initialType() const { return initialType_; }
  void setInitialType(int32_t t) { initialType_ = t; }
  const std::optional<std::string>& postId() const { return postId_; }
  void setPostId(const std::optional<std::string>& postId);
  const std::optional<std::string>& personId() const { return personId_; }
  void setPersonId(const std::optional<std::string>& personId);
  const std::string& receivedTitle() const { return receivedTitle_; }
  void switchToType(int32_t type);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setCurrentViewControllerIndex(long index) override;
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;

 private:
  void handTargetTo(const std::shared_ptr<QVRXBaseViewController>& child);
  std::string receivedTitle_;
  int32_t type_ = kTypeSend;
  int32_t initialType_ = kTypeSend;
  std::optional<std::string> postId_;
  std::optional<std::string> personId_;
  bool childrenMade_ = false;
};
