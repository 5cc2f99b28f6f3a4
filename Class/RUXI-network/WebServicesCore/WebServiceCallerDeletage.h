// WebServiceCallerDeletage: what a request model tells its delegate. Every
// operation is optional (empty here). Success always passes nil results: the
// delegate reads them from the model.
#pragma once

#include <memory>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

class WSBaseRequestModel;
class WSHTTPSBaseRequestModel;

class WebServiceCallerDeletage {
 public:
  virtual ~WebServiceCallerDeletage() = default;
  virtual void webServiceCallerDidNotModified(const std::shared_ptr<WSBaseRequestModel>& caller,
                                              const fnd::Value& object) {}
  virtual void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                             const fnd::Value& results) {}
  virtual void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                          const fnd::ErrorRef& error) {}
  // The same reports from the request base over the URL connection (token
  // requests, address-book uploads), under names of their own: a delegate that
  // answers one family's reports hides none of the other's, so no screen has to
  // bring names back into view.
  virtual void webServiceHTTPSCallerDidGetResults(const std::shared_ptr<WSHTTPSBaseRequestModel>& caller,
                                                  const fnd::Value& results) {}
  virtual void webServiceHTTPSCallerDidFailGetResultsWithError(const std::shared_ptr<WSHTTPSBaseRequestModel>& caller,
                                                               const fnd::ErrorRef& error) {}
};
