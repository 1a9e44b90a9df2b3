// nxNameSequenceDetector: finds the numbered file names of a sequence; numbered-name helpers.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "nxlib/foundation/string.h"

// One segment of a name: a maximal run of non-digit bytes or of ASCII digits.
struct nxNameSegment {
  static constexpr int32_t kText = 1;
  static constexpr int32_t kDigits = 2;

  int32_t kind = kText;
  nxString text;
};

// The segments of a name in order; the empty name has the empty pattern.
using nxNamePattern = std::vector<nxNameSegment>;

class nxNameSequenceDetector {
 public:
  nxNameSequenceDetector();
  ~nxNameSequenceDetector();

  // The names of the sequence `name` belongs to among `fileNames` (names only, no folders), in
  // ascending frame order; empty when it belongs to none. A name that is not among the file
  // names is never part of the answer.
  std::vector<nxString> CollectSequence(const nxString& name,
                                        const std::vector<nxString>& fileNames);

  // The frame numbers and names found by the last CollectSequence, ascending by number.
  const std::map<int32_t, nxString>& GetSequenceMap() const { return m_sequence; }

  nxNamePattern GeneratePattern(const nxString& name);
  // Same segment count, same kinds, same text in every non-digit segment.
  bool ComparePatternsGeneral(const nxNamePattern& a, const nxNamePattern& b);
  // True, with its index, when exactly one index holds digit runs of different values in both.
  bool FindVaryingDigitsSegment(const nxNamePattern& a, const nxNamePattern& b, int& index);
  // Appends the texts before `index` to prefix and those after it to suffix.
  void GeneratePrefixSuffixStrings(const nxNamePattern& pattern, int index, nxString& prefix,
                                   nxString& suffix);
  // True when `name` has the pattern's segments except for a digit run at `index`; the name's
  // own pattern is then returned through `namePattern`.
  bool Match(const nxString& name, const nxNamePattern& pattern, int index,
             nxNamePattern& namePattern);
  // The names beginning with prefix and ending with suffix; an empty one is not tested, and
  // with both empty no name qualifies.
  std::vector<nxString> CollectFinalCandidates(const std::vector<nxString>& names,
                                               const nxString& prefix, const nxString& suffix);
  // Fills the frame map from the candidates (in their order; the first name of a number wins).
  void CollectFinalSequence(std::vector<nxString>& candidates, const nxNamePattern& pattern,
                            int index);
  void DumpPattern(const nxNamePattern& pattern);

 private:
  nxNamePattern m_pattern;
  nxString m_name;
  // Set when m_name was not among the file names and was added only to find its neighbours.
  unsigned char m_nameAdded = 0;
  std::map<int32_t, nxString> m_sequence;
};

// Runs the detector on a fixed set of file names and prints what it finds.
void nxRunNameSequenceDetectorTests();

// "base (12)" -> base "base " and 12, true. Otherwise base empty, number 0, false.
bool nxSplitNumberedName(const nxString& name, nxString& base, int& number);
// Appends " (number)"; no space after an empty name or one that ends in a space.
void nxAppendNameNumber(nxString& name, int number);
