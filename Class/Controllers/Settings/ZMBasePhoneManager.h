// ZMBasePhoneManager: dials the customer service through the system's
// "telprompt:" link, which asks the user before dialling. The number is a
// setting (RUXI_SERVICE_PHONE); without one nothing is dialled. No screen
// offers the call today.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "QVCore/VyCore/Core/QVSingletonObject.h"

class ZMBasePhoneManager : public QVSingletonObject {
 public:
  RUXI_CLASS(ZMBasePhoneManager, QVSingletonObject)
  static std::shared_ptr<ZMBasePhoneManager> getInstance() { return sharedInstance<ZMBasePhoneManager>(); }

  // The customer service's number, blanks left out ("" when none or no number is set).
  static std::string servicePhoneNumber();
  // Opens "telprompt://<number>"; NO when there is no number or the link was refused.
  bool makePhoneForService();
};
