// Push buttons declared among a node's parameters, and the button that draws a random seed.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

class nxBase;

// Normally a member of the node that declares it (nxBase::PushButton), and destroyed with it:
// the class has no virtual destructor, so it is never deleted through a base pointer.
class nxGuiPushButton {
 public:
  // Derived buttons put their behaviour here.
  virtual void OnClick() {}
  // Set the button parameter's GUI-enabled state on its node; nothing before it is declared.
  virtual void Enable();
  virtual void Disable();

  nxBase* Node() const { return node_; }
  const nxString& Name() const { return name_; }
  // The button's title.
  const nxString& Text() const { return text_; }
  // Called by nxBase::PushButton.
  void Bind(nxBase* node, const nxString& name) {
    node_ = node;
    name_ = name;
  }

 protected:
  nxBase* node_ = nullptr;  // not owned
  nxString name_;
  nxString text_;
  // Editor layout values; nothing in the library reads them.
  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t width_ = 100;
  int32_t height_ = 20;
};

// Sets the named integer parameter of its node to a fresh random seed when clicked.
class nxRandomSeedGuiPushButton : public nxGuiPushButton {
 public:
  nxRandomSeedGuiPushButton() = default;
  explicit nxRandomSeedGuiPushButton(const nxString& seedParamName) : seedParam_(seedParamName) {}

  void SetSeedParamName(const nxString& name) { seedParam_ = name; }
  const nxString& SeedParamName() const { return seedParam_; }

  // 0 to 65535; reseeds nxGlobalRand with its next output plus the time in seconds.
  static int RandomInt();
  void OnClick() override;

 private:
  nxString seedParam_;
};
