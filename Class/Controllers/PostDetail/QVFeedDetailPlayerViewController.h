// QVFeedDetailPlayerViewController: the full-screen player screen, as far as it
// is opened: the post and playlist it plays, where it was opened from and how
// it closes.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

class QVPostItem;
class QVTagItem;

class QVFeedDetailPlayerViewController : public QVRXBaseViewController {
 public:
  RUXI_CLASS(QVFeedDetailPlayerViewController, QVRXBaseViewController)

  std::shared_ptr<QVPostItem> postItem;
  std::vector<std::shared_ptr<QVPostItem>> playlistPostItems;
  std::shared_ptr<QVTagItem> referTag;
  std::weak_ptr<fnd::Object> delegate;
  long sourceType = 0;
  long playerType = 0;
  bool onlyDismiss = false;
  bool updatePlaylist = false;
  bool autoPlay = false;
};
