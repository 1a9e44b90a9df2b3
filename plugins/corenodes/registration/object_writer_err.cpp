// ObjectWriterErr's failing write and its create and destroy functions.
#include "plugins/corenodes/registration/object_writer_err.h"

#include "nxlib/nodes/report.h"
#include "plugins/corenodes/registration/node_factory.h"

bool ObjectWriterErr::WriteFile(nxScene&, nxSceneMaker*, const nxString&) {
  nxError(kMessage);
  return false;
}

nxBase* ObjectWriterErr_create() { return CreateNode<ObjectWriterErr>(); }
void ObjectWriterErr_destroy(nxBase* node) { DestroyNode(node); }
