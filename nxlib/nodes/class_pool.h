// The class pool: node classes registered by name, creation and destruction of nodes by class
// name, and the loading of plug-in modules that register further classes.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/base.h"

// Every message text of the class pool and the plug-in loader, in one place.
namespace nxClassPoolText {
inline constexpr char kAddClassTooLong[] =
    "AddClass: No more than 255 characters allowed for class_type, class_name and "
    "class_display_name";
inline constexpr char kAddClassPoolFull[] =
    "AddClass: No more than 65536 classes can be registered";
inline constexpr char kAddClassReservedName[] =
    "AddClass: Class name is taken by a parameter of the class pool: ";
inline constexpr char kUnrecognisedClass[] = "CreateObject: Unrecognised class: ";
inline constexpr char kNoRegisteredClassId[] =
    "DestroyObject: Object has no registered class id! Not created through nxCreateObject?";
inline constexpr char kLoadLibrary[] = "nxLoadLibrary: ";
inline constexpr char kLoadClassCannotLoad[] = "nxLoadClass: Cannot load library: ";
inline constexpr char kLoadClass[] = "nxLoadClass: ";
inline constexpr char kCannotLocateFunction[] = "Cannot locate function: ";
inline constexpr char kLoadPluginCannotLoad[] = "nxLoadPlugin: Cannot load library: ";
inline constexpr char kLoadPlugin[] = "nxLoadPlugin: ";
inline constexpr char kLoadingPluginsIn[] = "Loading plugins in: ";
inline constexpr char kNoFilesMatching[] = "No files matching ";
inline constexpr char kInThisDirectory[] = " in this directory";
inline constexpr char kGlobError[] = "Error searching (glob) for plugin modules";
inline constexpr char kLoaded[] = "Loaded ";
inline constexpr char kModulesInThisDirectory[] = " modules in this directory";
inline constexpr char kFailedHeader[] =
    "The following plugins could not be loaded in this version:\n\n";
inline constexpr char kFailedFooter[] = "Contact the plugin developers for compatible updates.\n";
inline constexpr char kAttemptingAutoCompile[] = "Attempting to auto-compile plugin source: ";
}  // namespace nxClassPoolText

// Names the loader and the auto-compile step rely on.
namespace nxPluginNames {
// The start-up function every module exports: int nxPluginStartup(nxPluginStartupInfo*).
inline constexpr char kStartupSymbol[] = "_Z15nxPluginStartupP19nxPluginStartupInfo";
inline constexpr char kAutoCompileBuildFile[] = "pluginautocompile";
inline constexpr char kAutoCompileFolder[] = "autocompiled/";
inline constexpr char kAutoCompileStem[] = "AUTOCOMPILED";
inline constexpr char kAutoCompileModuleExtension[] = ".lvp_linux_intel";
}  // namespace nxPluginNames

// An outside plug-in known to fail in this version, with the note shown beside it.
struct nxKnownOutsidePlugin {
  const char* fileName;  // matched inside a failed path, ignoring ASCII case
  const char* note;
};
extern const nxKnownOutsidePlugin kNxKnownOutsidePlugins[1];

using nxCreateFunction = nxBase* (*)();
using nxCreateWithNameFunction = nxBase* (*)(const char* className);
using nxDestroyFunction = void (*)(nxBase*);

// The registry of node classes. Class names are parameters of the pool bound to the class index,
// so a class is found by parameter name (first match wins). Main thread only; not locked.
class nxClassPool : public nxBase {
 public:
  static constexpr int kMaxClasses = 65536;
  static constexpr size_t kMaxNameLength = 255;

  nxClassPool();
  ~nxClassPool() override;

  // The new class count on success, 0 (after an error report) on failure.
  unsigned AddClass(const nxString& type, const nxString& className, nxCreateFunction create,
                    nxDestroyFunction destroy, const nxString& displayName);
  // The create function is handed the class name it was asked for.
  unsigned AddClass(const nxString& type, const nxString& className,
                    nxCreateWithNameFunction create, nxDestroyFunction destroy,
                    const nxString& displayName);
  // oldName then finds newName's class; the redirect takes a slot of its own. False when
  // newName is not registered.
  bool AddClassNameRedirect(const nxString& oldName, const nxString& newName);

  int NumClasses() const { return count_; }
  // index must be below NumClasses().
  nxString ClassType(int index) const { return slots_[static_cast<size_t>(index)].type; }
  nxString ClassName(int index) const { return slots_[static_cast<size_t>(index)].className; }
  nxString ClassDisplayName(int index) const {
    return slots_[static_cast<size_t>(index)].displayName;
  }
  nxString ClassDisplayNameSimplified(int index) const {
    return slots_[static_cast<size_t>(index)].simplifiedDisplayName;
  }
  // Exact and case-sensitive; false and -1 when the name is not registered.
  bool FindClassIdFromClassName(int& index, const nxString& className) const;
  // Exchanges the create and destroy functions of a registered class (not a redirect) with
  // create and destroy; false, and nothing changed, when className names no such class. Lets a
  // test make a class's nodes with a stand-in for a while and put the class back afterwards.
  bool SwapClassFunctions(const nxString& className, nxCreateFunction& create,
                          nxDestroyFunction& destroy);

  // Registered, initialised, named and OnCreate run; no first-creation defaults.
  nxBase* CreateObjectLean(const nxString& className, nxBase* parent, unsigned char addAsChild);
  // CreateObjectLean, then OnFirstCreate.
  nxBase* CreateObject(const nxString& className, nxBase* parent, unsigned char addAsChild);
  // PreDestroy, then the class's destroy function; false for a node the pool did not make.
  bool DestroyObject(nxBase* node);

  // A class whose create and destroy functions are found by name in a shared library.
  unsigned LoadClass(const nxString& type, const nxString& className, const nxString& symbolBase,
                     const nxString& libraryPath);

  // Loads every file of folder matching pattern, in sorted order; the number that loaded.
  unsigned LoadPlugins(const nxString& folder, const nxString& pattern);
  // LoadPlugin, after compiling the file first when pattern is exactly "*.cpp".
  unsigned LoadPluginAutoCompile(const nxString& path, const nxString& pattern,
                                 const nxString& folder);
  // The module's start-up result, or 0.
  unsigned LoadPlugin(const nxString& path, const nxString& folder);

  const std::vector<nxString>& FailedPlugins() const { return failedPlugins_; }

 private:
  struct Slot {
    int32_t classIndex = 0;  // bound to the class-name parameter
    bool takesName = false;
    nxCreateFunction create = nullptr;
    nxCreateWithNameFunction createWithName = nullptr;
    nxDestroyFunction destroy = nullptr;
    nxString type;
    nxString className;
    nxString displayName;
    nxString simplifiedDisplayName;
    uint32_t createdCount = 0;
  };

  unsigned Register(const nxString& type, const nxString& className, bool takesName,
                    nxCreateFunction create, nxCreateWithNameFunction createWithName,
                    nxDestroyFunction destroy, const nxString& displayName);
  bool HasRoomForSlot() const;

  // A deque, so slots (and the class-index storage the parameters point at) never move as the
  // pool grows, without reserving room for kMaxClasses while the library loads: that
  // reservation ended a run under a low memory limit before main could say why.
  std::deque<Slot> slots_;
  int32_t count_ = 0;
  // Parameters before this index are the node's own, not class names.
  int firstClassParam_ = 0;
  std::vector<nxString> failedPlugins_;
};

// The single class pool, constructed when nxlib is loaded.
extern nxClassPool nxClasses;

// Creates a node of a registered class, initialised, named and (with addAsChild) added to
// parent; null with a warning when the class is not registered. The full form also runs the
// class's first-creation defaults.
nxBase* nxCreateObject(const nxString& className, nxBase* parent, unsigned char addAsChild);
nxBase* nxCreateObjectLean(const nxString& className, nxBase* parent, unsigned char addAsChild);
// PreDestroy, then the class's destroy function; false (with an error) for a node the pool did
// not make.
bool nxDestroyObject(nxBase* node);

// The pool's class name and display name of a registered class id.
nxString nxClassNameFromId(int classId);
nxString nxClassDisplayNameFromId(int classId);
// True and the id when className is registered; false and -1 otherwise.
bool nxFindClassIdFromClassName(int& classId, const nxString& className);
