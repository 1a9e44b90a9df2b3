// nxNodeLink and the typed links that accept one kind of node.
#pragma once

#include "nxlib/nodes/file.h"

// A file value whose kind is always kNxFileNodeLink: each constructor and both Reset forms below
// pass that kind on to nxFile.
class nxNodeLink : public nxFile {
 public:
  nxNodeLink() : nxFile(kNxFileNodeLink) {}
  explicit nxNodeLink(const nxString& text) : nxFile(text, kNxFileNodeLink) {}

  using nxFile::operator=;
  using nxFile::Reset;
  // Declaring Reset here would hide the base overloads, which is why they are brought back by the
  // using line above.
  void Reset() override { nxFile::Reset(kNxFileNodeLink); }
  void Reset(const nxString& text) { nxFile::Reset(text, kNxFileNodeLink); }

 protected:
  // Protected, so that only derived links can fix a node type. The type is set after the nxFile
  // part is built as a node link.
  explicit nxNodeLink(nxNodeType type) : nxFile(kNxFileNodeLink) { SetNodeType(type); }
};

// Like the typed links below, it repeats the using line because a class's own implicit assignment
// operators hide the inherited ones.
class nxShaderLink : public nxNodeLink {
 public:
  nxShaderLink() : nxNodeLink(kNxNodeTypeShader) {}
  using nxFile::operator=;
};

class nxCameraLink : public nxNodeLink {
 public:
  nxCameraLink() : nxNodeLink(kNxNodeTypeCamera) {}
  using nxFile::operator=;
};

class nxHeightfieldLink : public nxNodeLink {
 public:
  nxHeightfieldLink() : nxNodeLink(kNxNodeTypeHeightfield) {}
  using nxFile::operator=;
};

class nxMicroHandlerLink : public nxNodeLink {
 public:
  nxMicroHandlerLink() : nxNodeLink(kNxNodeTypeMicroHandler) {}
  using nxFile::operator=;
};

class nxObjectLink : public nxNodeLink {
 public:
  nxObjectLink() : nxNodeLink(kNxNodeTypeObject) {}
  using nxFile::operator=;
};

class nxPlanetLink : public nxNodeLink {
 public:
  nxPlanetLink() : nxNodeLink(kNxNodeTypePlanet) {}
  using nxFile::operator=;
};

class nxRenderLayerLink : public nxNodeLink {
 public:
  nxRenderLayerLink() : nxNodeLink(kNxNodeTypeRenderLayer) {}
  using nxFile::operator=;
};

class nxGroupLink : public nxNodeLink {
 public:
  nxGroupLink() : nxNodeLink(kNxNodeTypeGroup) {}
  using nxFile::operator=;
};

// A group link whose value is neither external nor internal.
class nxGroupLinkHidden : public nxNodeLink {
 public:
  // Accepts the same node type as nxGroupLink; the SetIsHidden call is the only difference.
  nxGroupLinkHidden() : nxNodeLink(kNxNodeTypeGroup) { SetIsHidden(); }
  using nxFile::operator=;
};

class nxSkyPaintLink : public nxNodeLink {
 public:
  nxSkyPaintLink() : nxNodeLink(kNxNodeTypeSkyPaint) {}
  using nxFile::operator=;
};
