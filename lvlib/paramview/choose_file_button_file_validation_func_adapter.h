// apChooseFileButtonFileValidationFuncAdapter: a check of file paths offered to an open dialog
// as the dialog's accept predicate over the files it shows.
#pragma once

#include <functional>

#include "nxlib/foundation/string.h"

namespace Orvane {
class OVFile;
}

class apChooseFileButtonFileValidationFuncAdapter {
 public:
  using Check = std::function<bool(const nxString& path)>;

  explicit apChooseFileButtonFileValidationFuncAdapter(Check check) : check_(std::move(check)) {}

  // The check's answer for the file's full path. A check is a file-type filter, never relied
  // on for more, so without a check, a file, or a path to ask about, the file is accepted.
  bool operator()(Orvane::OVFile* file) const;

 private:
  Check check_;
};
