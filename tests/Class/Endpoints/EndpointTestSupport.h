// Helpers of the endpoint-model suites: the loopback API of the request-model
// suites, what a request carried (method, path, query and form pairs, the
// multipart parts as python's email parser reads them) and a one-call load.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/Class/WebServicesCore/ApiTestSupport.h"

namespace endpointtest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=2" decoded into pairs, in order ("+" is not a space here: the client escapes spaces).
Pairs decodePairs(const std::string& text);
std::vector<std::string> keysOf(const Pairs& pairs);
// The value of the first pair with that key, "" when none.
std::string valueOf(const Pairs& pairs, const std::string& key);
size_t countOf(const Pairs& pairs, const std::string& key);

// The request parameters every first-family request carries, left out of the
// keys a model's own table lists.
bool isBasicKey(const std::string& key);
std::vector<std::string> ownKeys(const Pairs& pairs);

struct Part {
  std::string name;
  std::string fileName;     // "" for a plain field
  std::string contentType;  // "" when the part names none
  std::string body;
};

struct Sent {
  std::string method;
  std::string path;  // without the query
  Pairs query;
  Pairs form;               // URL-encoded fields, or the plain fields of a multipart body
  std::vector<Part> parts;  // every part of a multipart body, as python's email parser reads it (bytes as sent)
  bool multipart = false;
  std::string contentType;
};

// Reads a request the scripted server saw; a multipart body is parsed by
// python3's email parser (the test fails when it cannot read it).
Sent readSent(const testsupport::ScriptedServer::Request& request);

enum class Login { Needed, Free, Forbidden };  // needLogin YES; NO; forbidLoadIfNotLogin

// One row of an endpoint's table: what the model sends and reads. Tables write
// their rows with designated initializers, naming only what differs from the
// defaults here.
struct Row {
  const char* model;
  const char* path;
  const char* method = "GET";
  std::vector<std::pair<std::string, fnd::Value>> inputs;  // set by key before loading
  std::vector<std::string> query;                          // the model's own query keys, as sent
  std::vector<std::string> form;                           // the model's own form keys, as sent
  std::vector<std::string> required;                       // each one left out fails with 802
  Login login = Login::Needed;
  bool shows = true;  // displayErrorInfo
  const char* response = "{}";
  std::function<void(WSQVBaseRequestModel&)> check = nullptr;  // reads the results
};

class EndpointFixture : public apitest::ApiFixture {
 protected:
  // Runs every row against the loopback API: signed in, the row's request and
  // reply; then each required input left out (802, nothing sent); then signed
  // out (808 with nothing sent, or nothing at all when forbidden).
  void runRows(const std::vector<Row>& rows);

  // Sets the caller as delegate, loads page one (or the next page) and runs the
  // loop until a report; false when none came.
  bool loadAndWait(const std::shared_ptr<WSQVBaseRequestModel>& model, bool more = false) {
    model->setDelegate(caller_);
    size_t before = caller_->reports();
    model->loadWithIsLoadingMore(more);
    return waitForReports(*caller_, before + 1);
  }
  // Runs the loop for a while without expecting a report.
  void idle(double seconds = 5) { settle(seconds); }
  Sent lastSent() {
    auto seen = requests();
    EXPECT_FALSE(seen.empty());
    return seen.empty() ? Sent{} : readSent(seen.back());
  }
  std::shared_ptr<apitest::RecordingCaller> caller_ = std::make_shared<apitest::RecordingCaller>();
};

template <class T>
T& as(WSQVBaseRequestModel& m) {
  return dynamic_cast<T&>(m);
}

// A model of a declared class, made by name.
std::shared_ptr<WSQVBaseRequestModel> makeModel(const std::string& className);

}  // namespace endpointtest
