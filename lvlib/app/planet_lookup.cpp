// The planet lookup of the geo-referenced shaders and the scopes that make it once a run.
#include "lvlib/app/planet_lookup.h"

#include <atomic>

#include "lvlib/app/project.h"
#include "nxlib/nodes/base.h"

namespace {

// One open scope: the tree's root and the planet found when it opened. Samples on any thread
// read them, so they are atomics; a slot is published by its root, after its planet.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<const nxBase*> root{nullptr};
  std::atomic<nxBase*> planet{nullptr};
};
constexpr int kSlots = 16;
Slot gSlots[kSlots];
std::atomic<int> gOpen{0};

nxBase* Walk(const nxBase* node) {
  nxBase* root = node ? const_cast<nxBase*>(node->Root()) : nullptr;
  // The planet being edited first; headless there is none, so the first planet in the tree.
  if (auto* project = dynamic_cast<apProject*>(root)) {
    nxBase* active = project->PActiveShadableObject(nullptr);
    if (active && active->IsTrue("is_planet")) return active;
  }
  for (nxBase* n = root; n; n = n->NextInTree())
    if (n->IsTrue("is_planet")) return n;
  return nullptr;
}

}  // namespace

nxBase* apFindPlanetNode(const nxBase* node) {
  if (!node) return nullptr;
  if (gOpen.load(std::memory_order_acquire) > 0) {
    const nxBase* root = node->Root();
    for (const Slot& slot : gSlots)
      if (slot.root.load(std::memory_order_acquire) == root)
        return slot.planet.load(std::memory_order_relaxed);
  }
  return Walk(node);
}

apPlanetLookupOnce::apPlanetLookupOnce(const nxBase* node) {
  if (!node) return;
  nxBase* planet = Walk(node);
  for (int i = 0; i < kSlots; ++i) {
    bool free = false;
    if (!gSlots[i].taken.compare_exchange_strong(free, true, std::memory_order_acq_rel)) continue;
    gSlots[i].planet.store(planet, std::memory_order_relaxed);
    gSlots[i].root.store(node->Root(), std::memory_order_release);
    gOpen.fetch_add(1, std::memory_order_acq_rel);
    slot_ = i;
    return;
  }
}

apPlanetLookupOnce::~apPlanetLookupOnce() {
  if (slot_ < 0) return;
  gSlots[slot_].root.store(nullptr, std::memory_order_release);
  gOpen.fetch_sub(1, std::memory_order_acq_rel);
  gSlots[slot_].taken.store(false, std::memory_order_release);
}
