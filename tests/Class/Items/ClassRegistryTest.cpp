// The class registry: every declared class answers its own name and is found by
// it, with its superclass; the name-keyed facts (decorator kinds, result item
// makers, controller factories, reflective descriptions) are slots of the one
// entry of that name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVAlbumDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseAPIItem.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ViewController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

TEST(ClassRegistry, EveryDeclaredClassAnswersItsOwnNameAndIsFoundByIt) {
  itemstest::ItemsEnvironment env;
  // Declared classes this suite links, with the superclass each declares.
  struct Case {
    std::string name;
    std::string declared;
    std::string superclass;
  };
  const std::vector<Case> cases = {
      {"QVPostItem", std::string(QVPostItem::staticClassName()), "QVRawItem"},
      {"QVPersonItem", std::string(QVPersonItem::staticClassName()), "QVRawItem"},
      {"QVTagItem", std::string(QVTagItem::staticClassName()), "QVRawItem"},
      {"QVPostDecoratorItem", std::string(QVPostDecoratorItem::staticClassName()), "QVDecoratorItem"},
      {"JXBaseAPIItem", std::string(JXBaseAPIItem::staticClassName()), "QVHJBaseItem"},
      {"JXBaseRequestModel", std::string(JXBaseRequestModel::staticClassName()), "WSHXBaseRequestModel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.declared, c.name);
    EXPECT_TRUE(fnd::classes::isDeclared(c.name));
    EXPECT_EQ(fnd::classes::superclassName(c.name), c.superclass);
  }
  // A class whose base declares no name is a root.
  EXPECT_EQ(fnd::classes::superclassName("QVRawItem"), "");

  // Every class made from its entry answers the name it is found by, and every
  // declared superclass is itself declared.
  size_t made = 0;
  for (const std::string& name : fnd::classes::declaredNames()) {
    SCOPED_TRACE(name);
    if (fnd::ObjectRef object = fnd::classes::make(name)) {
      EXPECT_EQ(object->className(), name);
      ++made;
    }
    std::optional<std::string> super = fnd::classes::superclassName(name);
    ASSERT_TRUE(super.has_value());
    if (!super->empty()) {
      EXPECT_TRUE(fnd::classes::isDeclared(*super)) << *super;
    }
  }
  EXPECT_GE(made, cases.size());
  EXPECT_FALSE(fnd::classes::isDeclared("QVNoSuchItem"));
  EXPECT_EQ(fnd::classes::make("QVNoSuchItem"), nullptr);
}

TEST(ClassRegistry, NameKeyedFactsAreSlotsOfTheOneEntry) {
  itemstest::ItemsEnvironment env;
  // Decorator kinds.
  auto decorator = QVDecoratorItem::makeItemOfClass("QVAlbumDecoratorItem");
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(decorator->className(), "QVAlbumDecoratorItem");
  EXPECT_TRUE(QVDecoratorItem::classExists("QVPersonDecoratorItem"));
  EXPECT_FALSE(QVDecoratorItem::classExists("QVPostItem"));  // declared, but no decorator kind

  // Result item makers of the second family: the base item is always there; a
  // registered class is found under its declared name.
  EXPECT_TRUE(JXBaseRequestModel::isResultItemClassRegistered("JXBaseAPIItem"));
  EXPECT_FALSE(JXBaseRequestModel::isResultItemClassRegistered("QVPostItem"));

  // Controller factories: registered under a name, reached through that name's entry.
  EXPECT_FALSE(ui::ViewController::isRegistered("QVRegistryTestScreen"));
  ui::ViewController::registerClass("QVRegistryTestScreen", [] { return std::make_shared<ui::ViewController>(); });
  EXPECT_TRUE(ui::ViewController::isRegistered("QVRegistryTestScreen"));
  EXPECT_TRUE(fnd::classes::isDeclared("QVRegistryTestScreen"));
  EXPECT_NE(ui::ViewController::makeWithClassName("QVRegistryTestScreen"), nullptr);

  // Reflective descriptions keep their own superclass chain in the same entry.
  NSObjectTools::registerClass("QVRegistryTestBase", "", {{"count", "q"}});
  NSObjectTools::registerClass("QVRegistryTestLeaf", "QVRegistryTestBase", {{"title", "@\"NSString\""}});
  EXPECT_EQ(NSObjectTools::allProperties("QVRegistryTestLeaf"), (std::vector<std::string>{"title", "count"}));
  EXPECT_TRUE(fnd::classes::isDeclared("QVRegistryTestLeaf"));
}

}  // namespace
