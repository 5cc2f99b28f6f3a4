// A suite over the local service: one service for the whole suite (seeding is
// the slow part), the client's API host pointed at its plain-HTTP port, and a
// wait on the main loop for what the client reports.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"

namespace devservertest {

// A reply of the API read raw: HTTP status, the parsed body, the envelope's code.
struct RawReply {
  int status = 0;
  fnd::Value body;
  int64_t code() const { return body["meta"]["status"].int64Value(); }
};

// The API spoken raw, as one person (a bearer token) or nobody: for what the
// client's models do not show (two people at once, headers, exact bodies).
class RawApi {
 public:
  RawApi(int port, std::string token = "") : client_("127.0.0.1", port), token_(std::move(token)) {
    client_.set_read_timeout(60);
  }
  RawReply get(const std::string& target, httplib::Headers headers = {}) {
    return read(client_.Get(target.c_str(), withToken(std::move(headers))));
  }
  RawReply post(const std::string& path, const httplib::Params& form, httplib::Headers headers = {}) {
    return read(client_.Post(path.c_str(), withToken(std::move(headers)), form));
  }
  RawReply postParts(const std::string& path, const httplib::MultipartFormDataItems& parts,
                     httplib::Headers headers = {}) {
    return read(client_.Post(path.c_str(), withToken(std::move(headers)), parts));
  }
  const std::string& token() const { return token_; }
  void setReadTimeout(std::chrono::seconds limit) { client_.set_read_timeout(limit.count()); }

 private:
  httplib::Headers withToken(httplib::Headers headers) const {
    if (!token_.empty()) headers.emplace("Authorization", "Bearer " + token_);
    return headers;
  }
  static RawReply read(const httplib::Result& res) {
    RawReply out;
    if (!res) return out;
    out.status = res->status;
    out.body = fnd::parseJson(res->body);
    return out;
  }
  httplib::Client client_;
  std::string token_;
};

// The reply of the phone-number grant for a demo account (password "ruxi2026").
inline fnd::Value demoGrant(int port, const std::string& mobile) {
  httplib::Client client("127.0.0.1", port);
  auto res = client.Get(("/oauth/token?grant_type=mobile&client_id=" + kWS_OAuthClientId() +
                         "&client_secret=" + kWS_OAuthClientSecret() + "&mobile=" + mobile +
                         "&password=" + testsupport::md5HexForTest("ruxi2026"))
                            .c_str());
  return res && res->status == 200 ? fnd::parseJson(res->body) : fnd::Value();
}

// The API as a demo account.
inline RawApi demoApi(int port, const std::string& mobile) {
  return RawApi(port, demoGrant(port, mobile)["access_token"].string());
}

template <int People, int Posts, unsigned long Seed>
class ServiceSuite : public apitest::ApiFixture {
 protected:
  static void SetUpTestSuite() { service_ = new DevServerProcess(People, Posts, Seed); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override {
    ApiFixture::SetUp();
    ASSERT_TRUE(service_ && service_->ok()) << "the service did not start:\n" << (service_ ? service_->log() : "");
    setWSURLStringHost(host());
    setWSURLStringScheme("");
  }
  static DevServerProcess& service() { return *service_; }
  static std::string host(bool tls = false) {
    return "127.0.0.1:" + std::to_string(tls ? service_->httpsPort() : service_->httpPort());
  }
  bool waitFor(const std::function<bool()>& done) {
    bool ok = fnd::RunLoop::main().runUntil(done, 120);
    fnd::RunLoop::main().drain();
    return ok;
  }
  // Loads page one (or the next) with the recording caller as delegate; a
  // failure with the end of the service's log when no report came.
  template <class T>
  std::shared_ptr<T> loaded(std::shared_ptr<T> model, bool more = false) {
    model->setDelegate(caller_);
    size_t before = caller_->reports();
    model->loadWithIsLoadingMore(more);
    if (!waitForReports(*caller_, before + 1)) {
      std::string log = service().log();
      ADD_FAILURE() << model->className() << " never answered; the service's log ends:\n"
                    << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
    }
    return model;
  }
  // Each model of the table made by its class name, its inputs set by key,
  // and loaded as above: every one loads without a failure.
  using ModelInputs = std::vector<std::pair<std::string, fnd::Value>>;
  void loadEachWithoutFailure(const std::vector<std::pair<const char*, ModelInputs>>& rows) {
    for (const auto& [name, inputs] : rows) {
      SCOPED_TRACE(name);
      auto model = std::dynamic_pointer_cast<WSQVBaseRequestModel>(fnd::classes::make(name));
      ASSERT_TRUE(model);
      for (const auto& [key, value] : inputs) EXPECT_TRUE(model->setInputValue(key, value)) << key;
      size_t failures = caller_->failures.size();
      loaded(model);
      EXPECT_EQ(caller_->failures.size(), failures) << caller_->lastCode() << " " << caller_->lastText();
    }
  }

  std::shared_ptr<apitest::RecordingCaller> caller_ = std::make_shared<apitest::RecordingCaller>();

 private:
  static inline DevServerProcess* service_ = nullptr;
};

}  // namespace devservertest
