// OBJReader: the two passes over an OBJ file, faces into triangles, materials into the scene,
// and the shader network of first creation.
#include "lvlib/builtinnodes/obj_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_file_choice.h"
#include "lvlib/mainwindow/dialogs.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

namespace text {
// Reads an OBJ file in two passes and, when a node is first created, builds a shader network from
// its materials. LoadOBJ's first pass counts elements and settles the material list; the second
// adds points, normals and triangles to the scene, with material numbers that are 1-based
// positions in that list. OnFirstCreate gets a file name, reads the materials alone, makes one
// shader and one part for each, links them and then starts the real load. Both routes fill the
// same materials_ member, so the list must keep its order between them.
constexpr const char* kFilterDescription = "Wavefront OBJ Files";
constexpr const char* kExtension = "obj";
constexpr const char* kAttempting = "OBJReader: Attempting to open file: ";
constexpr const char* kCannotOpen = "OBJReader: Unable to open file";
constexpr const char* kNoMtllib = "OBJReader: could not open mtllib for ";
constexpr const char* kPointsOut = "OBJ Reader: One or more vertex indices were out of bounds";
constexpr const char* kTexOut = "OBJ Reader: One or more texture vertex indices were out of bounds";
constexpr const char* kNormalsOut = "OBJ Reader: One or more normal indices were out of bounds";
constexpr const char* kXfrogQuestion =
    "Is this object from Xfrog?\n\nClick \"Yes\" to apply compatibility options.";
}  // namespace text

constexpr int kLineSize = 255;
// Further corners are dropped. Only faces of 3 or 4 corners are used, so a longer face cut to ten
// is still skipped and never mistaken for a short one.
constexpr int kMaxFaceFields = 10;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The blank after the keyword keeps "v" from matching "vt" or "vn". The keyword must start the
// line, so indented lines do not match. Reading line[n] stays inside the string, since the
// comparison has already matched n characters.
bool IsKeyword(const char* line, const char* keyword) {
  const size_t n = std::strlen(keyword);
  return std::strncmp(line, keyword, n) == 0 && IsBlank(line[n]);
}

// Runs of separators count as one and no empty fields come out: "1//2" split at "/" gives "1" and
// "2", the same two fields as "1/2". The face code has to tell these two forms apart in another
// way.
std::vector<std::string> Split(const std::string& s, const char* separators) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = s.find_first_not_of(separators, i);
    if (start == std::string::npos) break;
    const size_t end = s.find_first_of(separators, start);
    out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    i = end;
  }
  return out;
}

// One face corner: 1-based file indices after the negative ones are resolved. A written 0 is
// an index like any other (out of range); only a field the corner does not give means none.
struct Corner {
  long point = 0, tex = 0, normal = 0;
  bool hasTex = false, hasNormal = false;
};

// A resolved index (1-based, counts read so far) into a 0-based one; out of range gives 0 and
// raises the warning once.
long CheckIndex(long index, long count, bool& warned, const char* warning) {
  // With 3 points read, index 3 gives 2, while 0, 4 and a negative index that resolved below 1
  // give 0 and the warning. The caller must make sure that count is above 0, or entry 0 does not
  // exist either.
  const long zeroBased = index - 1;
  if (zeroBased < 0 || zeroBased >= count) {
    if (!warned) {
      nxWarning(warning);
      warned = true;
    }
    return 0;
  }
  return zeroBased;
}

}  // namespace

// Names already in the list stay unless an mtllib line replaces them. If reading fails in the
// second pass, the result is false but the geometry added so far remains in the scene.
bool LoadOBJ(nxScene& scene, const char* path, const nxMaterial& material, bool flip,
             bool inCentimetres, bool zUp, OBJMaterialList& materials, bool materialsOnly) {
  if (!path || !*path) return false;
  // The file name is an argument of the message, never a format.
  nxOutMsg(nxString(text::kAttempting) + path);
  nxBufferedLineReader reader(kObjMaxLineLength);
  if (!reader.OpenFile(path)) {
    if (reader.Failure().Length() > 0) nxError(reader.Failure());
    nxError(text::kCannotOpen);
    return false;
  }
  nxString folder, fileName;
  nxExtractFilePathAndName(path, folder, fileName);
  char line[kLineSize];
  char word[kLineSize];

  // Pass 1: counts, material names and libraries.
  long numPoints = 0, numTex = 0, numNormals = 0;
  OBJMaterialList used, groups;
  bool noMaterialStatements = true;
  while (reader.GetLine(line, kLineSize)) {
    // These counts only size the index tables later; the range checks use what has been read by
    // the time a face appears.
    if (IsKeyword(line, "v")) ++numPoints;
    if (IsKeyword(line, "vt")) ++numTex;
    if (IsKeyword(line, "vn")) ++numNormals;
    // The literal must match from the first character, so an indented usemtl is no statement,
    // while the mtllib test below skips leading space.
    if (std::sscanf(line, "usemtl %254s", word) == 1 ||
        std::sscanf(line, "usemap %254s", word) == 1) {
      used.FindOrAdd(word);
      noMaterialStatements = false;
    }
    if (std::sscanf(line, "g %254s", word) == 1 || std::sscanf(line, "o %254s", word) == 1)
      groups.FindOrAdd(word);
    const char* trimmed = line;
    while (*trimmed == ' ' || *trimmed == '\t' || *trimmed == '\n' || *trimmed == '\r' ||
           *trimmed == '\v' || *trimmed == '\f')
      ++trimmed;
    if (std::strncmp(trimmed, "mtllib", 6) == 0) {
      bool read = false;
      // Each ReadMTL call empties the list first, so with several mtllib lines the last one
      // decides what it holds, and a last library that cannot be read leaves nothing from the
      // earlier ones.
      for (const nxString& candidate : OBJCandidatePaths(folder, trimmed))
        if ((read = materials.ReadMTL(candidate))) break;
      if (!read) nxWarning(nxString(text::kNoMtllib) + fileName);
    }
  }
  if (reader.Failed()) {
    nxError(reader.Failure());
    return false;
  }
  // Names missing from the library go behind its records, so those keep their numbers: a library
  // of Wood and Plain with the used names Plain and Extra gives Wood 1, Plain 2, Extra 3. Group
  // names serve as materials only in a file without any usemtl or usemap.
  materials.AppendMissing(noMaterialStatements ? groups : used);
  // The scene has not been touched up to here.
  if (materialsOnly) return true;

  // Pass 2: the geometry.
  std::vector<uint32_t> pointMap, texMap, normalMap;
  // The tables turn a 0-based position in the file into the index that the scene returned for that
  // element.
  pointMap.reserve(static_cast<size_t>(std::max(1L, numPoints)));
  texMap.reserve(static_cast<size_t>(std::max(1L, numTex)));
  normalMap.reserve(static_cast<size_t>(std::max(1L, numNormals)));
  scene.SetAllowsTriSubdivision(false);
  reader.Rewind();
  // It is a 1-based number; 0 means that no statement has chosen a material yet.
  long currentMaterial = 0;
  bool warnedPoints = false, warnedTex = false, warnedNormals = false;
  const double scale = inCentimetres ? 0.1 : 1.0;
  while (reader.GetLine(line, kLineSize)) {
    if (IsKeyword(line, "v")) {
      double x = 0, y = 0, z = 0;
      std::sscanf(line, "v %lf %lf %lf", &x, &y, &z);
      x *= scale, y *= scale, z *= scale;
      // Either y and z change places or z changes sign. "v 1 2 3" becomes 1, 2, -3 by default, and
      // 0.1, 0.3, 0.2 with both options on.
      const nxPoint p =
          zUp ? nxPoint{static_cast<float>(x), static_cast<float>(z), static_cast<float>(y)}
              : nxPoint{static_cast<float>(x), static_cast<float>(y), static_cast<float>(-z)};
      pointMap.push_back(scene.AddPoint(p));
      continue;
    }
    if (IsKeyword(line, "vt")) {
      double u = 0, v = 0;
      std::sscanf(line, "vt %lf %lf", &u, &v);
      texMap.push_back(scene.AddTexVert({static_cast<float>(u), static_cast<float>(v), 0.0f}));
      continue;
    }
    if (IsKeyword(line, "vn")) {
      double x = 0, y = 0, z = 0;
      std::sscanf(line, "vn %lf %lf %lf", &x, &y, &z);
      // Normals take the same axis change as points, so they still fit the surface, but not the
      // scale, which would alter their length.
      const nxNormal n =
          zUp ? nxNormal{static_cast<float>(x), static_cast<float>(z), static_cast<float>(y)}
              : nxNormal{static_cast<float>(x), static_cast<float>(y), static_cast<float>(-z)};
      normalMap.push_back(scene.AddNormal(n));
      continue;
    }
    if (noMaterialStatements &&
        (std::sscanf(line, "g %254s", word) == 1 || std::sscanf(line, "o %254s", word) == 1)) {
      // The first pass has normally listed the name already; adding it here keeps IndexOf from
      // returning -1, which would make the number 0.
      if (materials.IndexOf(word) < 0) materials.Add(word);
      currentMaterial = materials.IndexOf(word) + 1;
    }
    if (std::sscanf(line, "usemtl %254s", word) == 1 ||
        std::sscanf(line, "usemap %254s", word) == 1) {
      if (materials.IndexOf(word) < 0) materials.Add(word);
      currentMaterial = materials.IndexOf(word) + 1;
    }
    if (!IsKeyword(line, "f")) continue;
    const std::vector<std::string> tokens = Split(line, " \t\n");
    std::vector<Corner> corners;
    // Counts are taken at this line, so negative indices count back from the latest element, and
    // an index to an element further down the file is out of range.
    const long points = static_cast<long>(pointMap.size());
    const long texs = static_cast<long>(texMap.size());
    const long normals = static_cast<long>(normalMap.size());
    for (size_t t = 1; t < tokens.size() && corners.size() < kMaxFaceFields; ++t) {
      const std::vector<std::string> sub = Split(tokens[t], "/");
      long values[3] = {0, 0, 0};
      // A field that is not a number reads as 0, which the range check then treats as out of
      // range.
      for (size_t s = 0; s < sub.size() && s < 3; ++s) values[s] = std::atol(sub[s].c_str());
      // With 4 points read, -1 gives 4 and -3 gives 2. With only 2 read, -3 gives 0, which is out
      // of range.
      auto resolve = [](long i, long n) { return i < 0 ? i + n + 1 : i; };
      Corner c;
      c.point = resolve(values[0], points);
      if (sub.size() >= 3) {
        c.tex = resolve(values[1], texs);
        c.normal = resolve(values[2], normals);
        c.hasTex = c.hasNormal = true;
      } else if (sub.size() == 2) {
        // Two fields may come from "p/t" or "p//n", and the counts so far decide. With 2 normals
        // and no texture vertices "1//2" takes normal 2; with 2 texture vertices and 1 normal
        // "1/2" takes texture vertex 2; equal counts take the normal.
        if (texs <= normals) {
          c.normal = resolve(values[1], normals);
          c.hasNormal = true;
        } else {
          c.tex = resolve(values[1], texs);
          c.hasTex = true;
        }
      }
      corners.push_back(c);
    }
    // Faces with any other number of corners are left out, not triangulated.
    if (corners.size() != 3 && corners.size() != 4) continue;
    // A face before any point has nothing to stand on.
    if (points == 0) continue;
    struct SceneCorner {
      uint32_t point, tex, normal;
    };
    std::vector<SceneCorner> sc;
    for (const Corner& c : corners) {
      // An index of 0 in tex or normal means that the corner has none.
      SceneCorner s{0, 0, 0};
      s.point = pointMap[static_cast<size_t>(
          CheckIndex(c.point, points, warnedPoints, text::kPointsOut))];
      // Corners without a field of a kind get none of it.
      if (texs > 0 && c.hasTex)
        s.tex = texMap[static_cast<size_t>(CheckIndex(c.tex, texs, warnedTex, text::kTexOut))];
      if (normals > 0 && c.hasNormal)
        s.normal = normalMap[static_cast<size_t>(
            CheckIndex(c.normal, normals, warnedNormals, text::kNormalsOut))];
      sc.push_back(s);
    }
    // Faces before the first statement use material 1, which exists in any case: an empty list
    // gets the given material after the loop.
    const uint32_t m = static_cast<uint32_t>(currentMaterial == 0 ? 1 : currentMaterial);
    auto addTri = [&](int a, int b, int c) {
      nxTri tri{{sc[a].point, sc[b].point, sc[c].point},
                {sc[a].tex, sc[b].tex, sc[c].tex},
                {sc[a].normal, sc[b].normal, sc[c].normal},
                m,
                -1,
                nullptr};
      scene.AddTri(tri);
    };
    if (sc.size() == 3) {
      // Flipping reverses the corner order and with it the side the triangle faces.
      flip ? addTri(2, 1, 0) : addTri(0, 1, 2);
    } else if (flip) {
      // The two branches cut a quad along different diagonals: flipped between corners 0 and 2,
      // otherwise between corners 1 and 3. Both triangles of a branch run the same way round.
      addTri(3, 2, 0);
      addTri(0, 2, 1);
    } else {
      addTri(0, 1, 3);
      addTri(3, 1, 2);
    }
  }
  if (reader.Failed()) {
    nxError(reader.Failure());
    return false;
  }

  if (materials.Empty()) {
    scene.AddMaterial(material);
  } else {
    for (size_t i = 0; i < materials.Size(); ++i) {
      // Only id and name differ between the copies. The MTL colours and maps do not enter the
      // scene here; they reach the shaders through OnFirstCreate.
      nxMaterial copy = material;
      copy.id = static_cast<uint32_t>(i + 1);
      copy.name = materials[i].name;
      scene.AddMaterial(copy);
    }
  }
  return true;
}

OBJReader::OBJReader() : apObjectReader(true) {
  GuiTab("OBJ Options", "obj_options");
  // OnFirstCreate sets both options by these parameter names, so the strings must match there.
  Param(sourceInCm_, "source_in_cm", 0);
  Gui(kNxGuiIndent);
  Gui(kNxGuiIndent);
  Gui(kNxGuiIndent);
  Gui(kNxGuiSameRow);
  Param(sourceZUp_, "source_Z_up", 0);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);
}

OBJReader::~OBJReader() = default;

bool OBJReader::OnUserCreate() {
  nxBase::OnUserCreate();
  return true;
}

bool OBJReader::LoadFile(nxScene& scene, const char* path, const nxMaterial& material,
                         unsigned char flipNormals) {
  return LoadOBJ(scene, path, material, flipNormals != 0, sourceInCm_ != 0, sourceZUp_ != 0,
                 materials_, false);
}

bool OBJReader::ReadMaterialsOnly() {
  // The scene is only there to satisfy the signature: with materialsOnly set, LoadOBJ returns
  // before it uses the scene, the material, the flip or the axis options.
  nxScene scene;
  scene.Init();
  nxMaterial material;
  material.doubleSided = false;
  material.useSmoothNormals = true;
  return LoadOBJ(scene, FileFullPath().Str(), material, false, sourceInCm_ != 0, sourceZUp_ != 0,
                 materials_, true);
}

std::vector<apFileFilterItem> OBJReader::FileFilters() {
  return apObjectFileFilters(text::kFilterDescription, text::kExtension);
}

bool OBJReader::OnFirstCreate() {
  apObjectReader::OnFirstCreate();
  std::vector<apFileFilterItem> filters = FileFilters();
  nxString name;
  GetParam("filename", name, nullptr);
  name = apObjectFileOrAsk(name, filters);
  // Without a file the node still counts as created; it just stays empty, with its name unchanged.
  if (name.Length() == 0) return true;
  // Answer 0 is the Yes button.
  const bool xfrog = apYesNo(nullptr, text::kXfrogQuestion) == 0;
  if (xfrog) {
    const unsigned char on = 1;
    SetParam("source_in_cm", on, this, true);
    SetParam("source_Z_up", on, this, true);
  }
  SetParam("filename", name, this);
  nxString folder, fileName;
  nxExtractFilePathAndName(FileFullPath(), folder, fileName);
  SetName(fileName);
  // The node keeps its new name and file name, but gets no network and no load.
  if (!ReadMaterialsOnly()) return true;
  nxBase* parts = CreateChild("parts_shader");
  if (parts) {
    // Children are added in pairs, shader then part, in the order of the material list.
    for (size_t i = 0; i < materials_.Size(); ++i) {
      const OBJMaterial& m = materials_[i];
      nxBase* shader = parts->CreateChild("default_shader");
      nxString shaderName;
      if (shader) {
        shader->SetName(m.name + " shader");
        // The link below goes by name, so it uses the name the shader really has after SetName.
        shaderName = shader->Name();
        shader->SetParam("diffuse_colour", nxManRgb(m.diffuse[0], m.diffuse[1], m.diffuse[2], 100),
                         this, false);
        shader->SetParam("reflectivity", nxManRgb(m.specular[0], m.specular[1], m.specular[2], 100),
                         this, false);
        if (m.indexOfRefraction > 0.0f) {
          // Values below 1 are inverted: 0.5 becomes 2.0. A value of 0 or less leaves the shader's
          // own setting alone.
          const double ior = m.indexOfRefraction < 1.0f ? 1.0 / m.indexOfRefraction
                                                        : static_cast<double>(m.indexOfRefraction);
          shader->SetParam("index_of_refraction", ior, this, false);
        }
        if (m.colourMap.IsSet()) shader->SetParam("colour_image", m.colourMap.FullPath(), this);
        if (m.opacityMap.IsSet()) {
          shader->SetParam("opacity_image", m.opacityMap.FullPath(), this);
          // When one image gives both colour and opacity, the opacity is read from its alpha
          // channel.
          if (m.opacityMap.file == m.colourMap.file)
            shader->SetParam("use_alpha_channel", static_cast<unsigned char>(1), this, false);
        }
        if (m.bumpMap.IsSet()) shader->SetParam("displacement_image", m.bumpMap.FullPath(), this);
        // Both maps go to the same parameter, so a displacement map must be set after the bump map
        // to win over it.
        if (m.displacementMap.IsSet())
          shader->SetParam("displacement_image", m.displacementMap.FullPath(), this);
        const bool leafy = m.name.BeginsWith("Needle", true) || m.name.BeginsWith("needle", true) ||
                           m.name.BeginsWith("Leaf", true) || m.name.BeginsWith("leaf", true);
        if (xfrog && leafy) {
          shader->SetParam("translucency", nxManRgb(0.5f, 0.5f, 0.5f, 100), this, false);
          shader->SetParam("specular_roughness", 0.3, this, false);
          // Leaves without an opacity map of their own are cut out by the alpha channel of their
          // colour image; an explicit opacity map stays as it is.
          if (!m.opacityMap.IsSet()) {
            shader->SetParam("opacity_image", m.colourMap.FullPath(), this);
            shader->SetParam("use_alpha_channel", static_cast<unsigned char>(1), this, false);
          }
        }
      }
      nxBase* part = parts->CreateChild("object_part");
      if (part) {
        part->SetName(m.name);
        part->SetParam("part", m.name, this);
        // A missing shader class leaves the part's link empty.
        if (shader) part->SetParam("shader", shaderName, this);
      }
    }
    SetParam("surface_shader", parts->Name(), this);
  }
  // The load comes last, when options, file name and surface shader are all in place.
  LoadNow();
  return true;
}
