/*
 * Signs a test person in and out of the shared account, builds messages as the phone would make
 * them, and runs Python for an independent reading of files. The message builders take their
 * sender from the account, so signInAs has to come before them. A picture message is a text
 * message whose text is removed and whose type and images are then set.
 */
#include "tests/Class/Controllers/Messages/MessagesTestSupport.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/UI/Image.h"

namespace messagestest {

void signInAs(const std::string& uid, const std::string& name) {
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::string("token-") + uid);
  account->setUid(uid);
  auto me = std::make_shared<QVPersonItem>();
  me->setQvId(uid);
  me->setName(name);
  account->setMyselfPersonItem(me);
}

void signOut() {
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::nullopt);
  account->setUid(std::nullopt);
  account->setMyselfPersonItem(nullptr);
}

std::shared_ptr<QVPrivateMessageItem> fakeText(const std::string& text, double createTime) {
  auto m = std::make_shared<QVPrivateMessageItem>();
  m->setFake(true);
  m->setQvId("fake-1");
  m->setType(QVPrivateMessageItem::kTypeText);
  m->setMessage(text);
  m->setCreateTime(createTime);
  m->setSender(WSQVAccountItem::getInstance()->myselfPersonItem());
  return m;
}

std::shared_ptr<QVPrivateMessageItem> fakePicture(uint32_t rgb, ui::Size size, double createTime) {
  auto m = fakeText("", createTime);
  m->setMessage(std::nullopt);
  m->setType(QVPrivateMessageItem::kTypeImage);
  const int w = static_cast<int>(size.width);
  const int h = static_cast<int>(size.height);
  // The high byte makes every pixel opaque, so 0xCC3322 is stored as 0xFFCC3322.
  auto picture = ui::Image::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFF000000u | rgb));
  m->setOriginImage(picture);
  m->setFakeImage(UIImageDrawing::reSize(picture, {130, 130}));
  return m;
}

// Program path and argument are put between single quotes for the shell, so the argument must not
// contain one itself.
std::vector<std::string> pythonLines(const std::string& program, const std::string& argument) {
  const std::string script = fnd::AppHome::tmpPath() + "/messages-reference.py";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before Python starts.
  std::ofstream(script) << program;
  const std::string command = "python3 '" + script + "' '" + argument + "'";
  std::vector<std::string> lines;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return lines;
  std::string line;
  for (int c; (c = std::fgetc(p)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // Keeps a last line that has no newline after it.
  if (!line.empty()) lines.push_back(line);
  // A failed exit discards lines already read, so a caller never compares half an output.
  if (pclose(p) != 0) return {};
  return lines;
}

}  // namespace messagestest
