// Application paths: the application folder, the plug-in search list, the default output
// folders and the environment GDAL and PROJ read, settled once early in start-up.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "nxlib/foundation/string.h"

// The search list holds at most this many folders; further ones are ignored.
constexpr size_t apMaxPluginSearchFolders = 256;

// Ends with "/" once set up; empty when no application folder could be found.
extern std::string apApplicationFolder;
// Folders, each ending with "/", searched for plug-ins in order.
extern std::vector<std::string> apPluginSearchList;

// argv0 is the program's first argument (may be null): its folder stands in when the
// executable's own link cannot be read.
void apSetupApplicationPaths(const char* argv0 = nullptr);
// Everything after finding the executable's folder ("" when it was not found, else ending
// with "/"): the seam the start-up and its tests share.
void apSetupApplicationPathsWithExecutableFolder(const std::string& executableFolder);

// The running executable's folder ending with "/": from the file manager, else from argv0 made
// absolute; never the working folder. Empty when neither gives one.
std::string apFindExecutableFolder(const char* argv0);
// The folder of argv0 resolved to an absolute path ending with "/"; empty for a bare program
// name (found through PATH) or a path that does not resolve.
std::string apExecutableFolderFromArgv0(const char* argv0);

// Backslashes become slashes and a missing trailing "/" is appended.
void apNormaliseFolderPath(std::string& path);
// Replaces the list with the non-empty pieces of a colon-separated text, each normalised, at
// most apMaxPluginSearchFolders of them.
void apSplitSearchPathList(std::vector<std::string>& list, const std::string& text);
// The default search text built from an application folder ending with "/".
std::string apDefaultPluginSearchText(const std::string& applicationFolder);

// "<temp>/Brightfold Software/Lumivale 4", made when missing; empty on failure. The base is TMP,
// else TEMP, else the temporary special folder. A folder of ours there that is a symbolic link
// or belongs to another user is refused (warning) for a private folder made with mkdtemp.
nxString apTemporaryFolderPath();
