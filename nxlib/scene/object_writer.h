// nxObjectWriter: the node base of the object-file writers made by class name.
#pragma once

#include <memory>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/base.h"

class nxScene;
class nxSceneMaker;

// Writers are registered as "object_writer_" followed by the file extension they write.
class nxObjectWriter : public nxBase {
 public:
  static constexpr char kTag[] = "is_object_writer";
  static constexpr char kClassPrefix[] = "object_writer_";

  nxObjectWriter();
  ~nxObjectWriter() override;

  // Writes the scene, made by maker, to path; false on failure.
  virtual bool WriteFile(nxScene& scene, nxSceneMaker* maker, const nxString& path) = 0;

 private:
  struct Private;
  std::unique_ptr<Private> private_;
};
