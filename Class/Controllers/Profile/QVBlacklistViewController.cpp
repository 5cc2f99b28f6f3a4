/*
 * Supplies the blocked-people request when the list first asks for one, and sets the title.
 */
#include "Class/Controllers/Profile/QVBlacklistViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"

const std::shared_ptr<WSQVRelationsRequestModel>& QVBlacklistViewController::requestModel() {
  // The base getter is named explicitly, since a plain call would re-enter this override
  // endlessly.
  if (!QVPersonsViewController::requestModel()) setRequestModel(std::make_shared<WSQVBlacklistRequestModel>());
  return QVPersonsViewController::requestModel();
}

void QVBlacklistViewController::viewDidLoad() {
  QVPersonsViewController::viewDidLoad();
  setTitle(kTitle);
}
