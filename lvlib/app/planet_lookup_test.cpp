// Tests of the planet lookup: a scope finds the planet once for every thread, and Populate Now
// opens one for the shaders its placement samples.
#include "lvlib/app/planet_lookup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

// A node that becomes a planet when asked; lookups then find it.
class Tagged : public nxBase {
 public:
  void MakePlanet() { DeclareTrue("is_planet"); }
};

TEST(PlanetLookup, AnOpenScopeGivesEveryThreadThePlanetFoundWhenItOpened) {
  nxBase root;
  nxBase other;
  auto* first = poptest::MakeNode<Tagged>("planet_lookup_tagged", &root, "First");
  auto* later = poptest::MakeNode<Tagged>("planet_lookup_tagged", &other, "Later");
  EXPECT_EQ(apFindPlanetNode(first), nullptr);
  {
    const apPlanetLookupOnce once(first);
    first->MakePlanet();
    later->MakePlanet();
    EXPECT_EQ(apFindPlanetNode(first), nullptr);
    nxBase* seen = first;
    std::thread([&] { seen = apFindPlanetNode(&root); }).join();
    EXPECT_EQ(seen, nullptr);
    // Another tree is looked up as ever.
    EXPECT_EQ(apFindPlanetNode(later), later);
    {
      const apPlanetLookupOnce inner(first);
      EXPECT_EQ(apFindPlanetNode(first), nullptr);
    }
  }
  EXPECT_EQ(apFindPlanetNode(first), first);
  const apPlanetLookupOnce again(first);
  EXPECT_EQ(apFindPlanetNode(&root), first);
}

// A terrain that makes itself a planet at its first sample and counts the samples after which
// a lookup found one.
class PlanetProbe : public poptest::PlaneTerrainShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    if (calls++ == 0) DeclareTrue("is_planet");
    if (apFindPlanetNode(this)) ++found;
    return PlaneTerrainShader::Displace(si);
  }
  std::atomic<int> calls{0};
  std::atomic<int> found{0};
};

TEST(PlanetLookup, PopulateNowLooksThePlanetUpOnceForTheWholePlacement) {
  const poptest::CoresOverride cores(1);
  nxBase root;
  Populator4* node = poptest::MakePopulation(&root, "Once");
  auto* probe = poptest::MakeNode<PlanetProbe>("planet_lookup_probe", &root, "Ground");
  node->SetParam("terrain_shader", nxString("Ground"), nxWhoSystem);
  node->SetParam("area_length_a", 20.0, nxWhoSystem, true);
  node->SetParam("area_length_b", 20.0, nxWhoSystem, true);
  nxtest::Capture([&] { EXPECT_TRUE(node->PopulateNow()); });
  EXPECT_GT(probe->calls.load(), 1);
  EXPECT_EQ(probe->found.load(), 0);
}

}  // namespace
