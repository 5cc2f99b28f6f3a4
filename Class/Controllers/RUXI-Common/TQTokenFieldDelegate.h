// TQTokenFieldDelegate: what a token field tells and asks its delegate; the
// same delegate also receives the platform text-field messages, passed on by
// the field's internal delegate. Every message is optional: the defaults
// answer as a delegate that does not implement it.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/TextField.h"

class TQTokenField;
class TQToken;

class TQTokenFieldDelegate : public ui::TextFieldDelegate {
 public:
  virtual bool tokenFieldWillAddToken(TQTokenField& field, TQToken& token) { return true; }
  virtual void tokenFieldDidAddToken(TQTokenField& field, TQToken& token) {}
  virtual bool tokenFieldWillRemoveToken(TQTokenField& field, TQToken& token) { return true; }
  virtual void tokenFieldDidRemoveToken(TQTokenField& field, TQToken& token) {}
  // nullopt: not implemented.
  virtual std::optional<std::string> tokenFieldDisplayStringForRepresentedObject(TQTokenField& field,
                                                                                 const fnd::Value& object) {
    return std::nullopt;
  }
  virtual void tokenFieldTextDidChange(TQTokenField& field) {}
};
