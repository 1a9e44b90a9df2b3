// Tests of the textured renderer: which default shader a material leads to, the preview image
// of a default shader, batches, shared textures and the GL names of both flavours.
#include "lvlib/preview/gl_textured_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_part.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "lvlib/builtinnodes/parts_shader.h"
#include "lvlib/preview/gl_texture_data_cache.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

using apTestGL::Recorder;
using Imp = apGLTexturedRendererImp;

class StandInShader : public nxShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

// An image-map child answering its loaded image.
class ImageMapStandIn : public StandInShader {
 public:
  void* RequestMember(const char* name) override {
    // An image that was never filled is answered with null, which is how the tests play a file
    // that could not be read. The pointer leads into this node, so it is good only as long as the
    // node lives.
    return std::string(name) == "image" && image.HasPixels() ? &image : nullptr;
  }
  nxF4Image image;
};

// The default shader's preview parameters and its two image children.
class DefaultStandIn : public StandInShader {
 public:
  // Param ties each member to its name and starting value: white, fully opaque, both switches off.
  // The tests can then change the members by name through SetParam.
  DefaultStandIn() {
    Param(diffuse, "diffuse_colour", nxManRgb(1, 1, 1, 100));
    Param(opacity, "opacity", nxManRgb(1, 1, 1, 100));
    Param(useAlpha, "use_alpha_channel", 0);
    Param(invert, "invert_opacity_image", 0);
  }
  void* RequestMember(const char* name) override {
    const std::string key(name);
    // The child is turned into an nxBase pointer before it becomes void*, because the receiver can
    // only turn it back into the type it was stored as. A child that is not set comes out as null.
    if (key == "colour_image_shader") return static_cast<nxBase*>(colourChild);
    if (key == "opacity_image_shader") return static_cast<nxBase*>(opacityChild);
    return nullptr;
  }
  nxManRgb diffuse;
  nxManRgb opacity;
  unsigned char useAlpha = 0;
  unsigned char invert = 0;
  ImageMapStandIn* colourChild = nullptr;
  ImageMapStandIn* opacityChild = nullptr;
};

class MultiStandIn : public StandInShader {
 public:
  MultiStandIn() {
    // links[0] to links[3] become "shader_1" to "shader_4", so a material index of 9 asks for a
    // parameter that does not exist.
    for (int i = 0; i < 4; ++i)
      Param(links[i], ("shader_" + std::to_string(i + 1)).c_str(), nxString());
  }
  nxShaderLink links[4];
};

// The classes are registered with creators of their own kind (other tests may create them);
// nodes of the tests only borrow their names.
void RegisterClasses() {
  objtest::RegisterDefaultShader();
  objtest::Register("parts_shader", objtest::CreateNode<PartsShader>, objtest::DestroyNode);
  objtest::Register("object_part", objtest::CreateNode<apObjectPart>, objtest::DestroyNode);
  objtest::Register("multi_shader", objtest::CreateNode<MultiStandIn>, objtest::DestroyNode);
  objtest::Register("test_preview_other_shader", objtest::CreateNode<StandInShader>,
                    objtest::DestroyNode);
}

// Nodes answering registered class names (none for null), in one tree so that links resolve by
// name. They are deleted here, children first, whatever class another test registered.
class Nodes {
 public:
  Nodes() { RegisterClasses(); }
  // Going backwards deletes a child before its parent, since a parent has to be made first to be
  // passed to Make. root is a member and is destroyed only after this body.
  ~Nodes() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) delete *it;
  }
  template <class T>
  T* Make(const char* className, const char* name, nxBase* parent = nullptr) {
    T* node = new T;
    int id = -1;
    if (className && nxClasses.FindClassIdFromClassName(id, nxString(className)))
      node->SetRegisteredClassId(id);
    // Nodes without a given parent go under root, which puts all of them in one tree; the links of
    // parts and multi shaders look up the name set in the next line there.
    node->Init(parent ? parent : &root, 1);
    node->SetName(nxString(name));
    owned_.push_back(node);
    return node;
  }
  // Adds a part under the parts shader that ties a material name to a shader by name. The same
  // part name may be added again; the tests use this to see which of several matches counts.
  apObjectPart* Part(nxBase* parts, const char* part, const char* shader) {
    auto* p = Make<apObjectPart>("object_part", (std::string("part ") + part).c_str(), parts);
    p->SetParam("part", nxString(part), nullptr);
    p->SetParam("shader", nxString(shader), nullptr);
    return p;
  }
  nxBase root;

 private:
  std::vector<nxBase*> owned_;
};

// The last argument becomes the material's id, which picks the sub-shader of a multi shader: an id
// of 3 leads to "shader_3". Other shader classes give the same result for any id here.
nxMaterial Material(nxShader* shader, const char* name, uint32_t sub = 1) {
  nxMaterial m;
  m.surfaceShader = shader;
  m.name = name;
  m.id = sub;
  return m;
}

std::shared_ptr<nxScene> NewScene() {
  auto scene = std::make_shared<nxScene>();
  scene->Init();
  return scene;
}

TEST(GLTexturedRendererShaders, FindPreviewShader) {
  Nodes n;
  auto* wood = n.Make<DefaultStandIn>("default_shader", "Wood");
  auto* metal = n.Make<DefaultStandIn>("default_shader", "Metal");
  auto* other = n.Make<StandInShader>("test_preview_other_shader", "Other");
  auto* parts = n.Make<PartsShader>("parts_shader", "Parts");
  // The order of these calls matters. Wood matches "hull" first, Metal replaces it, and Other is
  // passed over because of its class, so the expected answer is Metal.
  n.Part(parts, "hull", "Wood");
  n.Part(parts, "hull", "Metal");
  n.Part(parts, "hull", "Other");  // another class leaves the result
  n.Part(parts, "sail", "Other");
  auto* multi = n.Make<MultiStandIn>("multi_shader", "Multi");
  multi->SetParam("shader_3", nxString("Metal"), nullptr);
  multi->SetParam("shader_2", nxString("Other"), nullptr);

  struct Case {
    const char* what;
    nxMaterial material;
    nxBase* expected;
  };
  const Case cases[] = {
      {"no shader", Material(nullptr, "x"), nullptr},
      {"default", Material(wood, "x"), wood},
      {"later matching part", Material(parts, "hull"), metal},
      {"part linking another class", Material(parts, "sail"), nullptr},
      {"no matching part", Material(parts, "keel"), nullptr},
      {"multi index 3", Material(multi, "x", 3), metal},
      {"multi linking another class", Material(multi, "x", 2), nullptr},
      {"multi without that parameter", Material(multi, "x", 9), nullptr},
      {"other class", Material(other, "x"), nullptr},
  };
  // The case name is printed with a failure, as the pointers alone would not tell which row went
  // wrong.
  for (const Case& c : cases) EXPECT_EQ(Imp::FindPreviewShader(&c.material), c.expected) << c.what;
  EXPECT_EQ(Imp::FindPreviewShader(nullptr), nullptr);
}

TEST(GLTexturedRendererShaders, PrintMaterialListsAPartsShadersParts) {
  Nodes n;
  n.Make<DefaultStandIn>("default_shader", "Wood");
  auto* parts = n.Make<PartsShader>("parts_shader", "Parts");
  n.Part(parts, "hull", "Wood");
  // An empty link: the part is still listed, but no line for a shader follows it.
  n.Part(parts, "sail", "");
  auto scene = NewScene();
  const uint32_t m = scene->AddMaterial(Material(parts, "hull"));
  const uint32_t none = scene->AddMaterial(Material(nullptr, "none"));
  testing::internal::CaptureStdout();
  Imp::PrintMaterial(*scene, m);
  Imp::PrintMaterial(*scene, none);
  // Neither a material without a shader nor index 0 prints anything, so the captured text comes
  // from the first call alone.
  Imp::PrintMaterial(*scene, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Parts : parts_shader\n\tpart hull\n\t\tWood\n\tpart sail\n");
}

// Pixels as (r, g, b, a) rounded to thousandths.
std::vector<std::vector<int>> Pixels(const nxF4Image& image) {
  std::vector<std::vector<int>> out;
  // Rounds to the nearest thousandth, so 0.5325 becomes 533. Adding 0.5 before the cut is right
  // only for values that are not negative, which holds for colours and alphas here.
  auto k = [](float v) { return static_cast<int>(v * 1000.0f + 0.5f); };
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const nxF4Col& p = image.Pixel(x, y);
      out.push_back({k(p.r), k(p.g), k(p.b), k(p.a)});
    }
  return out;
}

// Sets an image of two rows and w columns, replacing any earlier one; pixels must hold 2 * w
// values, row by row. Despite the name, w may be 1, as in the test of differing sizes.
void Fill2x2(ImageMapStandIn& child, int w, const std::vector<nxF4Col>& pixels) {
  child.image.Init(0, 0, w, 2, 4, 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < w; ++x) child.image.Pixel(x, y) = pixels[static_cast<size_t>(y * w + x)];
}

TEST(GLTexturedRendererShaders, PreviewImageFills) {
  Nodes n;
  auto* shader = n.Make<DefaultStandIn>("default_shader", "S");
  // diffuse^(1/2.2): 0.25 -> 0.533, 1 -> 1.
  shader->SetParam("diffuse_colour", nxManRgb(0.25f, 1, 1, 100), nullptr, false);
  // Pure green gives an opacity luminance of 0.7152, a value easily told apart from fully opaque
  // in the cases below.
  shader->SetParam("opacity", nxManRgb(0, 1, 0, 100), nullptr, false);
  auto* colour = n.Make<ImageMapStandIn>(nullptr, "C");
  auto* opacity = n.Make<ImageMapStandIn>(nullptr, "O");
  Fill2x2(*colour, 2, {{1, 0.5f, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}});
  Fill2x2(*opacity, 2, {{1, 0, 0, 0.25f}, {0, 1, 0, 1}, {0, 0, 1, 0}, {1, 1, 1, 0.5f}});

  // Neither image: one pixel of the flat colour.
  std::unique_ptr<nxF4Image> image = Imp::MakePreviewImage(shader);
  ASSERT_TRUE(image);
  // With no image at all the alpha is 1: the green opacity colour is not used, or 715 would stand
  // here.
  EXPECT_EQ(Pixels(*image), (std::vector<std::vector<int>>{{533, 1000, 1000, 1000}}));

  // Both, with use alpha and invert: alpha is 1 - the opacity image's alpha.
  shader->colourChild = colour;
  shader->opacityChild = opacity;
  shader->SetParam("use_alpha_channel", static_cast<unsigned char>(1), nullptr, false);
  shader->SetParam("invert_opacity_image", static_cast<unsigned char>(1), nullptr, false);
  image = Imp::MakePreviewImage(shader);
  // Pixel 0 is the image colour times the flat colour, 1 * 0.533, 0.5 and 0, with alpha 1 - 0.25 =
  // 0.75. In the last pixel red is 0.5 * 0.533 = 0.266.
  EXPECT_EQ(
      Pixels(*image),
      (std::vector<std::vector<int>>{
          {533, 500, 0, 750}, {0, 0, 1000, 0}, {533, 1000, 1000, 1000}, {266, 500, 500, 500}}));
  // Both, with neither switch: alpha is the opacity image's luminance.
  shader->SetParam("use_alpha_channel", static_cast<unsigned char>(0), nullptr, false);
  shader->SetParam("invert_opacity_image", static_cast<unsigned char>(0), nullptr, false);
  image = Imp::MakePreviewImage(shader);
  // The opacity image's first pixel is pure red and its second pure green, so each alpha is just
  // the weight of that channel.
  EXPECT_EQ((*image).Pixel(0, 0).a, 0.2125f);
  EXPECT_EQ((*image).Pixel(1, 0).a, 0.7152f);

  // Colour only: alpha is the luminance of the opacity colour; the switches play no part.
  shader->opacityChild = nullptr;
  shader->SetParam("invert_opacity_image", static_cast<unsigned char>(1), nullptr, false);
  image = Imp::MakePreviewImage(shader);
  // 715 is the plain luminance of the green opacity colour. Had the invert switch been applied,
  // 285 would stand here.
  EXPECT_EQ(Pixels(*image)[1], (std::vector<int>{0, 0, 1000, 715}));

  // Opacity only: the flat colour with the opacity image's alpha, inverted.
  shader->colourChild = nullptr;
  shader->opacityChild = opacity;
  image = Imp::MakePreviewImage(shader);
  // The alphas are 1 minus the luminance: red 1 - 0.2125 = 0.7875, green 1 - 0.7152 = 0.2848, and
  // white leaves 0. The alpha channel is not read, as that switch was turned off above.
  EXPECT_EQ(Pixels(*image), (std::vector<std::vector<int>>{{533, 1000, 1000, 788},
                                                           {533, 1000, 1000, 285},
                                                           {533, 1000, 1000, 928},
                                                           {533, 1000, 1000, 0}}));

  // A colour child whose file could not be read: one pixel, the flat colour with the first
  // opacity pixel's alpha.
  shader->colourChild = n.Make<ImageMapStandIn>(nullptr, "Unreadable");
  image = Imp::MakePreviewImage(shader);
  // The 2 x 2 opacity image does not enlarge the result: a colour child that is present but has no
  // image gives a size of 1 x 1.
  EXPECT_EQ(Pixels(*image), (std::vector<std::vector<int>>{{533, 1000, 1000, 788}}));

  // Differing sizes: the colour image's size, the overlap written, the rest flat and opaque.
  shader->colourChild = colour;
  // The opacity image is now one column wide, so only column 0 overlaps the colour image.
  Fill2x2(*opacity, 1, {{0, 0, 0, 1}, {0, 0, 0, 1}});
  image = Imp::MakePreviewImage(shader);
  ASSERT_EQ(image->Width(), 2);
  // Black has a luminance of 0, and the invert switch, still on, turns it into an alpha of 1.
  EXPECT_EQ(Pixels(*image)[0], (std::vector<int>{533, 500, 0, 1000}));
  // Pixel 1 is blue in the colour image, but it lies outside the overlap and so keeps the flat
  // colour.
  EXPECT_EQ(Pixels(*image)[1], (std::vector<int>{533, 1000, 1000, 1000}));
  EXPECT_EQ(Pixels(*image)[3], (std::vector<int>{533, 1000, 1000, 1000}));

  // Only a default shader gives an image.
  EXPECT_FALSE(Imp::MakePreviewImage(colour));
  // The colour child above has pixels of its own but no default shader class; it is the class that
  // decides, and null is accepted and gives null.
  EXPECT_FALSE(Imp::MakePreviewImage(nullptr));
}

// n triangles of one material; triangle i has its first corner at (i, 0, 0), counting from
// first.
void AddTriangles(nxScene& scene, uint32_t material, int n, int first = 1) {
  // All corners share one normal and one texture coordinate, so only the points tell the triangles
  // apart. The calls return the indices that the triangles store.
  const uint32_t normal = scene.AddNormal(nxNormal{0, 1, 0});
  const uint32_t uv = scene.AddTexVert(nxTexVert{0.25f, 0.75f, 0});
  for (int i = first; i < first + n; ++i) {
    nxTri tri{};
    // The corner's x carries the triangle's number, which lets a test tell from a recorded vertex
    // alone which mesh it came from.
    tri.points[0] = scene.AddPoint(nxPoint{static_cast<float>(i), 0, 0});
    tri.points[1] = scene.AddPoint(nxPoint{static_cast<float>(i), 1, 0});
    tri.points[2] = scene.AddPoint(nxPoint{static_cast<float>(i), 0, 1});
    for (uint32_t& k : tri.normals) k = normal;
    for (uint32_t& k : tri.texVerts) k = uv;
    tri.material = material;
    scene.AddTri(tri);
  }
}

class GLTexturedRendererTest : public ::testing::Test {
 protected:
  // Takes the cached data of owner out of the cache that all tests share. The body runs before the
  // members are destroyed, so owner's address still belongs to this fixture.
  ~GLTexturedRendererTest() override { apGLTextureDataCache::GetInstance()->RemoveNode(&owner); }
  // Declared first and therefore destroyed last, so the recorder is there for as long as the nodes
  // are.
  Recorder gl;
  Nodes nodes;
  nxBase owner;
  const nxView view;
};

TEST_F(GLTexturedRendererTest, MaterialsOfOneDefaultShaderShareOneTexture) {
  auto* wood = nodes.Make<DefaultStandIn>("default_shader", "Wood");
  auto* parts = nodes.Make<PartsShader>("parts_shader", "Parts");
  nodes.Part(parts, "hull", "Wood");
  auto scene = NewScene();
  const uint32_t first = scene->AddMaterial(Material(wood, "bark"));
  const uint32_t second = scene->AddMaterial(Material(parts, "hull"));
  const uint32_t plain = scene->AddMaterial(Material(nullptr, "none"));
  AddTriangles(*scene, first, 1);
  AddTriangles(*scene, second, 2);
  AddTriangles(*scene, plain, 1);
  apGLTexturedRenderer renderer(&owner);
  renderer.Init(scene, 1);
  // Four triangles but three materials, and the count is of batches.
  EXPECT_EQ(renderer.Draw(view), 3);
  EXPECT_EQ(Recorder::Matching("genTexture").size(), 1u);
  EXPECT_EQ(Recorder::Matching("texImage2D").size(), 1u);
  const apGLTexturedRendererImp& imp = renderer.Implementation();
  EXPECT_EQ(imp.BatchTexture(scene.get(), first), 1u);
  EXPECT_EQ(imp.BatchTexture(scene.get(), second), 1u);
  EXPECT_EQ(imp.BatchTexture(scene.get(), plain), 0u) << "no default shader: untextured";
  EXPECT_EQ(renderer.GetTexIDs(), (std::vector<uint32_t>{1}));
  // Cached under the first material's key; a 1 x 1 texture of (diffuse^(1/2.2), 255).
  apGLTextureDataCache& cache = *apGLTextureDataCache::GetInstance();
  const nxString woodText = apGLTextureDataCache::NodeKeyText(wood);
  // The key is the shader's address text, a blank and the name of the first material that leads to
  // it. Materials are taken by rising index, so "bark" gives the key and "hull" finds the texture
  // already made.
  EXPECT_TRUE(cache.GetData(&owner, woodText + " bark"));
  EXPECT_FALSE(cache.GetData(&owner, woodText + " hull"));
  ASSERT_EQ(apTestGL::Uploads().size(), 1u);
  EXPECT_EQ(std::vector<int>(apTestGL::Uploads()[0].begin(), apTestGL::Uploads()[0].end()),
            (std::vector<int>{255, 255, 255, 255}));
  // Each batch binds 0, then its texture; corners carry normal, coordinate, vertex.
  EXPECT_EQ(Recorder::Matching("bindTexture 3553 1").size(), 3u) << "upload and two batches";
  EXPECT_EQ(Recorder::Matching("texCoord2f")[0], "texCoord2f 0.25 0.75");
  EXPECT_EQ(Recorder::Matching("alphaFunc")[0], "alphaFunc 516 0.7");
}

// No texture name: the batch draws untextured and no name is handed on; the next Init
// uploads again.
TEST_F(GLTexturedRendererTest, AShaderWhoseUploadGetsNoNameDrawsUntextured) {
  auto* wood = nodes.Make<DefaultStandIn>("default_shader", "Wood");
  auto scene = NewScene();
  const uint32_t m = scene->AddMaterial(Material(wood, "bark"));
  AddTriangles(*scene, m, 1);
  apGLTexturedRenderer renderer(&owner);
  // The recorder hands out this name next; 0 plays a GL that has no texture name to give.
  apTestGL::NextTextureName() = 0;
  renderer.Init(scene, 1);
  EXPECT_EQ(renderer.Draw(view), 1);
  EXPECT_EQ(renderer.Implementation().BatchTexture(scene.get(), m), 0u);
  EXPECT_TRUE(renderer.GetTexIDs().empty());
  EXPECT_TRUE(apTestGL::Uploads().empty());
  for (const std::string& bind : Recorder::Matching("bindTexture"))
    EXPECT_EQ(bind, "bindTexture 3553 0");
  // The one triangle still sends its three corners, so a missing texture costs the batch its
  // picture but not its shape.
  EXPECT_EQ(Recorder::Matching("vertex3f").size(), 3u);

  apTestGL::NextTextureName() = 4;
  // Init forgets which shaders were tried, so the next draw asks for a name again and gets the 4.
  renderer.Init(scene, 1);
  renderer.Draw(view);
  EXPECT_EQ(renderer.Implementation().BatchTexture(scene.get(), m), 4u);
  EXPECT_EQ(renderer.GetTexIDs(), (std::vector<uint32_t>{4}));
}

TEST_F(GLTexturedRendererTest, ListFlavourBatchesCompilesOnceAndReleasesOnInit) {
  auto* wood = nodes.Make<DefaultStandIn>("default_shader", "Wood");
  auto parent = NewScene();
  auto child = NewScene();
  const uint32_t m = parent->AddMaterial(Material(wood, "bark"));
  // Each scene has its own material table, so the same shader and name are added twice. Batches
  // are kept per scene and therefore stay separate, while the texture is kept per shader and is
  // shared.
  const uint32_t mc = child->AddMaterial(Material(wood, "bark"));
  AddTriangles(*parent, m, 1);
  AddTriangles(*child, mc, 2);
  parent->AddScene(child);
  apGLTexturedRenderer renderer(&owner);
  renderer.Init(parent, 1);
  EXPECT_EQ(renderer.Draw(view), 2) << "the material in parent and child: two batches";
  EXPECT_EQ(renderer.GetDisplayLists(), (std::vector<uint32_t>{1, 2}));
  // One triangle in the parent and two in the child, at three corners each.
  EXPECT_EQ(Recorder::Matching("vertex3f").size(), 9u);
  EXPECT_EQ(Recorder::Matching("genTexture").size(), 1u) << "one texture for the shader";

  apTestGL::Calls().clear();
  EXPECT_EQ(renderer.Draw(view), 2) << "replays do not count";
  EXPECT_TRUE(Recorder::Matching("newList").empty());
  EXPECT_TRUE(Recorder::Matching("vertex3f").empty());
  EXPECT_EQ(Recorder::Matching("callList"), (std::vector<std::string>{"callList 1", "callList 2"}));

  apTestGL::Calls().clear();
  renderer.Init(parent, 1);
  // The texture goes before the lists because the list flavour calls the base Init first. Nothing
  // else may be recorded, as the whole call list is compared.
  EXPECT_EQ(apTestGL::Calls(),
            (std::vector<std::string>{"deleteTexture 1", "deleteLists 1 1", "deleteLists 2 1"}));
  EXPECT_TRUE(renderer.GetDisplayLists().empty());
  EXPECT_TRUE(renderer.GetTexIDs().empty());

  // Drawn again and destroyed: the names are reported, none deleted by the destructor.
  renderer.Draw(view);
  std::vector<uint32_t> lists, textures;
  {
    // A second renderer with a scope of its own, so that its destructor runs at a known place.
    apGLTexturedRenderer second(&owner);
    second.Init(parent, 1);
    second.Draw(view);
    lists = second.GetDisplayLists();
    textures = second.GetTexIDs();
    // Cleared as the last step in the scope: whatever is recorded from here on can only come from
    // the destructor.
    apTestGL::Calls().clear();
  }
  EXPECT_EQ(lists.size(), 2u);
  EXPECT_EQ(textures.size(), 1u);
  EXPECT_TRUE(apTestGL::Calls().empty());
}

TEST_F(GLTexturedRendererTest, ChildOnlyScenesDrawInBothFlavours) {
  auto parent = NewScene();
  auto child = NewScene();
  // Material 0 is used without adding a material, so these triangles form one batch that has no
  // shader to look up.
  AddTriangles(*child, 0, 2);
  parent->AddScene(child);
  apGLTexturedRenderer list(&owner);
  list.Init(parent, 1);
  // The parent has no triangle of its own; a test of its own count alone would return 0 here.
  EXPECT_EQ(list.Draw(view), 1);
  EXPECT_EQ(Recorder::Matching("vertex3f").size(), 6u);

  std::unique_ptr<apGLTexturedRenderer> once(apGLTexturedRenderer::CreateImmediateRenderer(&owner));
  once->Init(parent, 1);
  apTestGL::Calls().clear();
  EXPECT_EQ(once->Draw(view), 1);
  EXPECT_EQ(Recorder::Matching("vertex3f").size(), 6u);
  EXPECT_TRUE(once->GetDisplayLists().empty());
  apTestGL::Calls().clear();
  // The count adds up over draws, 1 + 1, but the six vertices below show that the triangles were
  // not collected twice, which would give 12.
  EXPECT_EQ(once->Draw(view), 2) << "a second draw collects afresh";
  EXPECT_EQ(Recorder::Matching("vertex3f").size(), 6u);

  // No triangle anywhere, or a scene gone: 0 without a GL call.
  auto empty = NewScene();
  empty->AddScene(NewScene());
  apGLTexturedRenderer none(&owner);
  none.Init(empty, 1);
  apTestGL::Calls().clear();
  EXPECT_EQ(none.Draw(view), 0);
  // Drops the last owner: the renderer refers to the scene only weakly and collected no batches
  // that could hold it, so the next draw finds it gone.
  empty.reset();
  EXPECT_EQ(none.Draw(view), 0);
  EXPECT_TRUE(apTestGL::Calls().empty());
}

TEST_F(GLTexturedRendererTest, WithoutNodeOrWithStaleTexturesRebuilds) {
  auto* wood = nodes.Make<DefaultStandIn>("default_shader", "Wood");
  auto scene = NewScene();
  AddTriangles(*scene, scene->AddMaterial(Material(wood, "bark")), 1);
  apGLTexturedRenderer nodeless;
  nodeless.Init(scene, 1);
  EXPECT_EQ(nodeless.Draw(view), 1);
  // The draw itself still happened and counted one batch; without a node there is none to file the
  // texture data under.
  EXPECT_TRUE(Recorder::Matching("genTexture").empty()) << "no node, no textures";

  apGLTexturedRenderer renderer(&owner);
  renderer.Init(scene, 1);
  renderer.Draw(view);
  const nxString key = apGLTextureDataCache::NodeKeyText(wood) + " bark";
  apGLTextureDataCache& cache = *apGLTextureDataCache::GetInstance();
  ASSERT_TRUE(cache.GetData(&owner, key));
  // Clears the record of the first draw, so the deletion and the single newList checked below
  // belong to the update and the draw after it.
  apTestGL::Calls().clear();
  renderer.UpdateTextures(3, &owner);
  EXPECT_FALSE(cache.GetData(&owner, key));
  EXPECT_EQ(Recorder::Matching("deleteTexture").size(), 1u);
  // One batch from the first draw and one from the rebuilt list: the update does not reset the
  // count.
  EXPECT_EQ(renderer.Draw(view), 2);
  EXPECT_TRUE(cache.GetData(&owner, key));
  EXPECT_EQ(Recorder::Matching("newList").size(), 1u);
}

// Rows of an affine matrix applied to a point.
nxVector Apply(const double rows[4][4], const nxVector& v) {
  return nxVector(rows[0][0] * v.x + rows[0][1] * v.y + rows[0][2] * v.z + rows[0][3],
                  rows[1][0] * v.x + rows[1][1] * v.y + rows[1][2] * v.z + rows[1][3],
                  rows[2][0] * v.x + rows[2][1] * v.y + rows[2][2] * v.z + rows[2][3]);
}

// A scene's own vertex lands at flip T v, a child's at flip T T_child v, flip negating z; the
// immediate flavour leaves out the scene's own T.
TEST_F(GLTexturedRendererTest, ChildMeshesArePlacedThroughBothTransformsAndTheFlip) {
  // A quarter turn about z moved by (1, 2, 3); the child stretched and moved.
  const double parentRows[4][4] = {{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}};
  // Doubles x, lowers y by 1, halves z and raises it by 5. Unequal factors and shifts make a
  // swapped order of the two transforms show in the result.
  const double childRows[4][4] = {{2, 0, 0, 0}, {0, 1, 0, -1}, {0, 0, 0.5, 5}, {0, 0, 0, 1}};
  auto parent = NewScene();
  auto child = NewScene();
  AddTriangles(*parent, 0, 1);               // corners at x = 1
  AddTriangles(*child, 0, 2, /*first=*/10);  // corners at x = 10 and 11
  parent->SetTransform(nxTransform<double>(parentRows));
  child->SetTransform(nxTransform<double>(childRows));
  parent->AddScene(child);

  // Works out the place apart from the renderer. The child corner (10, 0, 0) goes to (20, -1, 5),
  // then through the parent to (2, 22, 8), and the flip gives (2, 22, -8). For the immediate
  // flavour the middle step is left out: (20, -1, -5).
  auto expect = [&](bool list, const nxVector& v) {
    // The parent's corners have x = 1 and the child's 10 or 11, so x alone tells the mesh.
    nxVector p = v.x >= 10 ? Apply(childRows, v) : v;
    if (list) p = Apply(parentRows, p);
    return nxVector(p.x, p.y, -p.z);
  };
  std::unique_ptr<apGLTexturedRenderer> immediate(
      apGLTexturedRenderer::CreateImmediateRenderer(&owner));
  apGLTexturedRenderer listed(&owner);
  for (bool list : {true, false}) {
    SCOPED_TRACE(list ? "display lists" : "immediate");
    apGLTexturedRenderer& renderer = list ? listed : *immediate;
    renderer.Init(parent, 1);
    // Cleared after Init, so the calls that are placed below come from this one draw.
    apTestGL::Calls().clear();
    EXPECT_EQ(renderer.Draw(view), 2);
    // Follows the recorded matrix calls and pairs each vertex as it was given with the place where
    // it ends up.
    const std::vector<apTestGL::PlacedVertex> placed = apTestGL::PlaceVertices(apTestGL::Calls());
    ASSERT_EQ(placed.size(), 9u);
    int childVertices = 0;
    for (const apTestGL::PlacedVertex& v : placed) {
      SCOPED_TRACE(testing::Message() << v.given.x << " " << v.given.y << " " << v.given.z);
      // Adds 1 for a vertex of the child. The sum of 6 checked after the loop proves that the
      // child's two triangles were really among those compared.
      childVertices += v.given.x >= 10;
      const nxVector want = expect(list, v.given);
      EXPECT_NEAR(v.placed.x, want.x, 1e-9);
      EXPECT_NEAR(v.placed.y, want.y, 1e-9);
      EXPECT_NEAR(v.placed.z, want.z, 1e-9);
    }
    EXPECT_EQ(childVertices, 6);
  }
}

// genLists answers the names queued here, then 0.
std::vector<uint32_t>& QueuedListNames() {
  // A static queue, because the function put in place of genLists below captures nothing and has
  // to reach the names from outside. It outlives the test, which is why the test empties it at the
  // end.
  static std::vector<uint32_t> names;
  return names;
}

// A batch without a display-list name is left out until the next Init; one that got a name
// is compiled and replayed as usual.
TEST_F(GLTexturedRendererTest, ABatchWithoutADisplayListIsSkippedUntilTheNextInit) {
  auto* wood = nodes.Make<DefaultStandIn>("default_shader", "Wood");
  auto scene = NewScene();
  AddTriangles(*scene, scene->AddMaterial(Material(wood, "bark")), 1);
  AddTriangles(*scene, scene->AddMaterial(Material(nullptr, "plain")), 2, 5);
  Orvane::OVGetOpenGLCalls().genLists = [](int32_t) {
    std::vector<uint32_t>& names = QueuedListNames();
    // The suffix matters: both returns of the lambda must have the same unsigned type, or its
    // return type could not be deduced.
    if (names.empty()) return 0u;
    const uint32_t name = names.front();
    names.erase(names.begin());
    return name;
  };
  apGLTexturedRenderer renderer(&owner);
  renderer.Init(scene, 1);

  QueuedListNames() = {};
  EXPECT_EQ(renderer.Draw(view), 0) << "no name at all: nothing drawn";
  EXPECT_TRUE(renderer.GetDisplayLists().empty());
  EXPECT_TRUE(Recorder::Matching("newList").empty());
  EXPECT_TRUE(Recorder::Matching("vertex3f").empty());
  EXPECT_TRUE(Recorder::Matching("callList").empty());

  // With no list kept the next draw tries again; this time only the first batch gets a name.
  QueuedListNames() = {7};
  apTestGL::Calls().clear();
  // Batches come by rising material index, so "bark" gets the 7 and the two triangles of "plain"
  // are left out; the count includes only what was compiled.
  EXPECT_EQ(renderer.Draw(view), 1);
  EXPECT_EQ(renderer.GetDisplayLists(), (std::vector<uint32_t>{7}));
  EXPECT_EQ(Recorder::Matching("vertex3f").size(), 3u) << "the first material's one triangle";
  EXPECT_EQ(Recorder::Matching("callList"), (std::vector<std::string>{"callList 7"}));

  // Kept lists are replayed; the skipped batch waits for the next Init.
  QueuedListNames() = {8};
  apTestGL::Calls().clear();
  EXPECT_EQ(renderer.Draw(view), 1);
  EXPECT_TRUE(Recorder::Matching("genLists").empty());
  // The queued 8 stays unused: one kept list is enough to stop Draw from compiling.
  EXPECT_EQ(Recorder::Matching("callList"), (std::vector<std::string>{"callList 7"}));

  renderer.Init(scene, 1);
  QueuedListNames() = {8, 9};
  apTestGL::Calls().clear();
  // The 1 from the earlier draw plus two batches compiled now, since Init emptied the lists but
  // not the count.
  EXPECT_EQ(renderer.Draw(view), 3);
  EXPECT_EQ(renderer.GetDisplayLists(), (std::vector<uint32_t>{8, 9}));
  // Both materials are compiled this time: 3 corners for the first and 6 for the second.
  EXPECT_EQ(Recorder::Matching("vertex3f").size(), 9u);
  QueuedListNames().clear();
}

}  // namespace
