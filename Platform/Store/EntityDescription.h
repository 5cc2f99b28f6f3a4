// EntityDescription: one entity of a managed-object model: its name (also the
// name of its table), its attributes in a fixed order (also its columns) and the
// factory that makes its row objects (a typed subclass or the plain row).
//
// Names come only from the program's own models; they are checked to be plain
// identifiers when the description is made, so they can be quoted into SQL.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class EntityDescription;
class ManagedObject;

enum class AttributeType { String, Boolean, Integer16, Integer32, Integer64, Double, Float, Date };

struct AttributeDescription {
  std::string name;
  AttributeType type;
};

class EntityDescription : public std::enable_shared_from_this<EntityDescription> {
 public:
  using Factory = std::function<std::shared_ptr<ManagedObject>(std::shared_ptr<const EntityDescription>)>;

  // Aborts on a name that is not an identifier or repeats: a model is program text.
  EntityDescription(std::string name, std::vector<AttributeDescription> attributes, Factory factory = {});

  const std::string& name() const { return name_; }
  const std::vector<AttributeDescription>& attributes() const { return attributes_; }
  // Index of the attribute, or -1 when the entity has none of that name.
  int indexOfAttribute(std::string_view name) const;
  const AttributeDescription* attribute(std::string_view name) const;

  // A new, unattached row object of this entity.
  std::shared_ptr<ManagedObject> makeObject() const;

  static bool isIdentifier(std::string_view name);

 private:
  std::string name_;
  std::vector<AttributeDescription> attributes_;
  Factory factory_;
};

}  // namespace store
