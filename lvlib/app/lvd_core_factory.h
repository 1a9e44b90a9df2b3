// LVDCoreFactory: the application's core factory, installing the creators of its singletons.
#pragma once

#include <array>

#include "orvane/core/core_factory.h"

class LVDCoreFactory;

// One application singleton in the factory's installation order.
struct LVDSingletonCreatorRow {
  const char* creator;        // the factory operation that installs it ("inline" for the last row)
  const char* singleton;      // the class behind it
  const char* alsoSingleton;  // a second class the same creator installs, or null
  // Installs the creator; null while the class is not part of the application yet.
  void (*install)(LVDCoreFactory& factory);
};

using LVDSingletonCreatorTable = std::array<LVDSingletonCreatorRow, 18>;

// Installs creators only: every singleton is made on the first call of its Instance() and
// lives until the process ends.
class LVDCoreFactory : public Orvane::OVCoreFactory {
 public:
  // Installs the creators of the table's rows, in table order.
  LVDCoreFactory();
  ~LVDCoreFactory() override;

  // The framework's application is an LVDApplication.
  Orvane::OVSingletonInstanceFuncBase<Orvane::OVApplication>* CreateApplication() override;
  // The framework's undo manager is the application's. CreateCoreObjects installs it again;
  // the second install replaces the first.
  Orvane::OVSingletonInstanceFuncBase<Orvane::OVUndoManager>* CreateUndoManager() override;

  static const LVDSingletonCreatorTable& SingletonCreators();
};
