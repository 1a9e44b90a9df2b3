// Tests of lazily created singletons and their replaceable creators.
#include "orvane/core/singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace Orvane {
namespace {

int gConstructions = 0;
bool gThrowOnConstruction = false;

// Empties T's slot when a test ends, freeing a creator the slot owns, so that the next run of the
// test in this process finds the slot as the first did. (The instances themselves live until exit.)
template <class T>
class SlotEmptiedAtEnd {
 public:
  SlotEmptiedAtEnd() = default;
  SlotEmptiedAtEnd(const SlotEmptiedAtEnd&) = delete;
  SlotEmptiedAtEnd& operator=(const SlotEmptiedAtEnd&) = delete;
  ~SlotEmptiedAtEnd() { OVSingleton<T>::SetStaticInstanceFunc(nullptr); }
};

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
  const SlotEmptiedAtEnd<Lazy> emptied;
  EXPECT_EQ(OVSingleton<Lazy>::GetInstanceFunc(), nullptr);
  Lazy* first = Lazy::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Lazy::Instance(), first);
  EXPECT_NE(OVSingleton<Lazy>::GetInstanceFunc(), nullptr);
}

TEST(OVSingleton, ConstructingDirectlyInstallsTheStandardCreator) {
  class Direct : public OVSingleton<Direct> {};
  const SlotEmptiedAtEnd<Direct> emptied;
  EXPECT_EQ(OVSingleton<Direct>::GetInstanceFunc(), nullptr);
  Direct local;
  EXPECT_NE(OVSingleton<Direct>::GetInstanceFunc(), nullptr);
  EXPECT_NE(Direct::Instance(), &local);
}

// A class of its own for each run of the test in one process: the instance a run makes lives until
// exit, so a later run needs a creator that has made none yet to see the first construction throw.
template <int kRun>
class Thrower : public Counted {};

template <int kRun>
void ThrowingConstructorCase() {
  OVSingletonInstanceFunc<Counted, Thrower<kRun>> creator;
  const SlotEmptiedAtEnd<Counted> emptied;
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

template <int... kRuns>
bool ThrowingConstructorRun(int run, std::integer_sequence<int, kRuns...>) {
  return ((run == kRuns ? (ThrowingConstructorCase<kRuns>(), true) : false) || ...);
}

TEST(OVSingleton, ThrowingConstructorLeavesNoInstanceAndTheNextCallTriesAgain) {
  static int run = 0;
  if (!ThrowingConstructorRun(run++, std::make_integer_sequence<int, 16>()))
    GTEST_SKIP() << "each run in one process needs a singleton class of its own; 16 are made";
}

TEST(OVSingleton, ReplacedCreatorMakesTheSubclassAndTheSlotFreesWhatItOwns) {
  const SlotEmptiedAtEnd<Counted> emptied;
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
