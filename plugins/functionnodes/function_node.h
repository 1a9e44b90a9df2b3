// What every node class of the module shares: its registered create and destroy functions and
// the reading of its extra links.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/shader.h"

// The create and destroy functions the class table registers. Creating only constructs: when the
// constructor throws, what it built is destroyed, the memory freed and the exception goes on to
// the class pool. Destroying a null node does nothing.
#define FUNCTIONNODES_DECLARE_FACTORY_AS(Class, Create, Destroy) \
  nxBase* Create();                                              \
  void Destroy(nxBase* node)
#define FUNCTIONNODES_DEFINE_FACTORY_AS(Class, Create, Destroy) \
  nxBase* Create() { return new Class; }                        \
  void Destroy(nxBase* node) { delete node; }
// The usual names: the class name followed by _create and _destroy.
#define FUNCTIONNODES_DECLARE_FACTORY(Class) \
  FUNCTIONNODES_DECLARE_FACTORY_AS(Class, Class##_create, Class##_destroy)
#define FUNCTIONNODES_DEFINE_FACTORY(Class) \
  FUNCTIONNODES_DEFINE_FACTORY_AS(Class, Class##_create, Class##_destroy)

// The shader an extra link holds, forwarded links followed to their end; null when the link holds
// no shader.
inline nxShader* LinkedShader(const nxShaderLink& link) {
  return dynamic_cast<nxShader*>(link.LinkedNode(true));
}
