// The font holders of the OpenGL views, over FTGL.
#include "lvlib/preview/gl_text_fonts.h"

#include <FTGL/ftgl.h>

#include "lvlib/app/app_utilities.h"
#include "orvane/core/utilities.h"
#include "orvane/graphics/opengl_calls.h"

namespace {
// Holds seven FTGL fonts made from one font file and measures and draws text with them. The
// constructors of the two derived holders end in LoadSlots, which makes a font for each slot and
// sizes the first three. Their DrawText methods differ in how they place the text, by matrix or by
// raster position, and then both go through Render. Usable guards the measuring and rendering
// calls, so a null slot or a font without a face gives 0 or draws nothing.
constexpr unsigned kResolution = 72;

// A font whose file could not be read has no face: FTGL must not size, measure or render it.
bool Usable(const FTFont* font) { return font && font->Error() == 0; }
}  // namespace

FTGLFonts::~FTGLFonts() {
  for (FTFont*& font : fonts) {
    delete font;
    font = nullptr;
  }
}

void FTGLFonts::DrawText(FTFont* /*font*/, const char* /*text*/, float /*x*/, float /*y*/,
                         float /*scale*/) {}

// The length -1 makes FTGL read up to the terminating zero, so the text must be zero-terminated.
float FTGLFonts::Advance(FTFont* font, const char* text) {
  return Usable(font) && text ? font->Advance(text, -1) : 0.0f;
}

unsigned FTGLFonts::FaceSize(const FTFont* font) { return Usable(font) ? font->FaceSize() : 0; }

void FTGLFonts::SetFaceSize(FTFont* font, unsigned points) {
  if (Usable(font)) font->FaceSize(points, kResolution);
}

float FTGLFonts::Ascender(const FTFont* font) { return Usable(font) ? font->Ascender() : 0.0f; }

float FTGLFonts::Descender(const FTFont* font) { return Usable(font) ? font->Descender() : 0.0f; }

float FTGLFonts::LineHeight(const FTFont* font) { return Usable(font) ? font->LineHeight() : 0.0f; }

void FTGLFonts::Render(FTFont* font, const char* text) {
  if (Usable(font) && text) font->Render(text, -1, FTPoint(), FTPoint(), FTGL::RENDER_ALL);
}

void FTGLFonts::RenderAt(FTFont* font, const char* text, double x, double y) {
  if (Usable(font) && text) font->Render(text, -1, FTPoint(x, y), FTPoint(), FTGL::RENDER_ALL);
}

// Defined here because the header only declares FTFont; deleting needs the complete type for its
// destructor to run.
void FTGLFonts::FontDeleter::operator()(FTFont* font) const { delete font; }

FTGLFonts::FontPtr FTGLFonts::LoadTextureFont(const nxString& path, unsigned points) {
  FontPtr font(new FTTextureFont(path.Str()));
  // The FontPtr owns the font already, so this early return also deletes it.
  if (!Usable(font.get())) return nullptr;
  font->FaceSize(points, kResolution);
  return font;
}

void FTGLFonts::LoadSlots(const nxString& path, bool texture) {
  auto make = [&path, texture]() -> FTFont* {
    if (texture) return new FTTextureFont(path.Str());
    return new FTBitmapFont(path.Str());
  };
  fonts[0] = make();
  // An unreadable file still leaves a non-null font in the slot, so a null test alone does not
  // tell whether a slot can draw.
  if (fonts[0]->Error() != 0) Orvane::OVPrintMessage("ERROR: Font Error!");
  for (int i = 1; i < kSlotCount; ++i) fonts[i] = make();
  SetFaceSize(fonts[0], kSmallSize);
  SetFaceSize(fonts[1], kMediumSize);
  SetFaceSize(fonts[2], kLargeSize);
}

bool FTGLFonts::FindFontFile(nxString& path) { return apGetDefaultFontPath(path); }

// The call is qualified because virtual dispatch during construction would not reach an override
// in a further derived class anyway.
FTGLTextureFonts::FTGLTextureFonts() { FTGLTextureFonts::LoadFonts(); }

FTGLTextureFonts::FTGLTextureFonts(const nxString& fontPath) { LoadFontsFromFile(fontPath); }

void FTGLTextureFonts::LoadFonts() {
  nxString path;
  if (FindFontFile(path)) LoadSlots(path, true);
}

void FTGLTextureFonts::DrawText(FTFont* font, const char* text, float x, float y, float scale) {
  if (!font) return;
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushMatrix();
  gl.translated(x, y, 0.0);
  // Scaling after translating leaves the position unscaled: at (3, 4) with scale 2, a glyph point
  // (5, 0) lands at (13, 4).
  gl.scaled(scale, scale, 1.0);
  Render(font, text);
  gl.popMatrix();
}

FTGLBitmapFonts::FTGLBitmapFonts() { FTGLBitmapFonts::LoadFonts(); }

FTGLBitmapFonts::FTGLBitmapFonts(const nxString& fontPath) { LoadFontsFromFile(fontPath); }

void FTGLBitmapFonts::LoadFonts() {
  nxString path;
  if (FindFontFile(path)) LoadSlots(path, false);
}

void FTGLBitmapFonts::DrawText(FTFont* font, const char* text, float x, float y, float /*scale*/) {
  if (!font) return;
  // Bitmap glyphs start at the current raster position, so it must be set before Render.
  Orvane::OVGetOpenGLCalls().rasterPos2f(x, y);
  Render(font, text);
}
