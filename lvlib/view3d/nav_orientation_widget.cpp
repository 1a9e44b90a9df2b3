// The orientation widgets: the compass rose with its sun markers and the rotated axes.
#include "lvlib/view3d/nav_orientation_widget.h"

#include <cmath>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Draws two small orientation aids over a 3D view through the OpenGL call table: a compass rose
// with sun markers and a set of rotated axes. Both work in two steps, where ComputeDrawing reads
// the canvas size and the camera's rotation into a plain record and Draw issues the calls from it.
// A canvas that is missing or empty leaves the record's drawn flag false, and Draw then returns
// before its first OpenGL call. The compass also walks the project's node tree for enabled suns
// each time its record is computed.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// GL_POINT_SMOOTH: the library's own number, passed through the call table.
constexpr uint32_t kGLPointSmooth = 0x0B10;

// The axis labels as line strokes in the stroke font's units (about 100 to a capital), drawn
// through the call table so that no font library needs initialising.
struct Glyph {
  // Each row is one stroke as x1, y1, x2, y2.
  float lines[3][4];
  // Rows from count on are padding and are not drawn, as with the third row of X.
  int count;
};
constexpr Glyph kGlyphX = {{{17, 67, 71, 0}, {71, 67, 17, 0}, {0, 0, 0, 0}}, 2};
constexpr Glyph kGlyphY = {{{11, 67, 41, 0}, {71, 67, 41, 0}, {41, 0, 27, -33}}, 3};
constexpr Glyph kGlyphZ = {{{17, 67, 68, 67}, {68, 67, 17, 0}, {17, 0, 68, 0}}, 3};

void DrawLabel(const Glyph& glyph, float x, float y, float r, float g, float b) {
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushMatrix();
  gl.color3f(r, g, b);
  gl.translated(x, y, 0.0);
  // The scale comes after the translation, so x and y stay in axis lengths while the strokes
  // shrink: a letter 67 units high becomes about 0.27 of an axis.
  gl.scaled(0.004, 0.004, 0.004);
  gl.begin(Orvane::kOVGLLines);
  for (int i = 0; i < glyph.count; ++i) {
    gl.vertex3f(glyph.lines[i][0], glyph.lines[i][1], 0.0f);
    gl.vertex3f(glyph.lines[i][2], glyph.lines[i][3], 0.0f);
  }
  gl.end();
  gl.popMatrix();
}

void Line(float r, float g, float b, float x, float y, float z) {
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.color3f(r, g, b);
  gl.begin(Orvane::kOVGLLines);
  gl.vertex3f(0.0f, 0.0f, 0.0f);
  gl.vertex3f(x, y, z);
  gl.end();
}

}  // namespace

bool LV2NavOrientationWidget::ReadRotation(apViewObject* view, nxVector& rotation) {
  // Without a view or an owner the result is false and rotation is left untouched.
  nxBase* owner = view ? view->Owner() : nullptr;
  return owner && owner->GetParam("rotation", rotation, nxWhoSystem);
}

bool LV2NavOrientationWidget::CanvasSize(int& w, int& h) const {
  // Without a canvas w and h keep the caller's values; otherwise they are filled in even when the
  // result is false.
  if (!canvas_) return false;
  w = canvas_->GetWidth();
  h = canvas_->GetHeight();
  return w >= 1 && h >= 1;
}

bool LV2NavOrientationWidget::SliderShown() const {
  return canvas_ && canvas_->IsExposureSliderShown();
}

LV2OGLNavAxes::Drawing LV2OGLNavAxes::ComputeDrawing(apViewObject* view) const {
  Drawing d;
  int w = 0, h = 0;
  if (!CanvasSize(w, h)) return d;
  nxVector rotation;
  ReadRotation(view, rotation);
  d.drawn = true;
  d.viewportX = SliderShown() ? 30 : 10;
  // OpenGL measures the viewport from the bottom. On a canvas 200 high this gives 142, so the
  // 48-pixel square ends at 190, 10 below the top.
  d.viewportY = h - 58;
  d.viewportSize = 48;
  d.rotateZ = rotation.z;
  d.rotateX = -rotation.x;
  d.rotateY = rotation.y;
  return d;
}

void LV2OGLNavAxes::Draw(apViewObject* view) {
  const Drawing d = ComputeDrawing(view);
  if (!d.drawn) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushAttrib(Orvane::kOVGLEnableBit | Orvane::kOVGLCurrentBit);
  gl.enable(Orvane::kOVGLDepthTest);
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  gl.viewport(d.viewportX, d.viewportY, d.viewportSize, d.viewportSize);
  gl.matrixMode(Orvane::kOVGLProjection);
  // With an identity projection the viewport spans -1 to 1, so an axis of length 1 covers 24 of
  // the 48 pixels.
  gl.loadIdentity();
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
  // Each call multiplies on the right, so a vertex is turned about Y first, then X, then Z.
  // Reordering the calls changes the picture whenever more than one angle is nonzero.
  gl.rotated(d.rotateZ, 0.0, 0.0, 1.0);
  gl.rotated(d.rotateX, 1.0, 0.0, 0.0);
  gl.rotated(d.rotateY, 0.0, 1.0, 0.0);
  Line(1, 0, 0, 1, 0, 0);
  Line(0, 1, 0, 0, 1, 0);
  // The Z axis is drawn towards negative z.
  Line(0, 0, 1, 0, 0, -1);
  DrawLabel(kGlyphY, 0.1f, 0.7f, 0, 1, 0);
  // This lays the X and Z labels in the plane of those two axes, turning a label's (x, y) into (x,
  // 0, -y). Z at (0.1, 0.7) lands at (0.1, 0, -0.7), beside its line. The Y label has to be drawn
  // before this turn.
  gl.rotated(-90.0, 1.0, 0.0, 0.0);
  DrawLabel(kGlyphX, 0.7f, 0.1f, 1, 0, 0);
  DrawLabel(kGlyphZ, 0.1f, 0.7f, 0, 0, 1);
  gl.popAttrib();
}

LV2OGLNavCompass::LV2OGLNavCompass(apSeeViewGLWidget* canvas) : LV2NavOrientationWidget(canvas) {
  LoadTextures();
}

LV2OGLNavCompass::~LV2OGLNavCompass() {
  // The texture is disposed of here, while the object that holds it still exists; the unique_ptr
  // deletes that object afterwards.
  if (rose_) rose_->DisposeOfTexture();
}

void LV2OGLNavCompass::LoadTextures() {
  rose_ = std::make_unique<Orvane::OVBitmapOpenGLTexture>();
  rose_->SetupFromResource(canvas_ ? canvas_->GetContext() : nullptr, "", "nav_orientation", 0, 1);
}

void LV2OGLNavCompass::CollectSunHeadingsFrom(nxBase* root, std::vector<double>& headings) {
  headings.clear();
  for (nxBase* n = root; n; n = n->NextInTree()) {
    if (!(n->RegisteredClassName() == "sunlight")) continue;
    unsigned char enabled = 1;
    // A sun whose flag cannot be read counts as enabled.
    if (!n->GetParam("enable", enabled, nxWhoSystem)) enabled = 1;
    if (!enabled) continue;
    double heading = 0.0;
    n->GetParam("heading", heading, nxWhoSystem);
    headings.push_back(heading);
  }
}

void LV2OGLNavCompass::CollectSunHeadings(std::vector<double>& headings) {
  // Cleared before the early return, so a caller without a core or window gets an empty list and
  // not its old contents.
  headings.clear();
  LV2Core* core = LV2Core::Instance();
  apApplicationWindow* window = core ? core->GetApplicationWindow() : nullptr;
  if (!window) return;
  CollectSunHeadingsFrom(window->GetProject(), headings);
}

LV2OGLNavCompass::Drawing LV2OGLNavCompass::ComputeDrawing(apViewObject* view) const {
  Drawing d;
  // Tested before the tree walk, so an empty canvas returns with no suns collected.
  if (!CanvasSize(d.width, d.height)) return d;
  nxVector rotation;
  ReadRotation(view, rotation);
  d.drawn = true;
  d.centreX = SliderShown() ? 46.0f : 26.0f;
  d.centreY = static_cast<float>(d.height - 26);
  d.roseAngle = rotation.y;
  CollectSunHeadings(d.sunHeadings);
  for (double a : d.sunHeadings) {
    // The rose's turn, then the marker's own: (0, 20) turned by heading minus sun heading.
    const double t = (rotation.y - a) * kDegrees;
    // A positive angle turns counter-clockwise, hence the minus on the sine. With camera heading 0
    // and a sun at 90, t is -90 degrees and the marker lands 20 to the right of the centre. Draw
    // does not read these points but reaches the same places by rotation, so the two must be
    // changed together.
    d.markers.push_back(nxVector(d.centreX - kMarkerRadius * std::sin(t),
                                 d.centreY + kMarkerRadius * std::cos(t), 0.0));
  }
  return d;
}

void LV2OGLNavCompass::Draw(apViewObject* view) {
  const Drawing d = ComputeDrawing(view);
  if (!d.drawn) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushAttrib(Orvane::kOVGLPointBit | Orvane::kOVGLCurrentBit);
  gl.viewport(0, 0, d.width, d.height);
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.loadIdentity();
  // One unit is one pixel with y upwards, so the centre and radii from the record are used as they
  // are.
  gl.ortho(0.0, d.width, 0.0, d.height, -100.0, 100.0);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
  gl.translated(d.centreX, d.centreY, 0.0);
  gl.rotated(d.roseAngle, 0.0, 0.0, 1.0);
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  // In OpenGL's default texture mode the current colour multiplies the texture, so white leaves
  // the rose's colours unchanged.
  gl.color4f(1.0f, 1.0f, 1.0f, 1.0f);
  if (rose_) rose_->SetupForRender();
  gl.begin(Orvane::kOVGLQuads);
  const float s = kRoseHalfSize;
  // Each row is u, v, x, y; v = 0 goes with the upper edge.
  const float corners[4][4] = {{0, 0, -s, s}, {1, 0, s, s}, {1, 1, s, -s}, {0, 1, -s, -s}};
  for (const auto& c : corners) {
    if (rose_) rose_->NormalisedTexCoord2f(c[0], c[1]);
    gl.vertex3f(c[2], c[3], 0.0f);
  }
  gl.end();
  // Ends the texture's setup before the markers, which are drawn in plain colour.
  if (rose_) rose_->CleanupAfterRender();
  if (!d.sunHeadings.empty()) {
    gl.pointSize(4.0f);
    gl.enable(kGLPointSmooth);
    for (double a : d.sunHeadings) {
      gl.pushMatrix();
      // This adds to the rose's turn still on the matrix, giving roseAngle - a in total. The push
      // and pop keep one sun's turn from carrying over to the next.
      gl.rotated(-a, 0.0, 0.0, 1.0);
      gl.color3f(1.0f, 1.0f, 0.2f);
      gl.begin(Orvane::kOVGLPoints);
      gl.vertex3f(0.0f, kMarkerRadius, 0.0f);
      gl.end();
      gl.popMatrix();
    }
    gl.disable(kGLPointSmooth);
  }
  gl.popAttrib();
}
