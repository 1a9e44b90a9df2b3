// nxBaseXML: node networks as XML text (project files, clip text, clip files, single nodes);
// the writing side. The reading operations are described in network_reader.h.
#pragma once

#include <cstdio>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/network_filters.h"

class nxBase;

// Every message and fixed text of the writer, in one place.
namespace nxNetworkWriterText {
inline constexpr char kProjectAttempting[] = "WriteProjectFile: Attempting to write file: ";
inline constexpr char kProjectCannotOpen[] = "WriteProjectFile: Cannot open file: ";
inline constexpr char kProjectCannotWrite[] = "WriteProjectFile: Cannot write file: ";
inline constexpr char kProjectDone[] = "WriteProjectFile: done";
inline constexpr char kClipAttempting[] = "WriteClipFile: Attempting to write file: ";
inline constexpr char kClipCannotOpen[] = "WriteClipFile: Cannot open file: ";
inline constexpr char kClipCannotWrite[] = "WriteClipFile: Cannot write file: ";
inline constexpr char kClipNotOpen[] = "WriteClipFile: Stream was not opened as a clip file";
inline constexpr char kClipDone[] = "WriteClipFile: done";
// Element name of a node that the class pool did not make.
inline constexpr char kUnregisteredElement[] = "unregistered_class";
}  // namespace nxNetworkWriterText

// Root element names the application uses.
inline constexpr char kNxProjectRootName[] = "lumivale";
inline constexpr char kNxClipRootName[] = "lumivale_clip";

// Layout of a node element written at indentation I (tabs only, lines end in LF):
//   I<E LF, then one line per saved parameter: I TAB name = "escaped value" LF, then I TAB > LF,
//   the animation blocks and the custom block one tab deeper, the children one tab deeper, and
//   I</E> LF. E is the given element name, or the node's registered class name, or
//   "unregistered_class". The Get forms write the animation blocks with the compact attribute
//   syntax (name="value"), the Write forms with the file syntax (name = "value"); both are the
//   same XML. All operations are static; main thread only.
class nxBaseXML {
 public:
  // --- Text in memory (clip text, captured nodes)
  // The open line, the parameter lines, the ">" line, the animation blocks and the custom
  // block; with a null node only I<E> LF.
  static nxString GetElementOpen(const char* indent, const char* elementName, const nxBase* node);
  static nxString GetElementClose(const char* indent, const char* elementName);
  // The whole element; a null elementName means the node's class name.
  static nxString GetElement(const nxBase& node, bool withChildren, const char* indent,
                             const char* elementName);
  // The elements of the node's children, each with its children, filters applied.
  static nxString GetElementChildren(const nxBase& node, const char* indent);
  // Clip text: "<lumivale_clip>" LF, each node's element one tab in, in order (null nodes
  // skipped), "</lumivale_clip>" LF.
  static nxString GetClipText(const std::vector<const nxBase*>& nodes, bool withChildren);

  // --- The same written to an open stream (nothing for a null stream)
  static void WriteElementOpen(FILE* stream, const char* indent, const char* elementName,
                               const nxBase* node);
  static void WriteElementClose(FILE* stream, const char* indent, const char* elementName);
  static void WriteElement(FILE* stream, const nxBase& node, bool withChildren, const char* indent,
                           const char* elementName);
  static void WriteElementChildren(FILE* stream, const nxBase& node, const char* indent);

  // --- Files. Both are written under a temporary name beside the target and renamed over it
  // once every byte is on the disk: a failure (reported with nxError) keeps the old file.
  // The project root written as the element rootName with all its children; a null rootName
  // writes an empty file.
  static bool WriteProjectFile(const char* path, const nxBase& root, const char* rootName);
  // Opens a clip file and writes <rootName> LF; the caller writes node elements at indentation
  // one tab into the stream. Null (after the report) when the file cannot be made.
  static FILE* BeginWriteClipFile(const char* path, const char* rootName);
  // Writes </rootName> LF and puts the file in place; false (after the report) when it could
  // not be written, the old file then kept. A stream Begin did not open is left alone.
  static bool EndWriteClipFile(FILE* stream);

  // --- Reading (network_reader.h)
  static bool ReadFile(nxBase& target, const char* path, const char* rootName);
  static bool ReadBuffer(nxBase& target, const char* text, const char* rootName);
};
