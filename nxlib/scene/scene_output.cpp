// nxScene's text dump and object-file writing through a writer class chosen by extension.
#include <ostream>
#include <sstream>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/object_writer.h"
#include "nxlib/scene/scene.h"

namespace {
inline constexpr char kFallbackWriterClass[] = "object_writer_lvo";
inline constexpr char kNoWriterClass[] =
    "WriteObjectFile: There was a problem creating the object writer class! Please report this "
    "error to Brightfold Software.";
inline constexpr char kWriteFailed[] =
    "WriteObjectFile: There was a problem writing the object file: ";
inline constexpr char kSavedAsLvo1[] =
    "WriteObjectFile: The object was saved as a LVO file because the extension ";
inline constexpr char kSavedAsLvo2[] = " is not recognised.";

// Each line is formatted in a fresh string stream and written as raw characters, so flags, width
// or precision set on the output stream do not alter the numbers. Coordinates get the default six
// significant digits.
void WriteLine(std::ostream& file, const std::ostringstream& line) {
  const std::string text = line.str();
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Only plain extensions name a writer class: an outside file name must not reach any other
// class of the pool.
bool IsPlainExtension(const nxString& extension) {
  if (extension.Length() == 0) return false;
  for (size_t i = 0; i < extension.Length(); ++i) {
    const char c = extension.Str()[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The class as an object writer, or null (and the node destroyed) when it is not one.
nxObjectWriter* CreateWriter(const nxString& className) {
  nxBase* node = nxCreateObject(className, nullptr, 0);
  if (!node) return nullptr;
  auto* writer = node->IsTrue(nxObjectWriter::kTag) ? dynamic_cast<nxObjectWriter*>(node) : nullptr;
  if (!writer) nxDestroyObject(node);
  return writer;
}
}  // namespace

void nxScene::Dump(std::ostream& file) const {
  {
    std::ostringstream line;
    line << "Scene\n";
    WriteLine(file, line);
  }
  {
    std::ostringstream line;
    line << "numPoints"
         << " = " << NumPts() << " "
         << "\n";
    WriteLine(file, line);
  }
  // Numbering starts at 1 to match the 1-based point indices that the triangle lines print, hence
  // the i - 1 on access.
  for (uint32_t i = 1; i <= NumPts(); ++i) {
    const nxPoint& p = points_[i - 1];
    // z before y.
    std::ostringstream line;
    line << i << " " << static_cast<double>(p.x) << " " << static_cast<double>(p.z) << " "
         << static_cast<double>(p.y) << "\n";
    WriteLine(file, line);
  }
  {
    std::ostringstream line;
    line << "numTris"
         << " = " << NumTris() << " "
         << "\n";
    WriteLine(file, line);
  }
  for (uint32_t i = 1; i <= NumTris(); ++i) {
    const nxTri& t = tris_[i - 1];
    std::ostringstream line;
    line << i << " " << t.points[0] << " " << t.points[1] << " " << t.points[2] << "\n";
    WriteLine(file, line);
  }
}

// Returns 1 when a writer wrote the file, even if it was the fallback, and 0 otherwise. A null
// file name is treated as an empty one.
int nxScene::WriteObjectFile(nxSceneMaker* maker, const char* fileName, int* frame) {
  nxString name(fileName ? fileName : "");
  // The frame number goes in before the extension is taken, because it can change the extension:
  // "obj%03d.%d" with frame 12 becomes "obj012.12", with extension "12".
  if (frame) name = name.WithFrameNumber(*frame);
  const nxString extension = name.Extension(true, false);

  nxObjectWriter* writer = nullptr;
  if (IsPlainExtension(extension))
    writer = CreateWriter(nxString(nxObjectWriter::kClassPrefix) + extension);
  bool fallback = false;
  // Reached for a refused extension, an unregistered class and a class that is no writer alike.
  // The file name keeps its extension even though the fallback writes its own format.
  if (!writer) {
    writer = CreateWriter(kFallbackWriterClass);
    fallback = true;
    if (!writer) {
      nxError(kNoWriterClass);
      return 0;
    }
  }

  const bool ok = writer->WriteFile(*this, maker, name);
  if (!ok) {
    nxError(nxString(kWriteFailed) + name);
  } else if (fallback) {
    // Warns only after a successful write, since the text says that the object was saved.
    nxWarning(nxString(kSavedAsLvo1) + "\"." + extension + "\"" + kSavedAsLvo2);
  }
  // Runs after success and failure alike, so the writer is released on both paths.
  nxDestroyObject(writer);
  return ok ? 1 : 0;
}
