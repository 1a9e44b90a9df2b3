// PreviewGl: the few OpenGL calls with which the module's preview handlers draw points and
// stippled outlines. The entry points are looked up in the running process at first use, so the
// module links without OpenGL; where no GL is loaded (the command line, tests) nothing is drawn.
#pragma once

#include <vector>

#include "nxlib/foundation/vector.h"

class PreviewGl {
 public:
  // True when the process has the GL entry points.
  static bool Available();

  // Saves the current colour, point, line and enable attributes and the matrix; restores them
  // when it ends.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  static void Colour(float r, float g, float b, float a);
  // Moves the frame to a scene position and turns it by degrees about Y. GL's Z runs opposite
  // to the scene's, so Z and the angle change sign here.
  static void PlaceTurnedFrame(const nxVector& position, double degrees);
  // Points of the given size at scene-frame positions (Z mirrored).
  static void Points(float size, const std::vector<nxVector>& points);
  // A closed stippled loop through scene-frame positions (Z mirrored).
  static void StippledLoop(int factor, unsigned short pattern, const std::vector<nxVector>& points);
  // A closed loop and an open strip of solid lines through scene-frame positions (Z mirrored).
  static void LineLoop(const std::vector<nxVector>& points);
  static void LineStrip(const std::vector<nxVector>& points);

  // --- Lit solid markers, drawn in GL's own frame (no Z mirror). Their entry points include
  // the GLU quadrics; without all of them nothing of this is drawn.
  static bool SolidsAvailable();

  // Saves the transform, depth, lighting, polygon and current attributes and the matrix, then
  // lights the marker: colour (r, g, b, 1) as ambient and diffuse material on both faces, one
  // white directional light from (-1, 1, 1), ambient 0.4, depth test, normal rescaling and smooth
  // shading. Restores everything when it ends.
  class LitScope {
   public:
    LitScope(float r, float g, float b);
    ~LitScope();
    LitScope(const LitScope&) = delete;
    LitScope& operator=(const LitScope&) = delete;

   private:
    bool active_ = false;
  };

  static void Translate(double x, double y, double z);
  static void Rotate(double degrees, double x, double y, double z);
  static void Scale(double s);
  // One flat polygon with its normal, filled or as lines.
  static void Polygon(const nxVector& normal, const std::vector<nxVector>& corners, bool lines);
  // GLU quadrics along +Z from the origin, filled or as lines.
  static void Cylinder(double baseRadius, double topRadius, double height, int slices, int stacks,
                       bool lines);
  static void Disk(double innerRadius, double outerRadius, int slices, int loops, bool lines);
  // The solid markers (preview_shapes.h), filled or as their wire forms.
  static void Cube(double size, bool wire);
  static void Sphere(double radius, int slices, int stacks, bool wire);
  static void Torus(double innerRadius, double outerRadius, int sides, int rings, bool wire);
  static void Octahedron(bool wire);
  static void Teapot(double size, bool wire);

  // GL capabilities the instance drawing switches.
  enum Capability : unsigned int { kDepthTest = 0x0B71, kLighting = 0x0B50, kAlphaTest = 0x0BC0 };
  static void SetCapability(Capability capability, bool on);
  // Saves and restores the enable attributes only.
  static void PushEnableAttrib();
  static void PopAttrib();
  static void PushMatrix();
  static void PopMatrix();
  // Multiplies the frame by Scale(1, 1, -1) x M x Scale(1, 1, -1) for a row-major scene-frame
  // matrix M, so what is drawn after it in scene coordinates lands mirrored like the rest.
  static void MultMirrored(const float rowMajor[16]);
  // Fragments pass the alpha test when their alpha is greater than ref.
  static void AlphaGreater(float ref);
  // Points at the current size at scene-frame positions (Z mirrored).
  static void PlainPoints(const std::vector<nxVector>& points);
};
