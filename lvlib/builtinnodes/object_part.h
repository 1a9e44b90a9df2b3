// apObjectPart: names one part of a read object (one material of its file) and its shader.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"

class apObjectPart : public nxBase {
 public:
  apObjectPart();
  ~apObjectPart() override;

  bool OnFirstCreate() override { return true; }
  // The last object part of a part cannot be deleted by the user.
  bool CanUserDestroy() override;

  const nxString& Part() const { return part_; }
  nxShaderLink& Shader() { return shader_; }

 private:
  nxString part_;
  nxShaderLink shader_;
};
