// Pieces the profile suites share: a bare screen to hold a view in a window and
// people made in one line.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

class QVPersonItem;

namespace profiletest {

// A screen with nothing of its own: the views under test go in its view.
class HostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(HostScreen, QVRXBaseViewController)
};

// The relation states of a person, in the order the controls test them.
enum class Relation { kBoth, kFollowed, kBlocked, kNone };
const char* relationName(Relation r);

// A person (not in the identity map) with the relation's flags.
std::shared_ptr<QVPersonItem> personWithRelation(Relation r, const std::string& id = "u1");

// Signs "id" in (token, user id, own person named "我") or everybody out.
std::shared_ptr<QVPersonItem> signIn(const std::string& id = "me");
void signOut();

// The fields of a form body (application/x-www-form-urlencoded), decoded.
std::map<std::string, std::string> formOf(const std::string& body);

// The product's reply envelope around a response (JSON text).
std::string envelope(const std::string& responseJson);

// A PNG of one colour (0xRRGGBB), side pixels square.
std::string solidPng(uint32_t rgb, int side = 60);

}  // namespace profiletest
