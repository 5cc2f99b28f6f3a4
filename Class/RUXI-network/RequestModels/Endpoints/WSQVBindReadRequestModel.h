// WSQVBindReadRequestModel: "v2/bind" (GET): which sign-in sources the signed-in
// account has bound, with the user name on each. Shows no error and loads only
// while a token is stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

// The four sign-in sources' bind states and user names, read from a dictionary
// of one block per source ("weibo", "weixin", "qqconnect", "mobile"): both the
// bind read's reply and the signed-in account's "bind" block are one.
class WSQVBindStates {
 public:
  // Bind states: 2 "binded", 1 "unbind", 3 "expired" (any case), 0 otherwise.
  static uint64_t bindStateWithText(const fnd::Value& text);
  // One source's block ("status" and "name"): its state and name; a missing
  // block gives state 0 and no name.
  static void readBindBlock(const fnd::Value& block, uint64_t& state, std::optional<std::string>& name);
  // All four sources' blocks of the dictionary.
  void readBindBlocks(const fnd::Value& blocks);

  uint64_t sinaBindState() const { return sinaBindState_; }
  uint64_t wechatBindState() const { return wechatBindState_; }
  uint64_t tencentBindState() const { return tencentBindState_; }
  uint64_t mobileBindState() const { return mobileBindState_; }
  const std::optional<std::string>& sinaName() const { return sinaName_; }
  const std::optional<std::string>& wechatName() const { return wechatName_; }
  const std::optional<std::string>& tencentName() const { return tencentName_; }
  const std::optional<std::string>& mobileName() const { return mobileName_; }

 private:
  uint64_t sinaBindState_ = 0;
  uint64_t wechatBindState_ = 0;
  uint64_t tencentBindState_ = 0;
  uint64_t mobileBindState_ = 0;
  std::optional<std::string> sinaName_;
  std::optional<std::string> wechatName_;
  std::optional<std::string> tencentName_;
  std::optional<std::string> mobileName_;
};

class WSQVBindReadRequestModel : public WSQVBaseRequestModel, public WSQVBindStates {
 public:
  WSQV_MODEL(WSQVBindReadRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
};
