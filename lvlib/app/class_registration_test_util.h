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

// Made by the node's default constructor.
template <class Node>
void RegisterTestClass(const char* name) {
  int index = 0;
  if (!nxClasses.FindClassIdFromClassName(index, name))
    nxClasses.AddClass(
        "object", name, [] { return static_cast<nxBase*>(new Node()); },
        [](nxBase* node) { delete node; }, nxString());
}

}  // namespace lvapptest
