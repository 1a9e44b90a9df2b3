// OBJ materials: the list operations, MTL reading and the candidate-path search.
#include "lvlib/builtinnodes/obj_material.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/report.h"

namespace {

// Keeps an ordered list of named materials, fills it from an MTL file and finds the texture files
// its lines name. ReadMTL walks the file line by line: a newmtl or newmap line appends a record
// and makes it current, and the property lines after it change that record. A map line goes
// through OBJFindTextureFile, which tries the paths from OBJCandidatePaths until one opens. The
// line and word buffers share this size, and the %254s limits in the scans must stay one below it
// to leave room for the terminator.
constexpr int kLineSize = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Texture candidates: only a regular file counts, and a named pipe is never waited on.
bool Opens(const nxString& path) {
  const int fd = nxOpenRegularFile(path.Str());
  if (fd < 0) return false;
  close(fd);
  return true;
}

const char* SkipSpace(const char* s) {
  while (*s && IsSpace(*s)) ++s;
  return s;
}

}  // namespace

OBJMaterial* OBJMaterialList::Find(const nxString& name) {
  for (OBJMaterial& m : materials_)
    if (m.name == name) return &m;
  return nullptr;
}

int OBJMaterialList::IndexOf(const nxString& name) const {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i].name == name) return static_cast<int>(i);
  return -1;
}

OBJMaterial& OBJMaterialList::Add(const nxString& name) {
  // The returned reference points into the vector, so a later append that makes it grow leaves the
  // reference dangling. ReadMTL keeps an index for this reason.
  materials_.emplace_back();
  materials_.back().name = name;
  return materials_.back();
}

OBJMaterial& OBJMaterialList::FindOrAdd(const nxString& name) {
  if (OBJMaterial* m = Find(name)) return *m;
  return Add(name);
}

void OBJMaterialList::AppendMissing(const OBJMaterialList& other) {
  // The check runs against the growing list, so a name that occurs twice in other is copied once.
  for (const OBJMaterial& m : other.materials_)
    if (IndexOf(m.name) < 0) materials_.push_back(m);
}

std::vector<nxString> OBJCandidatePaths(const nxString& folder, const char* line) {
  std::vector<nxString> out;
  const std::string text(line);
  size_t i = 0;
  while (i < text.size() && !IsBlank(text[i])) ++i;  // the keyword
  while (i < text.size() && IsBlank(text[i])) ++i;
  // A keyword with nothing after it names no path, and the list stays empty.
  if (i >= text.size()) return out;
  const std::string rest = text.substr(i);
  size_t wordEnd = 0;
  while (wordEnd < rest.size() && !IsBlank(rest[wordEnd])) ++wordEnd;
  const std::string word = rest.substr(0, wordEnd);
  const std::string f(folder.Str());
  // The whole rest of the line comes before its first word, so a name with spaces such as "old
  // bark.png" is tried complete before "old". Each form is tried as written and then trimmed,
  // which drops a trailing carriage return.
  out.emplace_back(f + rest);
  out.emplace_back(f + Trimmed(rest));
  out.emplace_back(rest);
  out.emplace_back(Trimmed(rest));
  out.emplace_back(f + word);
  out.emplace_back(f + Trimmed(word));
  out.emplace_back(word);
  // An absolute path from another machine still finds a file beside the library: "map_Kd
  // C:\textures\wood.png" ends with folder + "wood.png". A slash as the last character adds no
  // candidate.
  const size_t slash = text.find_last_of("/\\");
  if (slash != std::string::npos && slash + 1 < text.size()) {
    const std::string base = text.substr(slash + 1);
    out.emplace_back(f + base);
    out.emplace_back(f + Trimmed(base));
  }
  return out;
}

bool OBJFindTextureFile(const nxString& folder, const nxString& mtlFileName, const char* line,
                        nxString& fileName, nxString& fileFolder) {
  // Both results are cleared first, so a failed search leaves the map unset even if an earlier
  // line had set it.
  fileName = nxString();
  fileFolder = nxString();
  for (const nxString& candidate : OBJCandidatePaths(folder, line)) {
    if (candidate.Length() == 0 || !Opens(candidate)) continue;
    nxExtractFilePathAndName(candidate, fileFolder, fileName);
    return true;
  }
  nxWarning(nxString("OBJReader: could not find a texture file for ") + mtlFileName);
  return false;
}

bool OBJMaterialList::ReadMTL(const nxString& path) {
  // The old records go before anything is opened, so a failed read also leaves the list empty.
  materials_.clear();
  if (path.Length() == 0) return false;
  nxBufferedLineReader reader(kObjMaxLineLength);
  if (!reader.OpenFile(path.Str())) {
    if (reader.Failure().Length() > 0) nxError(reader.Failure());
    return false;
  }
  nxString folder, fileName;
  nxExtractFilePathAndName(path, folder, fileName);
  char buffer[kLineSize];
  char word[kLineSize], word2[kLineSize];
  // It is -1 until the first material starts; property lines before that are ignored.
  int current = -1;  // index of the current material
  while (reader.GetLine(buffer, kLineSize)) {
    const char* line = SkipSpace(buffer);
    if (std::sscanf(line, "newmtl %254s", word) == 1) {
      Add(word);
      current = static_cast<int>(materials_.size()) - 1;
    } else if (current >= 0) {
      OBJMaterial& m = materials_[static_cast<size_t>(current)];
      float a, b, c;
      auto starts = [line](const char* keyword) {
        return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
      };
      OBJMaterial::Map* map = nullptr;
      if (std::sscanf(line, "Kd %f %f %f", &a, &b, &c) == 3) {
        m.diffuse[0] = a, m.diffuse[1] = b, m.diffuse[2] = c;
      } else if (std::sscanf(line, "Ks %f %f %f", &a, &b, &c) == 3) {
        m.specular[0] = a, m.specular[1] = b, m.specular[2] = c;
      } else if (std::sscanf(line, "Ni %f", &a) == 1) {
        m.indexOfRefraction = a;
      } else if (starts("map_Kd")) {
        map = &m.colourMap;
      } else if (starts("map_disp") || starts("map_Disp")) {
        // This must be tested before "map_d", which is a prefix of "map_disp" and would send
        // displacement maps to the opacity map.
        map = &m.displacementMap;
      } else if (starts("map_d")) {
        map = &m.opacityMap;
      } else if (starts("map_bump") || starts("map_Bump") || starts("bump")) {
        map = &m.bumpMap;
      } else if (starts("disp")) {
        map = &m.displacementMap;
      }
      if (map) OBJFindTextureFile(folder, fileName, line, map->file, map->folder);
    }
    // This test stands outside the chain above, so newmap works with or without a current
    // material.
    if (std::sscanf(line, "newmap %254s %254s", word, word2) == 2) {
      OBJMaterial& m = Add(word);
      current = static_cast<int>(materials_.size()) - 1;
      m.colourMap.file = word2;
      m.colourMap.folder = nxString();
      // The file name is kept even when the file is absent; only the folder then stays empty.
      if (Opens(folder + word2)) m.colourMap.folder = folder;
    }
  }
  if (reader.Failed()) {
    nxError(reader.Failure());
    // A read that breaks off midway gives no partial list.
    materials_.clear();
    return false;
  }
  return !materials_.empty();
}
