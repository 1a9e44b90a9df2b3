// ObjectWriterErr: the object writer of the extension "err", which always fails.
#pragma once

#include "nxlib/scene/object_writer.h"

// Exercises the failure path of object-file writing.
class ObjectWriterErr : public nxObjectWriter {
 public:
  static constexpr char kMessage[] = "ObjectWriterErr class returning a dummy error, as designed.";

  // Reports kMessage, writes nothing and fails.
  bool WriteFile(nxScene& scene, nxSceneMaker* maker, const nxString& path) override;
};

nxBase* ObjectWriterErr_create();
void ObjectWriterErr_destroy(nxBase* node);
