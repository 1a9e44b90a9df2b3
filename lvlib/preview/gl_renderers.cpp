// The preview renderers' drawing: box outlines, compiled mesh lines and skeletons, and the
// preview lighting switches.
#include "lvlib/preview/gl_renderers.h"

#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/scene.h"
#include "orvane/graphics/opengl_calls.h"

using Orvane::OVGetOpenGLCalls;

// The loop closes from its last corner back to o and so covers eight edges: the four along ey, two
// along ex and two along ez. The four pairs in lines add the remaining two along ex and two along
// ez, so no edge is drawn twice. The edge vectors need not follow the axes.
apGLBoxOutline apGLBoxOutline::Spanned(const nxVector& o, const nxVector& ex, const nxVector& ey,
                                       const nxVector& ez) {
  return apGLBoxOutline{
      {o, o + ey, o + ex + ey, o + ex, o + ex + ez, o + ex + ey + ez, o + ey + ez, o + ez},
      {o, o + ex, o + ez, o + ex + ez, o + ey, o + ey + ez, o + ex + ey, o + ex + ey + ez}};
}

apGLBoxOutline apGLBoxOutline::Of(const nxBoundingBox& box) {
  const nxVector d = box.max - box.min;
  return Spanned(box.min, nxVector(d.x, 0, 0), nxVector(0, d.y, 0), nxVector(0, 0, d.z));
}

void apGLBoxOutline::Issue() const {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.begin(Orvane::kOVGLLineLoop);
  // The line loop joins the last corner to the first by itself, so o is not repeated.
  for (const nxVector& v : loop) gl.vertex3d(v.x, v.y, -v.z);
  gl.end();
  gl.begin(Orvane::kOVGLLines);
  for (const nxVector& v : lines) gl.vertex3d(v.x, v.y, -v.z);
  gl.end();
}

void apGLColumnOrder(const nxTransform<double>& t, double out[16]) {
  // Row r, column c goes to out[c * 4 + r]. The translation, column 3, therefore lands in out[12]
  // to out[14]: a move by (7, 8, 9) ends the array with 7 8 9 1.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = t.m.m[r][c];
}

void apGLPushSceneTransform(const nxTransform<double>& t) {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  double columns[16];
  apGLColumnOrder(t, columns);
  // The push comes before any scaling, so that the caller's single pop undoes all three matrix
  // calls.
  gl.pushMatrix();
  // GL applies the last matrix issued to a vertex first: z is flipped back, T is applied, then z
  // is flipped again. A T that moves z by 9 thus moves a mirrored point by -9.
  gl.scaled(1, 1, -1);
  gl.multMatrixd(columns);
  gl.scaled(1, 1, -1);
}

int apGLBoundingBoxRendererImpImmediate::Draw(const nxView&) {
  const std::shared_ptr<nxScene> scene = scene_.lock();
  // The renderer does not own the scene. Once the last owner lets go, nothing is issued and the
  // count is 0.
  if (!scene) return 0;
  apGLBoxOutline::Of(scene->BoundingBoxR()).Issue();
  return 12;
}

void apGLBoundingBoxRendererVBO::PrepareForDrawing() {
  OVGetOpenGLCalls().enableClientState(Orvane::kOVGLVertexArray);
}

void apGLBoundingBoxRendererVBO::FinishedDrawing() {
  OVGetOpenGLCalls().disableClientState(Orvane::kOVGLVertexArray);
}

namespace {

// Pushes the matrix, with the scene's own transform when asked, and adds up draw(child) over
// the geometry groups' child scenes, 1-based, before the caller draws the scene's own part.
template <class DrawChild>
uint64_t BeginSceneAndChildren(const nxScene& scene, bool transform, DrawChild draw) {
  // The top scene is compiled without its own transform, since Replay applies the current one.
  // Moving that scene then needs no new list, whereas the children's transforms are fixed inside
  // it.
  if (transform)
    apGLPushSceneTransform(scene.GetTransform());
  else
    OVGetOpenGLCalls().pushMatrix();
  uint64_t result = 0;
  for (uint32_t i = 1; i <= scene.NumGroups(); ++i)
    result += draw(scene.GetPGroup(static_cast<int32_t>(i))->scene);
  return result;
}

// Draws every step-th triangle of the hierarchy, children first; carry continues the stride
// from one scene into the next. Returns 3 per triangle.
uint64_t DrawSceneLines(const std::shared_ptr<nxScene>& scene, bool transform, uint64_t& carry,
                        unsigned char shaded, uint64_t step) {
  // Returning before the push keeps pushes and pops balanced for a missing scene.
  if (!scene) return 0;
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  // Children are drawn before this scene's own flip below. Their pushed transforms already include
  // both flips, and drawing them under a further one would mirror them twice.
  uint64_t result = BeginSceneAndChildren(*scene, transform, [&](const auto& child) {
    return DrawSceneLines(child, true, carry, shaded, step);
  });
  gl.scaled(1, 1, -1);
  const uint64_t n = scene->NumTris();
  // Triangles are numbered from 1, and carry is how many to pass over first: with carry 2 this
  // scene starts at triangle 3.
  uint64_t c = carry + 1;
  if (!shaded) gl.polygonMode(Orvane::kOVGLFrontAndBack, Orvane::kOVGLLine);
  gl.begin(Orvane::kOVGLTriangles);
  for (; c <= n; c += step) {
    const nxTri* tri = scene->GetPTri(static_cast<uint32_t>(c));
    nxFVector p[3];
    nxVector normals[3];
    scene->GetPointVecs(tri->points, p, 3, false);
    scene->GetNormals(tri->normals, normals, 3, false);
    for (int k = 0; k < 3; ++k) {
      gl.normal3f(static_cast<float>(normals[k].x), static_cast<float>(normals[k].y),
                  static_cast<float>(normals[k].z));
      gl.vertex3f(p[k].x, p[k].y, p[k].z);
    }
    result += 3;
  }
  gl.end();
  if (!shaded) gl.polygonMode(Orvane::kOVGLFrontAndBack, Orvane::kOVGLFill);
  // c - n - 1 in unsigned arithmetic: c passed n by less than one step.
  carry = c - n - 1;
  gl.popMatrix();
  return result;
}

uint64_t DrawSkeleton(const std::shared_ptr<nxScene>& scene, bool transform) {
  if (!scene) return 0;
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  nxSkeleton::Skeleton skeleton;
  // A scene without a skeleton keeps the empty one, so its children are still drawn and it adds no
  // bones.
  if (scene->Skeleton()) skeleton = *scene->Skeleton();
  const uint64_t result = BeginSceneAndChildren(
      *scene, transform, [](const auto& child) { return DrawSkeleton(child, true); });
  gl.scaled(1, 1, -1);
  // The handle must already be known to be valid, as the lookup is not checked here. Joint values
  // (1, 2, 3) and (0, 0, 1) give the point (1, 2, 4).
  auto point = [&skeleton](unsigned long handle) {
    const nxSkeleton::SkJoint& j = skeleton.GetJoint(handle);
    return nxFVector(j.v[0] + j.v[3], j.v[1] + j.v[4], j.v[2] + j.v[5]);
  };
  gl.begin(Orvane::kOVGLLines);
  for (int b = 1; b <= skeleton.NumBones(); ++b) {
    const nxSkeleton::SkBone& bone = skeleton.GetBone(static_cast<unsigned long>(b));
    // A bone naming a joint the skeleton does not have is left out whole rather than read
    // past: one vertex of it would pair every later bone's ends wrongly.
    const auto known = [&skeleton](unsigned long joint) {
      return joint >= 1 && joint <= static_cast<unsigned long>(skeleton.NumJoints());
    };
    if (!known(bone.joint1) || !known(bone.joint2)) continue;
    for (unsigned long joint : {bone.joint1, bone.joint2}) {
      const nxFVector p = point(joint);
      gl.vertex3f(p.x, p.y, p.z);
    }
  }
  gl.end();
  gl.begin(Orvane::kOVGLPoints);
  for (int j = 1; j <= skeleton.NumJoints(); ++j) {
    const nxFVector p = point(static_cast<unsigned long>(j));
    gl.vertex3f(p.x, p.y, p.z);
  }
  gl.end();
  gl.popMatrix();
  return result + static_cast<uint64_t>(skeleton.NumBones());
}

// Compiles body into a new list unless compiled; false when GL gave no name (retried later).
template <class Body>
bool CompileOnce(bool& compiled, std::vector<uint32_t>& names, Body body) {
  if (compiled) return true;
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  const uint32_t name = gl.genLists(1);
  if (name == 0) {
    // compiled stays false, so the next draw asks for a name again.
    names.clear();
    return false;
  }
  names.push_back(name);
  compiled = true;
  gl.newList(name, Orvane::kOVGLCompile);
  // In compile mode GL stores the calls without drawing them, so the caller still has to replay
  // the list.
  body();
  gl.endList();
  return true;
}

void DeleteCompiled(bool& compiled, std::vector<uint32_t>& names) {
  // The flag and the names are reset together, so the next CompileOnce starts from no names and
  // front() is the new list.
  if (!compiled) return;
  for (uint32_t name : names) OVGetOpenGLCalls().deleteLists(name, 1);
  names.clear();
  compiled = false;
}

void Replay(const nxScene& scene, uint32_t name) {
  apGLPushSceneTransform(scene.GetTransform());
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.callList(name);
  gl.popMatrix();
}

}  // namespace

void apGLMeshLinesRendererImpList::Init(std::shared_ptr<nxScene> scene, unsigned long step) {
  // Only a weak pointer is stored, so the caller has to keep the scene alive for as long as it
  // should be drawn.
  scene_ = std::move(scene);
  // A step of 0 would never advance; it draws every triangle like 1.
  step_ = step == 0 ? 1 : step;
  DeleteCompiled(compiled_, displayLists_);
  // Draw adds to the count when it compiles, so without this reset a second Init would report both
  // builds together.
  lineCount_ = 0;
}

int apGLMeshLinesRendererImpList::Draw(const nxView&, unsigned char shaded) {
  const std::shared_ptr<nxScene> scene = scene_.lock();
  if (!scene) return 0;
  const bool ready = CompileOnce(compiled_, displayLists_, [&] {
    uint64_t carry = 0;
    // shaded and step_ are read only while compiling. Later draws replay the list and return the
    // stored count.
    lineCount_ += DrawSceneLines(scene, false, carry, shaded, step_);
  });
  if (!ready) return 0;
  Replay(*scene, displayLists_.front());
  return static_cast<int>(lineCount_);
}

void apGLSkeletonRendererImpList::Init(std::shared_ptr<nxScene> scene) {
  scene_ = std::move(scene);
  DeleteCompiled(compiled_, displayLists_);
  boneCount_ = 0;
}

int apGLSkeletonRendererImpList::Draw(const nxView&) {
  const std::shared_ptr<nxScene> scene = scene_.lock();
  if (!scene) return 0;
  const bool ready =
      CompileOnce(compiled_, displayLists_, [&] { boneCount_ += DrawSkeleton(scene, false); });
  if (!ready) return 0;
  Replay(*scene, displayLists_.front());
  return static_cast<int>(boneCount_);
}

void apGLEnablePreviewLighting(const apGLStateFlags& flags) {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.enable(Orvane::kOVGLLighting);
  // Lighting itself is switched in either case. Flag 0 decides only about light 0, and the
  // disabling function must get the same flags to undo this.
  if (flags.IsSet(0)) gl.enable(Orvane::kOVGLLight0);
}

void apGLDisablePreviewLighting(const apGLStateFlags& flags) {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  if (flags.IsSet(0)) gl.disable(Orvane::kOVGLLight0);
  gl.disable(Orvane::kOVGLLighting);
}
