// LV2FormatFloat and LV2TruncateDecimals: numbers for the overlay tooltips, cut rather than
// rounded to a number of decimals.
#pragma once

#include <string>

// Keeps at most `decimals` digits after the first "."; a text without "." or with no more
// digits than that stays as it is. Never rounds.
std::string LV2TruncateDecimals(const std::string& text, const int& decimals);

// The value as a standard stream writes it (six significant digits, the shorter of fixed and
// exponent notation, classic locale), then cut to `decimals`.
std::string LV2FormatFloat(float value, const int& decimals);
