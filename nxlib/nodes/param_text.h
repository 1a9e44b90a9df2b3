// Reading the numeric parameter types from their text forms, shared by the text writes of nodes
// and by the motion-file reader so that both accept exactly the same texts.
#pragma once

#include <cstdint>

// Up to three numbers as the type stores them: integers and booleans (their low 8 bits) as
// whole numbers, single reals and colours already narrowed to single precision.
struct nxParamTextValue {
  double v[3] = {0.0, 0.0, 0.0};
};

// True for the value types 0, 1, 2, 3, 6, 8 and 9: the types whose text is read as numbers.
bool nxIsNumericParamType(int32_t type);
// Reads the numbers from the start of text (anything after the last one needed is ignored).
// On failure returns false and, for a numeric type, sets expected to the report's text
// ("Expected 1x integer for parameter " and so on); null for any other type.
bool nxReadParamText(int32_t type, const char* text, nxParamTextValue& out, const char** expected);
