// The demo accounts of the local service (tools/devserver), signed in on the
// client as a person signs in: the phone-number grant with the demo password,
// the session and its cookie kept as the sign-in screens keep them.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

namespace testsupport {

class ScreenHost;

// The password of every demo account the local service seeds.
inline constexpr const char* kDemoPassword = "ruxi2026";

// Signs the demo account of the number in through the password grant, running
// the main loop until the grant answers (at most `timeout` seconds of the
// clock). Answers the signed-in user's id; when the grant fails or never
// answers, a failure of the test with what `explain` tells (the service's log)
// and "".
std::string signInDemo(const std::string& mobile, double timeout = 60,
                       const std::function<std::string()>& explain = nullptr);

// Forgets the signed-in account a test left (its token, id and own person) and
// the channels it edits, so the next test starts signed out.
void forgetSignedInAccount();

// Signs the demo account of the number in through the login manager, as the
// phone sign-in screen does, the login asked for over `presenter` (a screen
// the host shows). Runs the host until the manager is signed in with the
// account's own person read and `also` holds (at most `timeout` seconds of
// the clock); answers whether it came to that.
bool signInDemoThroughLogin(ScreenHost& host, const std::shared_ptr<ui::ViewController>& presenter,
                            const std::string& mobile = "13800000001", const std::function<bool()>& also = nullptr,
                            double timeout = 60);

}  // namespace testsupport
