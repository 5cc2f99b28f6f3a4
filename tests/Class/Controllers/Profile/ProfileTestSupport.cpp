/*
 * Sets up and reads back what the profile suites work with: people in a chosen relation, the
 * account's signed-in state, JSON replies, decoded form bodies and one-colour pictures. signIn and
 * signOut write the account singleton, so a sign-in outlasts the test that made it until signOut
 * clears the token, the uid and the own person.
 */
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"

#include <vector>

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/Image.h"
#include "tests/support/client/ScreenHost.h"

namespace profiletest {

const char* relationName(Relation r) {
  switch (r) {
    case Relation::kBoth: return "both";
    case Relation::kFollowed: return "followed";
    case Relation::kBlocked: return "blocked";
    case Relation::kNone: return "none";
  }
  return "?";
}

std::shared_ptr<QVPersonItem> personWithRelation(Relation r, const std::string& id) {
  auto person = std::make_shared<QVPersonItem>();
  person->setQvId(id);
  person->setName("名字");
  person->setFollowed(r == Relation::kBoth || r == Relation::kFollowed);
  person->setFollowedMe(r == Relation::kBoth);
  // kBlocked sets this flag alone, and kNone leaves all three false.
  person->setBlocking(r == Relation::kBlocked);
  return person;
}

std::shared_ptr<QVPersonItem> signIn(const std::string& id) {
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::string("token-47"));
  account->setUid(id);
  auto me = std::make_shared<QVPersonItem>();
  me->setQvId(id);
  me->setName("我");
  account->setMyselfPersonItem(me);
  return me;
}

void signOut() {
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::nullopt);
  account->setUid(std::nullopt);
  account->setMyselfPersonItem(nullptr);
}

std::map<std::string, std::string> formOf(const std::string& body) {
  auto decode = [](const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') {
        out += ' ';
      } else if (s[i] == '%' && i + 2 < s.size()) {
        // Each escape gives one byte, so a UTF-8 character is rebuilt from several. A percent sign
        // with fewer than two characters after it is kept as it stands.
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  };
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      // Splitting at the first '=' keeps later ones in the value: "a=b=c" stores "b=c" under "a".
      // A repeated name keeps its last value.
      fields[decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
    }
    start = end + 1;
  }
  return fields;
}

std::string envelope(const std::string& responseJson) {
  // The response is spliced in unescaped, so it must already be valid JSON.
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + responseJson + "}";
}

std::string solidPng(uint32_t rgb, int side) { return testsupport::pixels::solidPng(rgb, side); }

}  // namespace profiletest
