// For tests: the application's own node classes and a test's own node class, each registered
// once for the whole test executable.
#pragma once

#include <gtest/gtest.h>

#include "lvlib/app/ap_main.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"

namespace lvapptest {

// Quietly: the registration prints what it registers.
inline void RegisterBuiltInClassesOnce() {
  static const bool registered = [] {
    testing::internal::CaptureStdout();
    apRegisterBuiltInClasses();
    testing::internal::GetCapturedStdout();
    return true;
  }();
  (void)registered;
}

// Registers the class unless one of that name exists; group is its group in the class list.
inline void RegisterClassOnce(const char* group, const char* name, nxBase* (*create)(),
                              void (*destroy)(nxBase*)) {
  int index = 0;
  if (!nxClasses.FindClassIdFromClassName(index, nxString(name)))
    nxClasses.AddClass(nxString(group), nxString(name), create, destroy, nxString());
}

template <class Node>
nxBase* CreateNode() {
  return new Node();
}
inline void DestroyNode(nxBase* node) { delete node; }

// Made by the node's default constructor.
template <class Node>
void RegisterTestClass(const char* name, const char* group = "object") {
  RegisterClassOnce(group, name, CreateNode<Node>, DestroyNode);
}

// While it lives, name's nodes are made by Node's default constructor, whichever class another
// test registered under that name first; afterwards the class makes its own nodes again. A name
// not registered before is registered (a class cannot be taken back) and then makes Node's.
template <class Node>
class ScopedTestClass {
 public:
  explicit ScopedTestClass(const char* name, const char* group = "object") : name_(name) {
    RegisterClassOnce(group, name, CreateNode<Node>, DestroyNode);
    swapped_ = nxClasses.SwapClassFunctions(name_, create_, destroy_);
  }
  ~ScopedTestClass() {
    if (swapped_) nxClasses.SwapClassFunctions(name_, create_, destroy_);
  }
  ScopedTestClass(const ScopedTestClass&) = delete;
  ScopedTestClass& operator=(const ScopedTestClass&) = delete;

 private:
  nxString name_;
  nxCreateFunction create_ = CreateNode<Node>;
  nxDestroyFunction destroy_ = DestroyNode;
  bool swapped_ = false;
};

}  // namespace lvapptest
