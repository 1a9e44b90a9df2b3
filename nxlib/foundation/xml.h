// XML writing helpers (nxXMLVex) and the blob encoding of raw data inside XML files (nxXML).
#pragma once

#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "nxlib/foundation/data_block.h"
#include "nxlib/foundation/string.h"

// Attribute name, then value; values are escaped on writing, names are written as they are.
using nxXMLAttributeList = std::vector<std::pair<nxString, nxString>>;

// Tag and attribute writers. The stream forms do nothing for a null stream; flags are bytes,
// "own line" meaning the value 1.
class nxXMLVex {
 public:
  static void WriteElementStart(FILE* stream, const nxString& element,
                                const nxXMLAttributeList& attributes, unsigned char ownLines,
                                unsigned char selfClosing);
  static void WriteElementEnd(FILE* stream, const nxString& element);
  // Nothing for a null name.
  static void WriteAttribute(FILE* stream, const char* name, const nxString& value,
                             unsigned char ownLine);
  // The number as "%.6g".
  static void WriteAttribute(FILE* stream, const char* name, double value, unsigned char ownLine);

  static nxString ElementStart(const nxString& element);
  static nxString ElementStart(const nxString& element, const nxXMLAttributeList& attributes,
                               unsigned char ownLines, unsigned char selfClosing);
  static nxString ElementEnd(const nxString& element);
  static nxString Attribute(const nxString& name, const nxString& value, unsigned char ownLine);
};

// Blob: base64 of the uncompressed size (unsigned 64-bit, little-endian) followed by one zlib
// stream of the data.
class nxXML {
 public:
  // Levels outside 0..9 mean 9. The empty string for no data or on any failure.
  static nxString EncodeBlobForXML(void* data, const size_t& size, int level);
  // False for a null text (block and size untouched) and, with an empty block and size 0, for
  // every text that does not decode. On success the bytes are followed by a NUL.
  static bool DecodeBlobForXML(const char* text, nxDataBlock& block, size_t& size);
};
