/*
 * Composes the create tile from the shared panel helpers, adding the cover frame last so that it
 * lies above the face.
 */
#include "Class/Controllers/Albums/QVPostAlbumCreateView.h"

#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"
#include "Platform/UI/ImageView.h"

QVPostAlbumCreateView::QVPostAlbumCreateView(const ui::Rect& frame) : ui::View(frame) {
  addSubview(albumpanelrow::makeCreateFace(albumpanelrow::contentFrame(10)));
  addSubview(albumpanelrow::makeCoverFrame(10));
}
