// Tests of the class pool: registration, limits, display names, redirects, creation and
// destruction.
#include "nxlib/nodes/class_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nxlib/nodes/node_test_util.h"

namespace {

using nxtest::Capture;

// Counts what the pool calls on its nodes, and which name a naming create function was given.
struct Calls {
  int onCreate = 0;
  int onFirstCreate = 0;
  int preDestroy = 0;
  int destroyed = 0;
  std::string givenName;
};
Calls calls;

class CountingNode : public nxBase {
 public:
  bool OnCreate() override {
    ++calls.onCreate;
    return true;
  }
  bool OnFirstCreate() override {
    ++calls.onFirstCreate;
    return true;
  }
  void PreDestroy() override {
    ++calls.preDestroy;
    nxBase::PreDestroy();
  }
};

nxBase* CreateCounting() { return new CountingNode; }
nxBase* CreateCountingNamed(const char* className) {
  calls.givenName = className;
  return new CountingNode;
}
nxBase* CreateNothing() { return nullptr; }
// Frees any node: nodes of the shared pool may be destroyed through it by other tests' ids.
void DestroyCounting(nxBase* node) {
  ++calls.destroyed;
  delete node;
}

class ClassPool : public testing::Test {
 protected:
  void SetUp() override { calls = Calls(); }
  // A pool of its own, so that counts and indices do not depend on other tests.
  std::unique_ptr<nxClassPool> pool = std::make_unique<nxClassPool>();
};

TEST_F(ClassPool, NamesUpTo255CharactersRegisterAndLongerOnesAreRefused) {
  const nxString ok(std::string(255, 'a'));
  const nxString tooLong(std::string(256, 'b'));
  EXPECT_EQ(pool->AddClass(ok, ok, CreateCounting, DestroyCounting, ok), 1u);
  struct Case {
    const char* what;
    nxString type, name, display;
  };
  const Case kCases[] = {
      {"type", tooLong, "t1", ""},
      {"class name", "node/", tooLong, ""},
      {"display name", "node/", "t2", tooLong},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    unsigned result = 1;
    const nxtest::Output o = Capture([&] {
      result = pool->AddClass(c.type, c.name, CreateCounting, DestroyCounting, c.display);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(o.err,
              "ERROR: AddClass: No more than 255 characters allowed for class_type, class_name and "
              "class_display_name\n");
    EXPECT_EQ(pool->NumClasses(), 1);
  }
  int index = 0;
  EXPECT_TRUE(pool->FindClassIdFromClassName(index, ok));
  EXPECT_EQ(index, 0);
}

TEST_F(ClassPool, DisplayNamesAreHumanizedAndSimplifiedByCategory) {
  struct Case {
    const char* type;
    const char* name;
    const char* display;
    const char* storedType;
    const char* expectDisplay;
    const char* expectSimplified;
  };
  const Case kCases[] = {
      {"shader/surface/", "surface_shader", "", "shader/surface/", "Surface shader", "Surface"},
      {"shader/surface", "glass", "Glass SHADER", "shader/surface/", "Glass SHADER", "Glass"},
      {"Shader/x", "my_shader", "", "Shader/x/", "My shader", "My shader"},
      {"heightfield/generate", "hf_fractal", "Heightfield fractal", "heightfield/generate/",
       "Heightfield fractal", "Fractal"},
      {"heightfield/", "hf_erode", "heightfield erode_more", "heightfield/",
       "heightfield erode_more", "Erode more"},
      {"object/", "simple_shape", "", "object/", "Simple shape", "Simple shape"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const unsigned count =
        pool->AddClass(c.type, c.name, CreateCounting, DestroyCounting, c.display);
    ASSERT_NE(count, 0u);
    const int index = static_cast<int>(count) - 1;
    EXPECT_EQ(pool->ClassType(index), nxString(c.storedType));
    EXPECT_EQ(pool->ClassName(index), nxString(c.name));
    EXPECT_EQ(pool->ClassDisplayName(index), nxString(c.expectDisplay));
    EXPECT_EQ(pool->ClassDisplayNameSimplified(index), nxString(c.expectSimplified));
  }
}

TEST_F(ClassPool, LookupIsExactAndTheFirstRegistrationStaysInForce) {
  pool->AddClass("a/", "alpha", CreateCounting, DestroyCounting, "");
  pool->AddClass("b/", "beta", CreateCounting, DestroyCounting, "");
  EXPECT_EQ(pool->AddClass("c/", "alpha", CreateCounting, DestroyCounting, "Second"), 3u);
  int index = 7;
  EXPECT_TRUE(pool->FindClassIdFromClassName(index, "beta"));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(pool->FindClassIdFromClassName(index, "alpha"));
  EXPECT_EQ(index, 0);
  for (const char* missing : {"Alpha", "alph", "", "nothing"}) {
    SCOPED_TRACE(missing);
    index = 7;
    EXPECT_FALSE(pool->FindClassIdFromClassName(index, missing));
    EXPECT_EQ(index, -1);
  }
}

TEST_F(ClassPool, TheNodesOwnParameterNamesAreNotClassNames) {
  for (const char* name : {"name", "gui_use_node_pos", "gui_node_pos", "gui_group"}) {
    SCOPED_TRACE(name);
    int index = 7;
    EXPECT_FALSE(pool->FindClassIdFromClassName(index, name));
    EXPECT_EQ(index, -1);
    const nxtest::Output o = Capture(
        [&] { EXPECT_EQ(pool->AddClass("a/", name, CreateCounting, DestroyCounting, ""), 0u); });
    EXPECT_EQ(
        o.err,
        std::string("ERROR: AddClass: Class name is taken by a parameter of the class pool: ") +
            name + "\n");
  }
  EXPECT_EQ(pool->NumClasses(), 0);
}

TEST_F(ClassPool, RedirectTakesASlotAndCreatesTheNewClass) {
  pool->AddClass("a/", "old_thing", CreateNothing, DestroyCounting, "");
  pool->AddClass("a/", "new_thing", CreateCounting, DestroyCounting, "");
  EXPECT_FALSE(pool->AddClassNameRedirect("older", "missing"));
  EXPECT_EQ(pool->NumClasses(), 2);
  EXPECT_TRUE(pool->AddClassNameRedirect("legacy_thing", "new_thing"));
  EXPECT_EQ(pool->NumClasses(), 3);
  EXPECT_EQ(pool->ClassName(2), nxString());
  EXPECT_EQ(pool->ClassType(2), nxString());
  int index = -1;
  EXPECT_TRUE(pool->FindClassIdFromClassName(index, "legacy_thing"));
  EXPECT_EQ(index, 1);

  nxBase* node = pool->CreateObject("legacy_thing", nullptr, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->RegisteredClassId(), 1);
  EXPECT_EQ(node->Name(), nxString("Legacy thing 01"));
  EXPECT_TRUE(pool->DestroyObject(node));
}

class OtherNode : public nxBase {};
nxBase* CreateOther() { return new OtherNode; }

// A test's stand-in makes a class's nodes while it is swapped in; swapped back, the class makes
// its own again. Names that are not a class of their own are refused and change nothing.
TEST_F(ClassPool, SwappedFunctionsMakeTheNodesUntilTheyAreSwappedBack) {
  pool->AddClass("a/", "thing", CreateCounting, DestroyCounting, "");
  pool->AddClass("a/", "named", CreateCountingNamed, DestroyCounting, "");
  ASSERT_TRUE(pool->AddClassNameRedirect("old_thing", "thing"));
  nxCreateFunction create = CreateOther;
  nxDestroyFunction destroy = DestroyCounting;
  for (const char* refused : {"old_thing", "named", "missing", ""}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(pool->SwapClassFunctions(refused, create, destroy));
    EXPECT_EQ(create, &CreateOther);
  }
  ASSERT_TRUE(pool->SwapClassFunctions("thing", create, destroy));
  EXPECT_EQ(create, &CreateCounting);
  nxBase* standIn = pool->CreateObjectLean("thing", nullptr, 0);
  EXPECT_NE(dynamic_cast<OtherNode*>(standIn), nullptr);
  EXPECT_TRUE(pool->DestroyObject(standIn));
  ASSERT_TRUE(pool->SwapClassFunctions("thing", create, destroy));
  EXPECT_EQ(create, &CreateOther);
  nxBase* own = pool->CreateObjectLean("thing", nullptr, 0);
  EXPECT_NE(dynamic_cast<CountingNode*>(own), nullptr);
  EXPECT_TRUE(pool->DestroyObject(own));
  EXPECT_EQ(pool->NumClasses(), 3);
}

// Nodes in a tree are destroyed through the shared pool, so these classes live there.
TEST_F(ClassPool, CreationRegistersInitialisesAndNumbersTheNames) {
  // The shared pool is the process's: the classes register once, whatever the runs of this test.
  static const int shape =
      static_cast<int>(nxClasses.AddClass("object/", "pool_test_simple_shape", CreateCounting,
                                          DestroyCounting, "")) -
      1;
  static const int plane =
      static_cast<int>(nxClasses.AddClass("object/", "lvv_pool_test_plane", CreateCounting,
                                          DestroyCounting, "")) -
      1;
  ASSERT_GE(shape, 0);
  ASSERT_GE(plane, 0);
  nxtest::RecNode root(nullptr, "Root");
  for (const char* expected :
       {"Pool test simple shape 01", "Pool test simple shape 02", "Pool test simple shape 03"}) {
    nxBase* node = nxCreateObject("pool_test_simple_shape", &root, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Name(), nxString(expected));
    EXPECT_EQ(node->Parent(), &root);
    EXPECT_EQ(node->RegisteredClassId(), shape);
  }
  EXPECT_EQ(root.NumChildren(), 3);
  EXPECT_EQ(calls.onCreate, 3);
  EXPECT_EQ(calls.onFirstCreate, 3);

  nxBase* lean = nxCreateObjectLean("lvv_pool_test_plane", &root, 1);
  ASSERT_NE(lean, nullptr);
  EXPECT_EQ(lean->Name(), nxString("Pool test plane 01"));
  EXPECT_EQ(lean->RegisteredClassId(), plane);
  EXPECT_EQ(calls.onCreate, 4);
  EXPECT_EQ(calls.onFirstCreate, 3);

  // Not added: the parent is recorded, the children stay as they were.
  nxBase* loose = nxCreateObjectLean("pool_test_simple_shape", &root, 0);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Parent(), &root);
  EXPECT_EQ(root.NumChildren(), 4);
  EXPECT_TRUE(nxDestroyObject(loose));
  while (root.NumChildren()) root.DestroyChild(0, false);
  EXPECT_EQ(calls.destroyed, 5);
}

TEST_F(ClassPool, NamingCreateFunctionsGetTheClassNameAndNullResultsPassSilently) {
  pool->AddClass("a/", "named_node", CreateCountingNamed, DestroyCounting, "");
  pool->AddClass("a/", "never_made", CreateNothing, DestroyCounting, "");
  nxBase* node = pool->CreateObjectLean("named_node", nullptr, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(calls.givenName, "named_node");
  EXPECT_TRUE(pool->DestroyObject(node));
  nxBase* none = reinterpret_cast<nxBase*>(1);
  const nxtest::Output o = Capture([&] { none = pool->CreateObject("never_made", nullptr, 0); });
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(o.out + o.err, "");
}

TEST_F(ClassPool, UnknownClassesWarnAndMakeNoNode) {
  nxBase* node = reinterpret_cast<nxBase*>(1);
  const nxtest::Output o = Capture([&] { node = pool->CreateObject("no_such_class", nullptr, 1); });
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(o.out, "Warning: CreateObject: Unrecognised class: no_such_class\n");
}

TEST_F(ClassPool, DestroyRunsPreDestroyAndTheDestroyFunctionAndRefusesStrangers) {
  pool->AddClass("a/", "doomed", CreateCounting, DestroyCounting, "");
  EXPECT_FALSE(pool->DestroyObject(nullptr));
  nxBase* node = pool->CreateObject("doomed", nullptr, 0);
  EXPECT_TRUE(pool->DestroyObject(node));
  EXPECT_EQ(calls.preDestroy, 1);
  EXPECT_EQ(calls.destroyed, 1);

  CountingNode stranger;
  const nxtest::Output o = Capture([&] { EXPECT_FALSE(pool->DestroyObject(&stranger)); });
  EXPECT_EQ(o.err,
            "ERROR: DestroyObject: Object has no registered class id! Not created through "
            "nxCreateObject?\n");
  EXPECT_EQ(calls.preDestroy, 1);
  EXPECT_TRUE(nxBase::IsLiveNode(&stranger));
}

TEST_F(ClassPool, AFullTableRefusesFurtherClassesAndRedirects) {
  for (int i = 0; i < nxClassPool::kMaxClasses; ++i) {
    const std::string name = "c" + std::to_string(i);
    ASSERT_EQ(pool->AddClass("a/", name.c_str(), CreateCounting, DestroyCounting, ""),
              static_cast<unsigned>(i + 1));
  }
  const nxtest::Output o = Capture([&] {
    EXPECT_EQ(pool->AddClass("a/", "one_more", CreateCounting, DestroyCounting, ""), 0u);
    EXPECT_FALSE(pool->AddClassNameRedirect("old_c0", "c0"));
  });
  EXPECT_EQ(o.err,
            "ERROR: AddClass: No more than 65536 classes can be registered\n"
            "ERROR: AddClass: No more than 65536 classes can be registered\n");
  EXPECT_EQ(pool->NumClasses(), nxClassPool::kMaxClasses);
  int index = 0;
  EXPECT_TRUE(pool->FindClassIdFromClassName(index, "c65535"));
  EXPECT_EQ(index, 65535);
}

// The free functions work on the shared pool.
TEST(SharedClassPool, CreatesAndDestroysByNameAndAnswersClassNames) {
  calls = Calls();
  // The shared pool is the process's: the class registers once, whatever the runs of this test.
  static const unsigned count =
      nxClasses.AddClass("test/", "pool_test_shared_node", CreateCounting, DestroyCounting, "");
  ASSERT_NE(count, 0u);
  const int id = static_cast<int>(count) - 1;
  int found = -1;
  EXPECT_TRUE(nxFindClassIdFromClassName(found, "pool_test_shared_node"));
  EXPECT_EQ(found, id);
  EXPECT_EQ(nxClassNameFromId(id), nxString("pool_test_shared_node"));
  EXPECT_EQ(nxClassDisplayNameFromId(id), nxString("Pool test shared node"));
  EXPECT_EQ(nxClassNameFromId(nxClasses.NumClasses()), nxString("UNREGISTERED_CLASS"));

  nxtest::RecNode root(nullptr, "Root");
  nxBase* child = root.CreateChild("pool_test_shared_node");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->RegisteredClassName(), nxString("pool_test_shared_node"));
  EXPECT_EQ(calls.onFirstCreate, 1);
  nxBase* lean = nxCreateObjectLean("pool_test_shared_node", &root, 1);
  ASSERT_NE(lean, nullptr);
  EXPECT_EQ(lean->Name(), nxString("Pool test shared node 02"));
  EXPECT_EQ(calls.onFirstCreate, 1);
  EXPECT_TRUE(root.DestroyChild(0, true));
  EXPECT_EQ(calls.destroyed, 1);
  EXPECT_EQ(root.Child(0), lean);

  const nxtest::Output o =
      Capture([&] { EXPECT_EQ(nxCreateObject("pool_test_missing", nullptr, 0), nullptr); });
  EXPECT_EQ(o.out, "Warning: CreateObject: Unrecognised class: pool_test_missing\n");
  EXPECT_TRUE(root.DestroyChild(0, true));
  EXPECT_EQ(calls.destroyed, 2);
}

}  // namespace
