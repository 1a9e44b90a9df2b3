// Tests of lazily created singletons and their replaceable creators.
#include "orvane/core/singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Orvane {
namespace {

int gConstructions = 0;
bool gThrowOnConstruction = false;

class Counted : public OVSingleton<Counted> {
 public:
  Counted() {
    ++gConstructions;
    if (gThrowOnConstruction) throw std::runtime_error("not now");
  }
  virtual ~Counted() = default;
  virtual int Kind() const { return 1; }
};

class CountedReplacement : public Counted {
 public:
  int Kind() const override { return 2; }
};

// Counts its own destruction, to show the slot frees what it owns.
int gCreatorsFreed = 0;
class TrackedCreator : public OVSingletonInstanceFunc<Counted, CountedReplacement> {
 public:
  ~TrackedCreator() override { ++gCreatorsFreed; }
};

TEST(OVSingleton, CreatesOnFirstInstanceAndAnswersTheSameObjectAfter) {
  class Lazy : public OVSingleton<Lazy> {};
  EXPECT_EQ(OVSingleton<Lazy>::GetInstanceFunc(), nullptr);
  Lazy* first = Lazy::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Lazy::Instance(), first);
  EXPECT_NE(OVSingleton<Lazy>::GetInstanceFunc(), nullptr);
}

TEST(OVSingleton, ConstructingDirectlyInstallsTheStandardCreator) {
  class Direct : public OVSingleton<Direct> {};
  EXPECT_EQ(OVSingleton<Direct>::GetInstanceFunc(), nullptr);
  Direct local;
  EXPECT_NE(OVSingleton<Direct>::GetInstanceFunc(), nullptr);
  EXPECT_NE(Direct::Instance(), &local);
}

TEST(OVSingleton, ThrowingConstructorLeavesNoInstanceAndTheNextCallTriesAgain) {
  OVSingletonInstanceFunc<Counted> creator;
  OVSingleton<Counted>::SetStaticInstanceFunc(&creator);
  gConstructions = 0;
  gThrowOnConstruction = true;
  EXPECT_THROW(Counted::Instance(), std::runtime_error);
  gThrowOnConstruction = false;
  Counted* made = Counted::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(gConstructions, 2);
  EXPECT_EQ(made->Kind(), 1);
  EXPECT_EQ(Counted::Instance(), made);
}

TEST(OVSingleton, ReplacedCreatorMakesTheSubclassAndTheSlotFreesWhatItOwns) {
  gCreatorsFreed = 0;
  OVSingleton<Counted>::SetInstanceFunc(new TrackedCreator());
  EXPECT_EQ(Counted::Instance()->Kind(), 2);
  OVSingleton<Counted>::SetInstanceFunc(new TrackedCreator());
  EXPECT_EQ(gCreatorsFreed, 1);
  // One instance per creator class: the second creator answers the same replacement.
  EXPECT_EQ(Counted::Instance()->Kind(), 2);
  static OVSingletonInstanceFunc<Counted> staticCreator;
  OVSingleton<Counted>::SetStaticInstanceFunc(&staticCreator);
  EXPECT_EQ(gCreatorsFreed, 2);
  OVSingleton<Counted>::SetStaticInstanceFunc(&staticCreator);
  EXPECT_EQ(gCreatorsFreed, 2);  // static creators are never freed
}

}  // namespace
}  // namespace Orvane
