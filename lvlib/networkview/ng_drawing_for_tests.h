// For the network drawing tests: the GL calls the network view makes, recorded as text, and a
// holder of bitmap fonts from DejaVu Sans that records its text runs instead of drawing them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lvlib/preview/gl_text_fonts.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/linux/lin_graphics_imp.h"
#include "orvane/resources/bitmap.h"

namespace ngdrawtest {

inline const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The preview's recorder and the calls only the network view makes besides.
class Recorder : public apTestGL::Recorder {
 public:
  Recorder() {
    using apTestGL::Record;
    Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
    gl.getError = [] { return 0u; };
    gl.viewport = [](int32_t x, int32_t y, int32_t w, int32_t h) {
      Record("viewport", x, y, w, h);
    };
    gl.matrixMode = [](uint32_t m) { Record("matrixMode", m); };
    gl.loadIdentity = [] { Record("loadIdentity"); };
    gl.ortho = [](double l, double r, double b, double t, double n, double f) {
      Record("ortho", l, r, b, t, n, f);
    };
    gl.clearColor = [](float r, float g, float b, float a) { Record("clearColor", r, g, b, a); };
    gl.clear = [](uint32_t mask) { Record("clear", mask); };
    gl.blendFunc = [](uint32_t s, uint32_t d) { Record("blendFunc", s, d); };
    gl.pushAttrib = [](uint32_t mask) { Record("pushAttrib", mask); };
    gl.popAttrib = [] { Record("popAttrib"); };
    gl.rasterPos2f = [](float x, float y) { Record("rasterPos2f", x, y); };
    gl.clearDepth = [](double d) { Record("clearDepth", d); };
    gl.depthFunc = [](uint32_t f) { Record("depthFunc", f); };
    gl.shadeModel = [](uint32_t m) { Record("shadeModel", m); };
  }
};

// A texture over a small bitmap whose binding and texture coordinates are recorded with the
// GL calls.
inline std::unique_ptr<Orvane::OVBitmapOpenGLTexture> RecordedTexture(const char* name) {
  class Imp : public Orvane::details::OVLinBitmapOpenGLTextureImp {
   public:
    explicit Imp(std::string name) : OVLinBitmapOpenGLTextureImp(nullptr), name_(name) {}
    void NormalisedTexCoord2f(float s, float, float t, float) override {
      apTestGL::Record("texCoord", s, t);
    }
    void SetupForRender() override { apTestGL::Record("bind", name_); }
    void CleanupAfterRender() override { apTestGL::Record("unbind", name_); }

   private:
    std::string name_;
  };
  auto texture = std::make_unique<Orvane::OVBitmapOpenGLTexture>();
  texture->SetImplementationForTesting(new Imp(name));
  Orvane::OVBitmap bitmap(2, 2, false);
  texture->SetBitmap(&bitmap, true);
  return texture;
}

// One text run handed to the holder.
struct Run {
  int slot = -1;  // -1 for a font of no slot
  std::string text;
  float x = 0.0f, y = 0.0f, scale = 0.0f;
  unsigned faceSize = 0;
};

// kind 1 behaves as the bitmap holder it is; kind 0 makes the renderer place labels as for
// texture fonts while the fonts still measure without a GL context.
class RecordingFonts : public FTGLBitmapFonts {
 public:
  explicit RecordingFonts(int kind = 1) : FTGLBitmapFonts(nxString(kFontPath)), kind_(kind) {}
  int GetKind() const override { return kind_; }
  void DrawText(FTFont* font, const char* text, float x, float y, float scale) override {
    if (!font) return;
    Run run;
    for (int i = 0; i < kSlotCount; ++i)
      if (fonts[i] == font) run.slot = i;
    run.text = text;
    run.x = x;
    run.y = y;
    run.scale = scale;
    run.faceSize = FaceSize(font);
    runs.push_back(run);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Run& run : runs) texts.push_back(run.text);
    return texts;
  }

  std::vector<Run> runs;

 private:
  int kind_;
};

}  // namespace ngdrawtest
