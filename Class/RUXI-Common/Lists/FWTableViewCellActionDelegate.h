// FWTableViewCellActionDelegate: how a cell of the first list family reports a
// control's action to whoever holds it (the list table). All three operations
// are optional; a cell asks first (answersAction...).
//
// The control event is the platform's (64 a tap, 4096 a value change); the
// selector, when given, names the screen operation taking the info dictionary.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/Value.h"

class FWTableViewCell;

class FWTableViewCellActionDelegate {
 public:
  virtual ~FWTableViewCellActionDelegate();
  virtual bool answersActionOnControl() const { return false; }
  virtual bool answersActionOnControlWithSelector() const { return false; }
  virtual void tableCellActionOnControlControlEventUserInfo(FWTableViewCell& cell, const fnd::ObjectRef& control,
                                                            uint32_t controlEvent, const fnd::Value& userInfo) {}
  virtual void tableCellActionOnControlControlEventUserInfoSelector(FWTableViewCell& cell,
                                                                    const fnd::ObjectRef& control,
                                                                    uint32_t controlEvent, const fnd::Value& userInfo,
                                                                    const std::string& selector) {}
  virtual void tableCellHeightChanged(FWTableViewCell& cell) {}
};
