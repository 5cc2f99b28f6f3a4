/*
 * Builds a dial link from an environment variable; an unset, empty or malformed value ends as an
 * empty number, which stops the call before any link is opened.
 */
#include "Class/Controllers/Settings/ZMBasePhoneManager.h"

#include <cstdlib>

#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Application.h"

RUXI_STATELESS(ZMBasePhoneManager, "no state: the number is read from the settings at each call");

std::string ZMBasePhoneManager::servicePhoneNumber() {
  const char* setting = std::getenv("RUXI_SERVICE_PHONE");
  if (!setting) return "";
  // A number as people write it (digits, "+", "-", blanks); anything else is
  // no number and never reaches the link.
  std::string number;
  for (const char* c = setting; *c; ++c) {
    if ((*c >= '0' && *c <= '9') || *c == '+' || *c == '-') {
      number += *c;
    } else if (*c != ' ') {
      // One foreign character voids the whole setting: "010-12 34" gives "010-1234", while "12x"
      // gives "" and not "12".
      return "";
    }
  }
  return number;
}

bool ZMBasePhoneManager::makePhoneForService() {
  const std::string number = servicePhoneNumber();
  if (number.empty()) {
    LOG::info("Settings", "no customer-service number is set");
    return false;
  }
  return ui::Application::shared().openURL("telprompt://" + number);
}
