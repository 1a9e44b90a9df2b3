// apParseMotionLine: one line of a motion channel file (frame, translation, rotation).
#pragma once

inline constexpr int kApMotionLineTokens = 7;

// Splits the line at white space; true when it holds exactly seven tokens, each converted as
// strtod does (text it cannot read gives 0).
bool apParseMotionLine(const char* line, double values[kApMotionLineTokens]);
