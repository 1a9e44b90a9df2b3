// nxDestructionNotifier and nxDependant: objects that tell the holders of pointers to them
// that they are about to go.
#pragma once

#include <vector>

class nxDestructionNotifier;

// Interface of objects that keep pointers to a notifier.
class nxDependant {
 public:
  virtual ~nxDependant() = default;
  // Never called by the notifier; kept for implementers.
  virtual void OnDestructionNotifierDestructor(const nxDestructionNotifier* notifier) {}
  // Called by the notifier's PreDestroy.
  virtual void OnDestructionNotifierPreDestroy(const nxDestructionNotifier* notifier) {}
};

// Primary base of every node; usable alone. The dependants are not owned.
class nxDestructionNotifier {
 public:
  nxDestructionNotifier() = default;
  // Dependants are not called: they heard of the end in PreDestroy.
  virtual ~nxDestructionNotifier() = default;
  // A copy starts with no dependants: they depend on an object, not a value.
  nxDestructionNotifier(const nxDestructionNotifier&) {}
  nxDestructionNotifier& operator=(const nxDestructionNotifier&) { return *this; }

  // Appends unless already listed.
  void RegisterDependant(nxDependant* dependant);
  // Removes every entry equal to dependant, keeping the order of the rest.
  void ForgetDependant(const nxDependant* dependant);
  // Tells every dependant listed when the call starts, in list order; dependants may forget
  // themselves (or others) during the call.
  void PreDestroy();

  const std::vector<nxDependant*>& Dependants() const { return dependants_; }

 private:
  std::vector<nxDependant*> dependants_;
};
