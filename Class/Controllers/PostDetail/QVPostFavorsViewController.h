// QVPostFavorsViewController ("%ld人喜欢"): the people who liked one post,
// 20 a page, each with the follow button and the detail on two lines; a row
// opens that person's profile. The post screen opens it from the likers row
// (an avatar or the more arrow); the title counts the post's likes as known
// when the list opened.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Profile/QVPersonsViewController.h"

class QVPostItem;

class QVPostFavorsViewController : public QVPersonsViewController {
 public:
  QVPostFavorsViewController();
  RUXI_CLASS(QVPostFavorsViewController, QVPersonsViewController)

  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  void setPostItem(std::shared_ptr<QVPostItem> post) { postItem_ = std::move(post); }

  // Made on first use: the post's likers, the screen as delegate.
  const std::shared_ptr<WSQVRelationsRequestModel>& requestModel() override;
  void viewDidLoad() override;

 private:
  std::shared_ptr<QVPostItem> postItem_;
};
