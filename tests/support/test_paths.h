// Where tests find their files, whatever the working folder and the environment: fixtures in the
// source tree, shipped files (resources, plug-ins) in the build's runnable install.
#pragma once

#include <string>

namespace lvtest {

// The repository folder the build was configured from, followed by "/" and the relative path.
std::string SourcePath(const std::string& relative);

// The build's bin/ folder, ending with "/": the program, bin/lib, bin/plugins and the resources
// the build copies beside the program.
std::string BinFolder();

}  // namespace lvtest
