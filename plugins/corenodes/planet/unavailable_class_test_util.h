// Makes a registered class fail to be created for the life of a scope, as when its module is
// missing: the class name is pointed at a class whose create function makes nothing.
#pragma once

#include <gtest/gtest.h>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"

namespace planettest {

class UnavailableClass {
 public:
  explicit UnavailableClass(const char* className) : name_(className) {
    int nothing = 0;
    if (!nxClasses.FindClassIdFromClassName(nothing, nxString(kMakesNothing))) {
      nxClasses.AddClass(nxString("test"), nxString(kMakesNothing), &MakeNothing, &Destroy,
                         nxString());
      nxClasses.FindClassIdFromClassName(nothing, nxString(kMakesNothing));
    }
    EXPECT_TRUE(nxClasses.FindClassIdFromClassName(saved_, nxString(className))) << className;
    nxClasses.SetParam(className, nothing, nxWhoSystem, true);
  }
  ~UnavailableClass() { nxClasses.SetParam(name_, saved_, nxWhoSystem, true); }
  UnavailableClass(const UnavailableClass&) = delete;
  UnavailableClass& operator=(const UnavailableClass&) = delete;

 private:
  static constexpr char kMakesNothing[] = "test_class_that_makes_nothing";
  static nxBase* MakeNothing() { return nullptr; }
  static void Destroy(nxBase* node) { delete node; }

  const char* name_;
  int saved_ = -1;
};

}  // namespace planettest
