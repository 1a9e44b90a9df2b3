// Lazily created singletons with replaceable creators; instances are never destroyed.
#pragma once

namespace Orvane {

// A creator of the singleton of class T: Instance() answers the single object, creating it on
// the first call.
template <class T>
class OVSingletonInstanceFuncBase {
 public:
  virtual ~OVSingletonInstanceFuncBase() = default;
  virtual T* Instance() = 0;
};

// The standard creator: makes one Made (T itself, or a subclass an application puts in T's
// place). The instance pointer is one per creator class and lives for the whole process; a
// throwing constructor leaves it unset (new releases the memory) so the next call tries again.
template <class T, class Made = T>
class OVSingletonInstanceFunc : public OVSingletonInstanceFuncBase<T> {
 public:
  T* Instance() override {
    if (!sInstance) sInstance = new Made();  // never freed: singletons live until exit
    return sInstance;
  }

 private:
  static inline Made* sInstance = nullptr;
};

// Base of every singleton class T: holds the creator installed for T.
template <class T>
class OVSingleton {
 public:
  // A singleton constructed directly still gets a creator.
  OVSingleton() {
    if (!sFunc) Install(new OVSingletonInstanceFunc<T>(), true);
  }

  static T* GetInstance() {
    if (!sFunc) Install(new OVSingletonInstanceFunc<T>(), true);
    return sFunc->Instance();
  }
  static T* Instance() { return GetInstance(); }

  // Installs a creator allocated for the slot; the slot owns it and frees the one it replaces.
  static void SetInstanceFunc(OVSingletonInstanceFuncBase<T>* func) { Install(func, true); }
  // Installs a creator with static lifetime (the framework's default creators): never freed.
  static void SetStaticInstanceFunc(OVSingletonInstanceFuncBase<T>* func) { Install(func, false); }
  static OVSingletonInstanceFuncBase<T>* GetInstanceFunc() { return sFunc; }

 private:
  static void Install(OVSingletonInstanceFuncBase<T>* func, bool owned) {
    if (sFunc == func) {
      sOwned = owned;
      return;
    }
    if (sOwned) delete sFunc;
    sFunc = func;
    sOwned = owned && func != nullptr;
  }

  static inline OVSingletonInstanceFuncBase<T>* sFunc = nullptr;
  static inline bool sOwned = false;
};

}  // namespace Orvane
