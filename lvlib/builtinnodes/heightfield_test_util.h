// A test root for the heightfield nodes that records the progress its children report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "nxlib/nodes/node_test_util.h"

namespace hfnodetest {

class ProgressRoot : public nxtest::RecNode {
 public:
  struct Report {
    std::string text;
    float fraction;
    float second;
    bool canAbort;
    bool operator==(const Report& o) const {
      return text == o.text && fraction == o.fraction && second == o.second &&
             canAbort == o.canAbort;
    }
    friend void PrintTo(const Report& r, std::ostream* os) {
      *os << "\"" << r.text << "\" " << r.fraction << " " << r.second
          << (r.canAbort ? " abort" : "");
    }
  };

  bool OnChildProgress(nxBase*, unsigned int&, const nxString& text, float fraction, float second,
                       unsigned char canAbort) override {
    progress.push_back({text.Str(), fraction, second, canAbort != 0});
    return true;
  }

  // The reports of one label at the given figures, the second figure -1 as these nodes give it.
  static std::vector<Report> Run(const std::string& text, const std::vector<float>& fractions,
                                 bool canAbort) {
    std::vector<Report> out;
    for (float f : fractions) out.push_back({text, f, -1.0f, canAbort});
    return out;
  }

  std::vector<Report> progress;
};

}  // namespace hfnodetest
