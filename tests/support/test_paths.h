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

// The folder this test process was given for its run (HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
// XDG_DATA_HOME and TMPDIR, and GoogleTest's TEST_TMPDIR, lie in it); removed when the process
// ends, or by the next run when the process was killed. Empty when none could be made.
std::string RunFolderPath();

// The temporary folder as the environment gives it now ($TMPDIR, else /tmp).
std::string TemporaryFolder();

// "<temporary folder>/<prefix>XXXXXX", for mkdtemp and mkstemp.
std::string TemporaryPattern(const std::string& prefix);

}  // namespace lvtest
