// Pieces the messages suites share: signing in a person, messages made on
// the phone, and Python as the outside reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Geometry.h"

class QVPrivateMessageItem;

namespace messagestest {

// The signed-in account "uid" with a person item of that id and name.
void signInAs(const std::string& uid, const std::string& name);
void signOut();

// A text (or a picture of one colour, 0xRRGGBB, with its 130-point bubble
// copy) made on the phone by the signed-in user at the time (milliseconds);
// its id is "fake-1".
std::shared_ptr<QVPrivateMessageItem> fakeText(const std::string& text, double createTime);
std::shared_ptr<QVPrivateMessageItem> fakePicture(uint32_t rgb, ui::Size size, double createTime);

// Runs a Python program with the argument; answers its output lines (empty
// when Python failed).
std::vector<std::string> pythonLines(const std::string& program, const std::string& argument);

}  // namespace messagestest
