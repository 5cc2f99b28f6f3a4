// QVHJPushItem: the second family's compact push item: a type "t" (0 to 2; a
// larger value reads as 0) and the strings "i", "p" and "s", filled from the
// keys of the same names. No push handler reads it today.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"

class QVHJPushItem : public QVHJBaseItem {
 public:
  RUXI_CLASS(QVHJPushItem, QVHJBaseItem)
  const items::PropertyTable& propertyTable() const override;
  void propertyDidReadWithPropertyDict(const std::string& name, const fnd::Dictionary& dict) override;

  int64_t t() const { return t_; }
  const std::optional<std::string>& i() const { return i_; }
  const std::optional<std::string>& p() const { return p_; }
  const std::optional<std::string>& s() const { return s_; }

 private:
  int64_t t_ = 0;
  std::optional<std::string> i_;
  std::optional<std::string> p_;
  std::optional<std::string> s_;
};
