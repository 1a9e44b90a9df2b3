// Reading node networks (project files, clip files, clip text) back into nodes: the reading
// operations of nxBaseXML (declared with the writer in network_writer.h) and their texts.
#pragma once

#include "nxlib/nodes/network_writer.h"

// nxBaseXML::ReadFile(target, path, rootName) and nxBaseXML::ReadBuffer(target, text, rootName)
// read one document into target: attributes of elements named rootName set target's parameters,
// every other element that is not "custom", "non_node", "param", "animationData", "curve" or
// "key" makes a child of that class name through the class pool (parameters from its
// attributes), animation blocks rebuild the curves, custom blocks go to the node's custom-data
// handlers, and at the end the node links are resolved. True only when the whole document
// parsed; on false the nodes read so far stay in the tree for the caller to deal with. Files
// are read in blocks of 8192 bytes, longer while a token (a start tag with a long value) is
// unfinished, so reading time grows with the file's length. Main thread only; a custom-data
// handler must not start another read.
//   ReadFile(project root, path, kNxProjectRootName)  opens a project
//   ReadFile(parent, path, kNxClipRootName)            inserts a clip file
//   ReadBuffer(parent, text, kNxClipRootName)          pastes clip text, replays undo

// Every message of the reader, in one place.
namespace nxNetworkReaderText {
inline constexpr char kAttemptingFile[] = "ReadXML: Attempting to read file: ";
inline constexpr char kAttemptingBuffer[] = "ReadXML: Attempting to read byte stream";
inline constexpr char kNoParser[] = "Couldn't allocate memory for parser\n";
inline constexpr char kCannotOpen[] = "ReadXML: Cannot open file: ";
inline constexpr char kReadError[] = "Read error\n";
inline constexpr char kFileParseError[] = "%s:\nParse error at line %d:\n%s\n";
inline constexpr char kBufferParseError[] = "Parse error in byte stream at line: %d:\n%s\n";
inline constexpr char kTooDeep[] = "ReadXML: Elements nested deeper than 255 levels at line ";
inline constexpr char kDone[] = "ReadXML: done";
inline constexpr char kNoNodePointer[] = "ReadXMLFile: StartElement: No node pointer!";
}  // namespace nxNetworkReaderText

// Deepest element level a document may reach (the root element is level 1).
inline constexpr int kNxNetworkMaxDepth = 255;
