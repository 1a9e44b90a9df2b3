// nxNameSequenceDetector and the numbered-name helpers.
#include "nxlib/foundation/name_sequence.h"

#include <algorithm>

#include "nxlib/foundation/console.h"
#include "nxlib/foundation/natural_order.h"

namespace {

// Cuts a file name into runs of digits and other bytes, then finds the names that differ from it
// in a single digit run, the frame number. CollectSequence drives the work: it resets the
// detector, sorts a copy of the names, picks the varying run by comparing the name with its
// neighbours, and turns the segments around that run into a prefix and a suffix. These filter the
// names roughly, and a match by segment then fills m_sequence, from which the result is read. The
// numbered-name functions at the end keep no state.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Base-10 value of a digit run as the string type reads numbers (32 bits, no overflow trap).
int32_t DigitRunValue(const nxNameSegment& segment) { return segment.text.ToInt32(); }

// Digit runs compare as text here, so "007" and "7" are different segments although DigitRunValue
// gives 7 for both.
bool SameSegment(const nxNameSegment& a, const nxNameSegment& b) {
  return a.kind == b.kind && a.text == b.text;
}

// Index of the first entry with exactly the given text, or -1.
int FindName(const std::vector<nxString>& names, const nxString& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The file names and the names looked up by nxRunNameSequenceDetectorTests.
const char* const kDetectorTestFiles[] = {
    "file.txt",           "file001.txt",           "file002.txt",           "003 green bottles.img",
    "file003.txt",        "file003_id.001.txt",    "bigjobs 10000",         "file003_id.002.txt",
    "file003_id.003.txt", "001 green bottles.img", "files001.txt",          "files002.txt",
    "bigjobs 10010",      "file004.txt",           "002 green bottles.img", "file005.txt",
    "file003_id.004.txt", "bigjobs 10020",         "file003_id.005",        "005 green bottles.img",
    "file003_id.006.txt", "006 green bottles.img",
};
const char* const kDetectorTestNames[] = {
    "file003.txt",
    "file003_id.001.txt",
    "006 green bottles.img",
    "bigjobs 100",
};

}  // namespace

nxNameSequenceDetector::nxNameSequenceDetector() = default;
nxNameSequenceDetector::~nxNameSequenceDetector() = default;

// For "bigjobs 100" the segments are "bigjobs " and "100". The neighbour "bigjobs 10000" differs
// only at index 1, which gives the prefix "bigjobs " and an empty suffix, and the frames 10000,
// 10010 and 10020 remain once the added name is dropped.
std::vector<nxString> nxNameSequenceDetector::CollectSequence(
    const nxString& name, const std::vector<nxString>& fileNames) {
  // A copy, because the list is sorted and may gain an entry while the caller's stays as it is.
  std::vector<nxString> names = fileNames;
  // Cleared before the first return, so that GetSequenceMap is empty after a call that finds
  // nothing.
  m_sequence.clear();
  m_nameAdded = 0;
  m_name = name;
  m_pattern = GeneratePattern(name);
  if (m_pattern.empty()) return {};

  const nxNaturalOrderSortSpace_Less less;
  std::sort(names.begin(), names.end(), less);
  int position = FindName(names, name);
  if (position < 0) {
    // Placed among the others only to find its neighbours in the order.
    names.push_back(name);
    std::sort(names.begin(), names.end(), less);
    m_nameAdded = 1;
    position = FindName(names, name);
  }

  // The general comparison has to pass first: FindVaryingDigitsSegment ignores text segments and
  // would accept "cat1.tif" against "dog2.tif". index is written only on success, so a failed
  // predecessor leaves nothing behind for the successor.
  const auto varyingAgainst = [&](int neighbour, int& index) {
    const nxNamePattern other = GeneratePattern(names[neighbour]);
    return ComparePatternsGeneral(m_pattern, other) &&
           FindVaryingDigitsSegment(m_pattern, other, index);
  };
  int index = -1;
  // The predecessor is tried first and the successor only if it fails, which covers the first
  // frame of a sequence as well as the last.
  if (!(position > 0 && varyingAgainst(position - 1, index))) {
    if (position + 1 >= static_cast<int>(names.size())) return {};
    if (!varyingAgainst(position + 1, index)) return {};
  }

  nxString prefix;
  nxString suffix;
  GeneratePrefixSuffixStrings(m_pattern, index, prefix, suffix);
  std::vector<nxString> candidates = CollectFinalCandidates(names, prefix, suffix);
  std::vector<nxString> result;
  // Reached with no candidates when the name is a lone digit run such as "0012", whose prefix and
  // suffix are both empty.
  if (candidates.empty()) return result;
  CollectFinalSequence(candidates, m_pattern, index);
  result.reserve(m_sequence.size());
  // The map iterates by ascending number, so frame 9 comes before frame 10 whatever the digit
  // counts.
  for (const auto& entry : m_sequence) result.push_back(entry.second);
  return result;
}

// Since each run is maximal, the kinds alternate, and joining the texts in order gives the name
// back. "img_0012.tif" becomes "img_", "0012", ".tif".
nxNamePattern nxNameSequenceDetector::GeneratePattern(const nxString& name) {
  nxNamePattern pattern;
  const char* text = name.Str();
  const size_t length = name.Length();
  size_t start = 0;
  while (start < length) {
    const bool digits = IsDigit(text[start]);
    size_t end = start + 1;
    while (end < length && IsDigit(text[end]) == digits) ++end;
    nxNameSegment segment;
    segment.kind = digits ? nxNameSegment::kDigits : nxNameSegment::kText;
    segment.text = name.SubString(static_cast<int>(start), static_cast<int>(end - start));
    pattern.push_back(segment);
    start = end;
  }
  return pattern;
}

bool nxNameSequenceDetector::ComparePatternsGeneral(const nxNamePattern& a,
                                                    const nxNamePattern& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind) return false;
    if (a[i].kind == nxNameSegment::kText && a[i].text != b[i].text) return false;
  }
  return true;
}

// Values are compared, not digits, so "001" against "1" does not count as varying. The loop goes
// on after the first difference because a second one makes the frame number ambiguous; index is
// then left untouched.
bool nxNameSequenceDetector::FindVaryingDigitsSegment(const nxNamePattern& a,
                                                      const nxNamePattern& b, int& index) {
  if (a.size() != b.size() || a.empty()) return false;
  int count = 0;
  int found = -1;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind == nxNameSegment::kDigits && b[i].kind == nxNameSegment::kDigits &&
        DigitRunValue(a[i]) != DigitRunValue(b[i])) {
      ++count;
      found = static_cast<int>(i);
    }
  }
  if (count != 1) return false;
  index = found;
  return true;
}

// The segment at index goes to neither string. Both are appended to, so the caller passes them
// empty to get just the name's own texts.
void nxNameSequenceDetector::GeneratePrefixSuffixStrings(const nxNamePattern& pattern, int index,
                                                         nxString& prefix, nxString& suffix) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const int at = static_cast<int>(i);
    if (at < index) {
      prefix += pattern[i].text;
    } else if (at > index) {
      suffix += pattern[i].text;
    }
  }
}

// Only the run at index may differ, in width as well as value. Any other digit run must agree as
// text: against "s01_v2.exr" at index 1, "s7_v2.exr" matches and "s07_v3.exr" does not.
bool nxNameSequenceDetector::Match(const nxString& name, const nxNamePattern& pattern, int index,
                                   nxNamePattern& namePattern) {
  if (index < 0 || index >= static_cast<int>(pattern.size())) return false;
  nxNamePattern own = GeneratePattern(name);
  if (own.size() != pattern.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (static_cast<int>(i) == index) {
      if (own[i].kind != nxNameSegment::kDigits || pattern[i].kind != nxNameSegment::kDigits) {
        return false;
      }
    } else if (!SameSegment(own[i], pattern[i])) {
      return false;
    }
  }
  namePattern = std::move(own);
  return true;
}

// A rough filter that keeps the order of names, on which the choice between equal frame numbers
// rests. With "file" and ".txt" it also lets "file.txt" and "file003_id.001.txt" through; Match
// rejects them later by their segment counts.
std::vector<nxString> nxNameSequenceDetector::CollectFinalCandidates(
    const std::vector<nxString>& names, const nxString& prefix, const nxString& suffix) {
  std::vector<nxString> candidates;
  // With neither a prefix nor a suffix every name would qualify, which identifies nothing.
  if (prefix.Length() == 0 && suffix.Length() == 0) return candidates;
  for (const nxString& name : names) {
    if (prefix.Length() != 0 && !name.BeginsWith(prefix, true)) continue;
    if (suffix.Length() != 0 && !name.EndsWith(suffix, true)) continue;
    candidates.push_back(name);
  }
  return candidates;
}

// Adds to m_sequence without clearing it; CollectSequence does that beforehand. The candidates
// list is itself changed when the looked-up name has to be removed.
void nxNameSequenceDetector::CollectFinalSequence(std::vector<nxString>& candidates,
                                                  const nxNamePattern& pattern, int index) {
  if (index < 0 || index >= static_cast<int>(pattern.size())) return;
  if (m_nameAdded) {
    candidates.erase(std::remove(candidates.begin(), candidates.end(), m_name), candidates.end());
  }
  nxNamePattern candidatePattern;
  for (const nxString& candidate : candidates) {
    if (!Match(candidate, pattern, index, candidatePattern)) continue;
    // emplace keeps the name already stored for a number: the first in order wins.
    m_sequence.emplace(DigitRunValue(candidatePattern[index]), candidate);
  }
}

void nxNameSequenceDetector::DumpPattern(const nxNamePattern& pattern) {
  nxPrintMessage(nxString());
  nxString line("Pattern - num segments = ");
  line += nxString().SetInt(static_cast<int>(pattern.size()), "%d");
  nxPrintMessage(line);
  for (const nxNameSegment& segment : pattern) {
    nxString entry;
    entry.SetInt(segment.kind, "%d");
    entry += " : ";
    entry += segment.text;
    nxPrintMessage(entry);
  }
  nxPrintMessage(nxString("Pattern end"));
}

// Each name gets its own detector. The last one, "bigjobs 100", is not in the file list and so
// takes the path where the name is added and dropped again.
void nxRunNameSequenceDetectorTests() {
  std::vector<nxString> files;
  for (const char* file : kDetectorTestFiles) files.emplace_back(file);
  nxPrintMessage(nxString("Sequence detector test"));
  for (const char* name : kDetectorTestNames) {
    nxNameSequenceDetector detector;
    const std::vector<nxString> found = detector.CollectSequence(nxString(name), files);
    nxPrintMessage(nxString("Sequence for ") + name + ":");
    for (const nxString& entry : found) nxPrintMessage(nxString("  ") + entry);
  }
}

// Reads from the end: in "Node (12)" the walk stops at index 6, two digits are counted, index 5
// holds the "(", and the base is the first five characters, "Node ". The base is cleared before
// the name is read, so the two must be different strings.
bool nxSplitNumberedName(const nxString& name, nxString& base, int& number) {
  base = nxString();
  number = 0;
  const char* text = name.Str();
  const size_t length = name.Length();
  // The shortest name that can split is a one-digit number in parentheses, such as "(5)".
  if (length < 3 || text[length - 1] != ')') return false;
  size_t open = length - 1;  // walks back over the digits to the "("
  while (open > 0 && IsDigit(text[open - 1])) --open;
  const size_t digits = (length - 1) - open;
  // The test for open == 0 comes before the access to the preceding character; "12)" walks back to
  // the very start.
  if (digits == 0 || open == 0 || text[open - 1] != '(') return false;
  base = name.SubString(0, static_cast<int>(open - 1));
  number = name.SubString(static_cast<int>(open), static_cast<int>(digits)).ToInt32();
  return true;
}

// Undoes a split of "Node (12)", but "Node(3)" comes back as "Node (3)" and "a (007)" as "a (7)".
// A negative number is written with its sign, a form nxSplitNumberedName rejects.
void nxAppendNameNumber(nxString& name, int number) {
  if (name.Length() != 0 && name.Str()[name.Length() - 1] != ' ') name.Append(' ');
  name += "(";
  name += nxString().SetInt(number, "%d");
  name += ")";
}
