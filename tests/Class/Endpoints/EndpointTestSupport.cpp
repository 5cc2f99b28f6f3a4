/*
 * Turns a request recorded by the scripted server into a Sent record and checks endpoint models,
 * row by row, against such records. readSent cuts the target at its query mark, decodes
 * URL-encoded pairs, and hands a multipart body to a python script whose part bytes it then
 * replaces with those cut from the raw body. runRows makes models by class name, loads them
 * through the fixture and compares the last Sent with the row. The caller and the request log are
 * shared by a fixture's loads, so checks compare with counts taken just before a load.
 */
#include "tests/Class/Endpoints/EndpointTestSupport.h"

#include <fstream>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "tests/support/TestSupport.h"

namespace endpointtest {

// The text is cut at "&" and "=" before percent-decoding, so an escaped separator stays inside its
// value. Order and repeated keys are kept.
Pairs decodePairs(const std::string& text) {
  Pairs out;
  if (text.empty()) return out;
  for (const auto& pair : fnd::split(text, "&")) {
    // The first "=" separates: "a=b=c" gives "a" with "b=c", and a bare "a" gives "a" with an
    // empty value.
    auto eq = pair.find('=');
    std::string key = eq == std::string::npos ? pair : pair.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
    out.emplace_back(fnd::percentDecode(key).value_or(key), fnd::percentDecode(value).value_or(value));
  }
  return out;
}

std::vector<std::string> keysOf(const Pairs& pairs) {
  std::vector<std::string> out;
  for (const auto& [k, v] : pairs) out.push_back(k);
  return out;
}

std::string valueOf(const Pairs& pairs, const std::string& key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return v;
  }
  return "";
}

size_t countOf(const Pairs& pairs, const std::string& key) {
  size_t n = 0;
  for (const auto& [k, v] : pairs) n += k == key;
  return n;
}

// runRows expects exactly three of these fields in a POST form, so a name added here changes that
// count too.
bool isBasicKey(const std::string& key) {
  return key == "Device-Id" || key == "Accept-Language" || key == "User-Agent";
}

std::vector<std::string> ownKeys(const Pairs& pairs) {
  std::vector<std::string> out;
  for (const auto& [k, v] : pairs) {
    if (!isBasicKey(k)) out.push_back(k);
  }
  return out;
}

namespace {

// Python's email parser reads the body as a MIME message; each part comes
// back as name, file name, content type and the payload in hex.
std::vector<Part> partsByEmailParser(const std::string& contentType, const std::string& body, bool* ok) {
  testsupport::TempDir dir;
  {
    // Closing the stream at the end of this block puts the whole file on disk before python opens
    // it.
    std::ofstream out(dir.file("body"), std::ios::binary);
    // The body alone does not name its boundary, so the header goes in front; the empty line ends
    // the headers.
    out << "Content-Type: " << contentType << "\r\nMIME-Version: 1.0\r\n\r\n" << body;
  }
  std::string script =
      "import sys, json, email, email.policy\n"
      "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.HTTP)\n"
      "assert m.is_multipart(), 'not multipart'\n"
      "assert not m.defects, m.defects\n"
      "out = []\n"
      "for p in m.iter_parts():\n"
      "    assert not p.defects, p.defects\n"
      "    out.append({'name': p.get_param('name', header='content-disposition') or '',\n"
      "                'filename': p.get_filename() or '',\n"
      "                'type': p.get('Content-Type') or '',\n"
      "                'hex': p.get_payload(decode=True).hex()})\n"
      "print(json.dumps(out))\n";
  {
    std::ofstream out(dir.file("read.py"));
    out << script;
  }
  std::string output;
  // A failed assert in the script gives a non-zero status, and joining stderr to the output
  // carries its message into the test failure.
  int status = testsupport::runCommand("python3 " + dir.file("read.py") + " " + dir.file("body") + " 2>&1", &output);
  *ok = status == 0;
  std::vector<Part> parts;
  if (!*ok) {
    // ASSERT macros return without a value and cannot be used in this function, so it records a
    // failure and returns no parts.
    ADD_FAILURE() << "python's email parser cannot read the body: " << output;
    return parts;
  }
  fnd::Value list = fnd::parseJson(output);
  if (!list.isArray()) {
    ADD_FAILURE() << "unexpected parser output: " << output;
    return parts;
  }
  for (const auto& entry : *list.arrayPtr()) {
    Part part;
    part.name = entry["name"].string();
    part.fileName = entry["filename"].string();
    part.contentType = entry["type"].string();
    const std::string& hex = entry["hex"].string();
    // Two digits make one byte: "4a6f" gives 0x4a and 0x6f, "Jo".
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      part.body.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace

Sent readSent(const testsupport::ScriptedServer::Request& request) {
  Sent sent;
  sent.method = request.method;
  auto q = request.target.find('?');
  // Without a "?" q is npos, and substr takes the whole target.
  sent.path = request.target.substr(0, q);
  if (q != std::string::npos) sent.query = decodePairs(request.target.substr(q + 1));
  sent.contentType = request.header("Content-Type");
  if (fnd::hasPrefix(fnd::toLower(sent.contentType), "multipart/form-data")) {
    sent.multipart = true;
    bool ok = false;
    sent.parts = partsByEmailParser(sent.contentType, request.body, &ok);
    // The parser reads the structure; it turns a bare CR inside binary data
    // into LF, so the bytes of each part are taken from the body between its
    // boundaries.
    auto b = sent.contentType.find("boundary=");
    if (ok && b != std::string::npos) {
      // 9 is the length of "boundary=". The rest of the header is taken as the boundary, so it
      // must be the last parameter and unquoted.
      std::string delimiter = "\r\n--" + sent.contentType.substr(b + 9);
      // The first boundary has no line break before it; adding one lets the same delimiter match
      // it like the later ones.
      std::string body = "\r\n" + request.body;
      std::vector<std::string> raw;
      size_t at = body.find(delimiter);
      // A part's bytes run from after the blank line that ends its headers to the next delimiter.
      // The closing boundary begins with the delimiter too, so it ends the last part.
      while (at != std::string::npos) {
        size_t start = body.find("\r\n\r\n", at + delimiter.size());
        size_t next = body.find(delimiter, at + delimiter.size());
        if (start == std::string::npos || next == std::string::npos || start > next) break;
        raw.push_back(body.substr(start + 4, next - start - 4));
        at = next;
      }
      EXPECT_EQ(raw.size(), sent.parts.size()) << "parts between the boundaries";
      for (size_t i = 0; i < raw.size() && i < sent.parts.size(); ++i) {
        // Turning CR into LF keeps the length, so both readings must agree in size even where
        // their bytes differ.
        EXPECT_EQ(raw[i].size(), sent.parts[i].body.size()) << sent.parts[i].name;
        sent.parts[i].body = raw[i];
      }
    }
    for (const auto& part : sent.parts) {
      // Parts with a file name stay out of the form, so rows do not list uploaded files among
      // their form keys.
      if (part.fileName.empty()) sent.form.emplace_back(part.name, part.body);
    }
  } else if (!request.body.empty()) {
    sent.form = decodePairs(request.body);
  }
  return sent;
}

std::shared_ptr<WSQVBaseRequestModel> makeModel(const std::string& className) {
  return std::dynamic_pointer_cast<WSQVBaseRequestModel>(fnd::classes::make(className));
}

}  // namespace endpointtest

namespace endpointtest {

void EndpointFixture::runRows(const std::vector<Row>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.model);
    // Each phase gets a new model, so nothing carries over from an earlier load. An argument that
    // matches no input key sets them all.
    auto fresh = [&](const std::string& leaveOut) {
      auto m = makeModel(row.model);
      if (!m) return m;
      for (const auto& [key, value] : row.inputs) {
        if (key != leaveOut) {
          EXPECT_TRUE(m->setInputValue(key, value)) << "no input " << key;
        }
      }
      return m;
    };
    auto model = fresh("");
    ASSERT_TRUE(model) << "not a declared endpoint model";
    EXPECT_EQ(model->displayErrorInfo(), row.shows);
    EXPECT_EQ(model->needLogin(), row.login != Login::Free);
    EXPECT_EQ(model->forbidLoadIfNotLogin(), row.login == Login::Forbidden);

    home_.signIn("u1");
    reply(apitest::envelope(row.response));
    size_t sentBefore = requests().size();
    int successesBefore = caller_->successes;
    ASSERT_TRUE(loadAndWait(model));
    EXPECT_EQ(caller_->successes, successesBefore + 1) << "failed with " << caller_->lastCode();
    ASSERT_EQ(requests().size(), sentBefore + 1);
    Sent sent = lastSent();
    EXPECT_EQ(sent.method, row.method);
    EXPECT_EQ(sent.path, std::string("/api/") + row.path);
    // Vector equality checks the order of the keys as well as their presence.
    EXPECT_EQ(ownKeys(sent.query), row.query) << "query";
    EXPECT_EQ(ownKeys(sent.form), row.form) << "form";
    if (std::string(row.method) == "POST") {
      EXPECT_EQ(keysOf(sent.form).size() - ownKeys(sent.form).size(), 3u) << "the base's form fields";
    } else {
      EXPECT_TRUE(sent.form.empty());
    }
    if (row.check) row.check(*model);

    // The user is still signed in here, so 802 comes from the missing input and not from the login
    // check.
    for (const auto& key : row.required) {
      SCOPED_TRACE("without " + key);
      auto m = fresh(key);
      size_t before = requests().size();
      ASSERT_TRUE(loadAndWait(m));
      EXPECT_EQ(caller_->lastCode(), 802);
      EXPECT_EQ(requests().size(), before);
    }

    home_.signOut();
    auto out = fresh("");
    size_t before = requests().size();
    size_t reportsBefore = caller_->reports();
    switch (row.login) {
      case Login::Needed:
        ASSERT_TRUE(loadAndWait(out));
        EXPECT_EQ(caller_->lastCode(), 808);
        EXPECT_EQ(requests().size(), before);
        break;
      case Login::Forbidden:
        // No report is expected, so loadAndWait would return false; the load is started by hand
        // and the counts are compared after idling.
        out->setDelegate(caller_);
        out->load();
        idle();
        EXPECT_EQ(caller_->reports(), reportsBefore);
        EXPECT_EQ(requests().size(), before);
        break;
      case Login::Free:
        ASSERT_TRUE(loadAndWait(out));
        EXPECT_EQ(requests().size(), before + 1);
        break;
    }
  }
}

}  // namespace endpointtest
