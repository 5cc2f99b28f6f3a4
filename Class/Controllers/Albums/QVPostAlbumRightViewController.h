// QVPostAlbumRightViewController: the album side panel, the right-hand panel
// of the window's side-menu container. The application makes the one panel at
// launch; an opener reveals it beside a post through the container.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVPostAlbumRightViewController : public QVListTableViewController {
 public:
  QVPostAlbumRightViewController();
  RUXI_CLASS(QVPostAlbumRightViewController, QVListTableViewController)
};
