// Fuzzes the font holders' loading: any bytes may arrive as the font file. Every slot is filled
// and may be sized and measured whatever the file held.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/preview/gl_text_fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile("gl_text_fonts_fuzz", data, size);
  FTGLBitmapFonts fonts{nxString(path.c_str())};
  for (int slot = 0; slot < FTGLFonts::kSlotCount; ++slot) {
    if (!fonts.fonts[slot]) std::abort();
    FTGLFonts::SetFaceSize(fonts.fonts[slot], 14);
    FTGLFonts::Advance(fonts.fonts[slot], "Lumivale ...");
    FTGLFonts::LineHeight(fonts.fonts[slot]);
    FTGLFonts::Ascender(fonts.fonts[slot]);
  }
  return 0;
}
