// The planet that geo-referenced shaders place their data on, found in a project's node tree,
// and the scope within which it is found once for every sample of a run.
#pragma once

class nxBase;

// The project's active shadable object when it is tagged "is_planet", else the first node so
// tagged in the tree of node (headless there is no active object); null without one. While an
// apPlanetLookupOnce is open for the tree, the node found when it opened, on every thread.
nxBase* apFindPlanetNode(const nxBase* node);

// Open while a shader is sampled over a grid or an area outside a render (a render keeps its
// own copy from its start): the planet is looked up in the tree once, when the scope opens,
// instead of at every sample. The tree must not gain or lose planets while it is open. Scopes
// nest; past a few open at once, lookups walk the tree as they do without one.
class apPlanetLookupOnce {
 public:
  explicit apPlanetLookupOnce(const nxBase* node);
  ~apPlanetLookupOnce();
  apPlanetLookupOnce(const apPlanetLookupOnce&) = delete;
  apPlanetLookupOnce& operator=(const apPlanetLookupOnce&) = delete;

 private:
  int slot_ = -1;
};
