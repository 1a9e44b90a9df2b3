// Fuzz targets of a node's custom data: the bytes stand in the custom block of a one-node clip,
// read through the class pool with the built corenodes module (beside the fuzz target, in
// fuzz/ and bin/plugins/) loaded as in the application.
#pragma once

#include <cstdlib>
#include <string>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/network_writer.h"
#include "tests/module_path.h"

// Aborts when the module does not load: that is the fuzz set-up failing, not the reader.
inline void lvFuzzLoadCoreNodes() {
  if (nxClasses.LoadPlugin(lvBuiltModulePath("corenodes.lvp").c_str(), "") != 1) std::abort();
}

inline std::string lvFuzzCustomClip(const std::string& nodeClass, const std::string& custom) {
  return "<lumivale_clip>\n<" + nodeClass + "\n>\n<custom>" + custom + "</custom>\n</" + nodeClass +
         ">\n</lumivale_clip>\n";
}

// The node's custom text after reading clip, or false when the clip gave no single node.
inline bool lvFuzzReadCustomBack(const std::string& clip, std::string& custom) {
  nxBase parent;
  if (!nxBaseXML::ReadBuffer(parent, clip.c_str(), kNxClipRootName)) return false;
  if (parent.NumChildren() != 1) return false;
  nxString out;
  if (!parent.Child(0)->WriteXMLCustomData("", out)) std::abort();
  custom.assign(out.Str(), out.Length());
  return true;
}
