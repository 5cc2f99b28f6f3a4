// QVTagItemFactory: keeps the service's special tags (announced under
// "response"."stags"."list" of every reply) by name, so a special tag always
// comes back as the one kept item, refreshed with the newest values. Ordinary
// tags are not kept. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVTagItem;

class QVTagItemFactory : public fnd::Object {
 public:
  static std::shared_ptr<QVTagItemFactory> getInstance();
  RUXI_CLASS(QVTagItemFactory, fnd::Object)

  // Nil for a non-dictionary; the special tag of the parsed name, updated, or
  // the new (unkept) item.
  std::shared_ptr<QVTagItem> tagItemWithInfo(const fnd::Value& info);
  // The special tag of that name, or a new item with only the name.
  std::shared_ptr<QVTagItem> tagItemWithTag(const std::optional<std::string>& tag);
  // Takes the service's announcement: each element is parsed and kept (or
  // merged into the kept item of its name). Elements without a name are skipped.
  void addSpecialTagItems(const fnd::Value& tagInfos);
  void reset();

  static bool isSpecialTag(const std::optional<std::string>& tag);
  static bool isSpecialTagItem(const QVTagItem* item);

  std::unordered_map<std::string, std::shared_ptr<QVTagItem>>& specialTagsDict() { return specialTagsDict_; }

 private:
  std::unordered_map<std::string, std::shared_ptr<QVTagItem>> specialTagsDict_;
};
