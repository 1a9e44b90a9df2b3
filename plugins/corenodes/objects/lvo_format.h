// The object file format's fixed bytes, chunk ids, field codes and messages, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lvo {

inline constexpr char kMagic[] = "LUMIVALEGEOMETRY";  // 16 bytes in the file, no terminator
inline constexpr size_t kMagicSize = 16;
inline constexpr char kDataMarker[] = "DATA";
inline constexpr uint32_t kFirstChunkOffset = 28;  // what the writer stores
inline constexpr uint32_t kOffsetWithoutEncoding = 24;
inline constexpr uint8_t kEncodingWritten = 'A';
inline constexpr uint8_t kEncodingAlso = 'C';  // read exactly like 'A'
inline constexpr uint8_t kPadByte = 0x0A;

inline constexpr char kShad[] = "SHAD";
inline constexpr char kNode[] = "NODE";
inline constexpr char kGgrp[] = "GGRP";
inline constexpr char kMats[] = "MATS";
inline constexpr char kPnts[] = "PNTS";
inline constexpr char kTuvs[] = "TUVS";
inline constexpr char kTxvs[] = "TXVS";
inline constexpr char kNrms[] = "NRMS";
inline constexpr char kTris[] = "TRIS";
inline constexpr char kComp[] = "COMP";

// "TRIS": the count, then 16 descriptor entries of a code byte and a size byte.
inline constexpr int kDescriptorEntries = 16;
inline constexpr size_t kDescriptorSize = 2 * kDescriptorEntries;
inline constexpr char kFieldPoints = 'P';
inline constexpr char kFieldTexVerts = 'U';
inline constexpr char kFieldNormals = 'N';
inline constexpr char kFieldMaterial = 'M';
inline constexpr uint8_t kIndexFieldSize = 12;
inline constexpr uint8_t kMaterialFieldSize = 4;

// "COMP" kinds.
inline constexpr uint32_t kCompPlain = 0;
inline constexpr uint32_t kCompZlib = 1;
// Nothing inflates a chunk to more than this, and zlib's deflate never compresses more than
// about 1032 to 1: a larger claim is a crafted file, not an allocation to make.
inline constexpr uint64_t kMaxInflatedSize = uint64_t{1} << 30;
inline constexpr uint64_t kMaxInflateRatio = 1032;

// Material names keep at most this many characters.
inline constexpr size_t kMaxMaterialName = 1022;
// Groups nested deeper than this are skipped.
inline constexpr int kMaxGroupDepth = 64;

inline constexpr char kClipOpen[] = "\n<lumivale_clip>\n";
inline constexpr char kClipClose[] = "</lumivale_clip>\n\n";

// Messages.
inline constexpr char kWriterCannotOpen[] = "ObjectWriterLVO: Unable to open output file";
inline constexpr char kWriterCannotWrite[] = "ObjectWriterLVO: Unable to write output file ";
inline constexpr char kAttempting[] = "LVOReader: Attempting to open file: ";
inline constexpr char kCannotOpen[] = "LVOReader: Unable to open file";
inline constexpr char kNotLvo[] =
    "LVOReader: The geometry file is not a valid Lumivale Object (LVO) file";
inline constexpr char kNoDataMarker[] = "LVOReader: Could not find DATA marker in object file ";
inline constexpr char kBadEncoding[] =
    "LVOReader: The file uses an encoding that cannot be read by this version of Lumivale.";
inline constexpr char kReadError[] = "An error occurred while reading the object file.";

// Bytes of padding after a payload of length bytes.
inline constexpr uint64_t PadOf(uint64_t length) { return (4 - length % 4) % 4; }

}  // namespace lvo
