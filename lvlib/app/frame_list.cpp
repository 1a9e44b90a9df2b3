// Frame ranges and frame lists of the command line.
#include "lvlib/app/frame_list.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "nxlib/nodes/report.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads an integer the way "%d" does (leading white space, optional sign, digits) from `pos`.
// A number outside 32 bits does not match: "%d" would leave it undefined.
bool ScanInt(std::string_view text, size_t& pos, int& value) {
  size_t p = pos;
  while (p < text.size() && IsSpace(text[p])) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  const size_t digitsStart = p;
  int64_t magnitude = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    magnitude = magnitude * 10 + (text[p] - '0');
    if (magnitude > int64_t(INT_MAX) + 1) return false;
    ++p;
  }
  if (p == digitsStart) return false;
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return false;
  value = int(signedValue);
  pos = p;
  return true;
}

bool ScanChar(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// One form of a range: numbers separated by '-' and '/', matching the whole text.
bool ScanRange(std::string_view text, int count, int values[3]) {
  size_t pos = 0;
  if (!ScanInt(text, pos, values[0])) return false;
  if (count >= 2 && !(ScanChar(text, pos, '-') && ScanInt(text, pos, values[1]))) return false;
  if (count >= 3 && !(ScanChar(text, pos, '/') && ScanInt(text, pos, values[2]))) return false;
  return pos == text.size();
}

bool ParseRange(std::string_view text, int& first, int& last, int& step) {
  int v[3] = {0, 0, 1};
  if (ScanRange(text, 3, v)) {
    first = v[0], last = v[1], step = v[2];
  } else if (ScanRange(text, 2, v)) {
    first = v[0], last = v[1], step = 1;
  } else if (ScanRange(text, 1, v)) {
    first = last = v[0], step = 1;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool apParseFrameRange(const nxString& text, int& first, int& last, int& step) {
  return ParseRange(std::string_view(text.Str(), text.Length()), first, last, step);
}

bool apParseFrameList(const nxString& text, std::list<int>& frames) {
  frames.clear();
  const std::string_view all(text.Str(), text.Length());
  bool anyParsed = false;
  long count = 0;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(',', start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view piece = all.substr(start, end - start);
    start = end + 1;
    int first = 0, last = 0, step = 0;
    if (piece.empty() || !ParseRange(piece, first, last, step) || step == 0) continue;
    anyParsed = true;
    // 64-bit steps: the sequence ends before it would leave the 32-bit range.
    for (int64_t f = first; step > 0 ? f <= last : f >= last; f += step) {
      if (++count > apMaxFramesInList) {
        nxOutError(nxString("Frame list has more than ") +
                   nxString().SetInt(int(apMaxFramesInList), "%d") + " frames.");
        frames.clear();
        return false;
      }
      frames.push_back(int(f));
    }
  }
  return anyParsed;
}

nxString apFrameListEcho(const std::list<int>& frames) {
  // Grown in place: an nxString appended to takes a buffer of the exact new length each time,
  // copying the whole line, which for a million frames never reaches the first frame.
  std::string line("Frame list (-f) =");
  char number[16];
  for (int frame : frames) {
    const int length = std::snprintf(number, sizeof number, " %d", frame);
    if (length > 0) line.append(number, static_cast<size_t>(length));
  }
  return nxString(std::move(line));
}
