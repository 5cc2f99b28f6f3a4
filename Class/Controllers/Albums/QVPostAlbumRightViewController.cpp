#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"

QVPostAlbumRightViewController::QVPostAlbumRightViewController() = default;
