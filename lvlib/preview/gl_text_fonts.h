// FTGLFonts: the seven fonts an OpenGL view writes with, all from one font file, either as
// textured quads (drawn in model space, scalable) or as bitmaps (drawn at the raster position).
// This pair is the only door to FTGL for the views that use it.
#pragma once

#include <memory>

#include "nxlib/foundation/string.h"

class FTFont;

class FTGLFonts {
 public:
  static constexpr int kSlotCount = 7;
  // Face sizes of slots 0 to 2 in points at 72 dots per inch; slots 3 to 6 are sized by their
  // users before each use.
  static constexpr unsigned kSmallSize = 10;
  static constexpr unsigned kMediumSize = 12;
  static constexpr unsigned kLargeSize = 18;

  FTGLFonts() = default;
  FTGLFonts(const FTGLFonts&) = delete;
  FTGLFonts& operator=(const FTGLFonts&) = delete;
  // Deletes the fonts of slots 0 to 6 in that order.
  virtual ~FTGLFonts();

  // 0 for texture fonts, 1 for bitmap fonts.
  virtual int GetKind() const = 0;
  // Draws the text with one of the slots' fonts; nothing in the base or for a null font.
  virtual void DrawText(FTFont* font, const char* text, float x, float y, float scale);

  // FTGL's own operations on a slot's font; a null font, or one whose file could not be read,
  // measures 0 and draws nothing.
  static float Advance(FTFont* font, const char* text);
  static unsigned FaceSize(const FTFont* font);
  // At 72 dots per inch.
  static void SetFaceSize(FTFont* font, unsigned points);
  static float Ascender(const FTFont* font);
  static float Descender(const FTFont* font);
  static float LineHeight(const FTFont* font);
  // The whole text at the current position, all render modes.
  static void Render(FTFont* font, const char* text);
  // The whole text with its origin at (x, y).
  static void RenderAt(FTFont* font, const char* text, double x, double y);

  // A font of its own, for views that keep one outside the slots and see only its declaration.
  struct FontDeleter {
    void operator()(FTFont* font) const;
  };
  using FontPtr = std::unique_ptr<FTFont, FontDeleter>;
  // A texture font at a size in points from a font file; null when the file cannot be read.
  static FontPtr LoadTextureFont(const nxString& path, unsigned points);

  // Owned, null until loaded.
  FTFont* fonts[kSlotCount] = {};

 protected:
  // Fills the seven slots from the font file; only slot 0's failure to read it is reported.
  void LoadSlots(const nxString& path, bool texture);
  // The default font file; no slot is loaded when there is none.
  static bool FindFontFile(nxString& path);
};

class FTGLTextureFonts : public FTGLFonts {
 public:
  // From the default font file.
  FTGLTextureFonts();
  // From the given font file.
  explicit FTGLTextureFonts(const nxString& fontPath);

  virtual void LoadFonts();
  void LoadFontsFromFile(const nxString& fontPath) { LoadSlots(fontPath, true); }
  int GetKind() const override { return 0; }
  // In model space at (x, y), scaled by scale.
  void DrawText(FTFont* font, const char* text, float x, float y, float scale) override;
};

class FTGLBitmapFonts : public FTGLFonts {
 public:
  FTGLBitmapFonts();
  explicit FTGLBitmapFonts(const nxString& fontPath);

  virtual void LoadFonts();
  void LoadFontsFromFile(const nxString& fontPath) { LoadSlots(fontPath, false); }
  int GetKind() const override { return 1; }
  // At the raster position (x, y), at the font's own size: the scale is ignored.
  void DrawText(FTFont* font, const char* text, float x, float y, float scale) override;
};
