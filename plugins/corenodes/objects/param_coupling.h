// The couplings of the demo controls: which parameter of which node a driver's value goes to,
// with an optional factor and offset, kept per driver in the order they were added.
#pragma once

#include <map>
#include <utility>

#include "nxlib/foundation/string.h"

// The target of a coupling: a node path and a parameter name.
struct SimpleSlaveParam {
  nxString nodePath;
  nxString paramName;
};

// A target whose path and name may follow string parameters of the owning node; both sources
// are read again before every push, so renaming a target takes effect at the next push.
struct SlaveParam : SimpleSlaveParam {
  SlaveParam(const nxString* pathSource, const nxString& name, const nxString* nameSource = nullptr)
      : nodePathSource(pathSource), paramNameSource(nameSource) {
    if (pathSource) nodePath = *pathSource;
    paramName = nameSource ? *nameSource : name;
  }
  // Takes the current texts of the sources that are set.
  void Refresh() {
    if (nodePathSource) nodePath = *nodePathSource;
    if (paramNameSource) paramName = *paramNameSource;
  }

  const nxString* nodePathSource;  // not owned: a member of the owning node, or null
  const nxString* paramNameSource;
};

template <class T>
struct ParamCoupling {
  SlaveParam slave;
  const double* factor;  // not owned, or null
  const double* offset;
};

// Driver member address to its couplings; the couplings of one driver keep the order added.
template <class T>
class ParamCouplingMap {
 public:
  using Map = std::multimap<const T*, ParamCoupling<T>>;

  void Add(const T& driver, const SlaveParam& slave, const double* factor = nullptr,
           const double* offset = nullptr) {
    // A multimap inserts an equal key after the ones it already holds.
    couplings_.emplace(&driver, ParamCoupling<T>{slave, factor, offset});
  }
  std::pair<typename Map::iterator, typename Map::iterator> Find(const void* driver) {
    return couplings_.equal_range(static_cast<const T*>(driver));
  }
  size_t Size() const { return couplings_.size(); }

 private:
  Map couplings_;
};
