// The messages of the OBJ and LWO2 writers and the micro-polygon exporters; each path follows
// its text as an argument, never as a format.
#pragma once

namespace meshexport {

// Holds the message texts as character arrays, each starting with the name of the writer that
// reports it, apart from the fragments that continue a sentence. As inline constants they can be
// included from several source files without duplicate definitions.
inline constexpr char kObjNoGroups[] =
    "ObjectWriterOBJ: There are no geometry groups in the object to be saved.";
// Texts that end in a colon and a space expect the path straight after them.
inline constexpr char kObjCannotOpen[] = "ObjectWriterOBJ: Unable to open file: ";
inline constexpr char kObjCannotWrite[] = "ObjectWriterOBJ: Unable to write file: ";

inline constexpr char kLwoNoGroups[] =
    "ObjectWriterLWO: There are no geometry groups in the object to be saved.";
inline constexpr char kLwoCannotOpen[] = "ObjectWriterLWO: Unable to open file: ";
inline constexpr char kLwoCannotWrite[] = "ObjectWriterLWO: Unable to write file: ";
inline constexpr char kLwoTooMany[] =
    "ObjectWriterLWO: Too many points or polygons for an LWO2 file: ";

inline constexpr char kMicroLwoCannotOpen[] = "WriteLWO2: Unable to open file: ";
// Also reported when memory for the file runs out, before anything is opened.
inline constexpr char kMicroLwoCannotWrite[] = "WriteLWO2: Unable to write file: ";
// The exporter's tests compare these three messages word for word, so a change here needs one
// there.
inline constexpr char kMicroLwoTooMany[] =
    "WriteLWO2: Too many points or polygons for an LWO2 file: ";

inline constexpr char kMicroNoScene[] =
    "MicroExporter: Error allocating scene!  The file will NOT be exported.";
inline constexpr char kMicroProcessing[] = "MicroExporter: Processing mesh...";
inline constexpr char kMicroOutputHas[] = "MicroExporter: Output mesh has ";
// This and the next three fragments begin with a space, so a number can stand directly before
// each.
inline constexpr char kMicroTriangles[] = " triangles, ";
inline constexpr char kMicroPoints[] = " points, ";
inline constexpr char kMicroNormals[] = " normals, ";
inline constexpr char kMicroUVs[] = " UVs or UVWs";
inline constexpr char kMicroAttempting[] = "MicroExporter: Attempting to write file: ";
inline constexpr char kMicroDone[] = "MicroExporter: done";
inline constexpr char kMicroCannotWrite[] = "MicroExporter: Unable to write object file";

}  // namespace meshexport
