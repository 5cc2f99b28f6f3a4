// The running client's root stack for the entry points that drive the
// application's own handlers of outside input (links, pushes): one fresh
// session per input, made as the program makes it and torn down whole.
//
// While a session lives: every process-wide object in its first state, a
// fresh application home under the fuzz home with the source tree's resources
// (RUXI_SOURCE_DIR) and theme, a virtual clock, the main tabs in the
// application delegate's navigation controller as a key window's root, the
// network reachable but every request of the API refused at once on loopback
// (a port nobody answers), and every web page answered from memory (a small
// page at any http or https address; each address asked for is recorded).
// Nothing leaves the machine.
//
// Main thread only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/ProxySettings.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"
#include "Platform/Web/WebView.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "fuzz/FuzzSupport.h"

namespace fuzzapp {

// A loopback port nobody listens on: the API's requests are refused at once.
inline constexpr const char* kRefusingHost = "127.0.0.1:9";

class Session {
 public:
  explicit Session(bool signedIn) {
    // A fresh home each input: nothing one input stored is seen by the next,
    // not even what the objects remade by the resets read (the reset root is
    // fuzzsupport's private "home", emptied first).
    std::error_code ignored;
    std::filesystem::remove_all(fuzzsupport::home() + "/home", ignored);
    fnd::runResetHooks();
    fnd::RunLoop::main().resetForTesting();
    previousClock_ = fnd::setClock(clock_);
    const std::string home = fuzzsupport::home() + "/app";
    std::filesystem::remove_all(home, ignored);
    std::filesystem::create_directories(home);
    fnd::AppHome::setRoot(home);
    const char* source = std::getenv("RUXI_SOURCE_DIR");
    const std::string resources = source ? std::string(source) + "/resources" : fuzzsupport::home() + "/bundle";
    fnd::Bundle::main().setResourcePath(resources);
    ui::setImageResourceRoot(resources);
    ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
    FWThemeCenter::getInstance()->setThemeName("RUXI");
    ui::AlertView::resetForTesting();

    net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    setWSURLStringScheme("http");
    setWSURLStringHost(kRefusingHost);
    // Every other address goes through a proxy that refuses: no lookup, no
    // connection leaves the machine.
    net::SystemProxySettings refused;
    refused.httpProxy = std::string("http://") + kRefusingHost;
    refused.httpsProxy = refused.httpProxy;
    refused.allProxy = refused.httpProxy;
    net::setSystemProxySettingsForTesting(refused);
    web::setWebResourceSourceForTesting([this](const net::URLRequest& request) {
      webAsked.push_back(request.url());
      web::WebResourceAnswer answer;
      answer.response = net::HTTPURLResponse::make(request.url(), 200, {{"Content-Type", "text/html; charset=utf-8"}});
      const std::string page = "<html><head><title>页</title></head><body><a href=\"/next\">下一页</a></body></html>";
      answer.body.assign(page.begin(), page.end());
      return answer;
    });

    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    if (signedIn) {
      auto account = WSQVAccountItem::getInstance();
      account->setAccessToken("tok-fuzz");
      account->setUid("42");
    }
    window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    window_->makeKeyAndVisible();
    driver_ = std::make_unique<ui::TestDriver>(window_);
    delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::getInstance();
    delegate->setStartScreenMaker([t = tabs] { return t; });
    delegate->setMainTabViewController(tabs);
    root = delegate->navigationController();
    window_->setRootViewController(root);
    settle();
  }

  ~Session() {
    settle();
    ui::Application::shared().setDelegate(nullptr);
    window_->setRootViewController(nullptr);
    root.reset();
    tabs.reset();
    delegate.reset();
    settle();
    driver_.reset();
    window_.reset();
    web::setWebResourceSourceForTesting(nullptr);
    net::setSystemProxySettingsForTesting(std::nullopt);
    net::Reachability::forceStatusForTesting(std::nullopt);
    setWSURLStringHost("");
    setWSURLStringScheme("");
    fnd::runResetHooks();
    fnd::RunLoop::main().resetForTesting();
    fnd::setClock(previousClock_);
    // An input may have sent the process's stderr to a file of the session's
    // home (the debug push's console log): the fuzzer's own reports go back
    // to where they went, and nothing more is written into a removed file.
    std::fflush(stderr);
    if (fuzzsupport::originalStandardError() >= 0) {
      ::dup2(fuzzsupport::originalStandardError(), STDERR_FILENO);
      std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
  }

  // Runs what is queued, lets the refused requests end and what they post
  // run, and gives the screens a second of the clock (their short delays);
  // bounded in real time.
  void settle() {
    auto& loop = fnd::RunLoop::main();
    for (int round = 0; round < 200; ++round) {
      ui::TestDriver::settle();
      if (fnd::Activity::inFlight() == 0 && !loop.hasDueWork()) break;
      loop.runOnce(fnd::kDefaultRunLoopMode, 0.05);
    }
    if (clock_->now() < nextSecond_) return;
    nextSecond_ = clock_->now() + 1;
    loop.runFor(1);
    ui::TestDriver::settle();
  }

  ui::Window& window() { return *window_; }

  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;
  std::shared_ptr<QVRXNavigationController> root;
  // Every address a web view asked for, in order.
  std::vector<std::string> webAsked;

 private:
  std::shared_ptr<fnd::VirtualClock> clock_ = std::make_shared<fnd::VirtualClock>(1.7e9);
  std::shared_ptr<fnd::Clock> previousClock_;
  std::shared_ptr<ui::Window> window_;
  std::unique_ptr<ui::TestDriver> driver_;
  double nextSecond_ = 0;
};

}  // namespace fuzzapp
