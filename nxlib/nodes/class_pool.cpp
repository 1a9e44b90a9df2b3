// The class pool: registration by name, redirects, look-ups, and creation and destruction of nodes.
#include "nxlib/nodes/class_pool.h"

#include "nxlib/nodes/report.h"

namespace {

bool TooLong(const nxString& text) { return text.Length() > nxClassPool::kMaxNameLength; }

// The display name without the part the category already says.
nxString SimplifiedDisplayName(const nxString& display, const nxString& type) {
  if (type.BeginsWith("shader", true) && display.EndsWith(" shader", false))
    return display.SubString(0, static_cast<int>(display.Length()) - 7);
  if (type.BeginsWith("heightfield", true) && display.BeginsWith("Heightfield ", false))
    return display.SubString(12, static_cast<int>(display.Length()) - 12).Humanized();
  return display;
}

}  // namespace

nxClassPool::nxClassPool() { firstClassParam_ = NumParams(); }

nxClassPool::~nxClassPool() = default;

bool nxClassPool::HasRoomForSlot() const {
  if (count_ < kMaxClasses) return true;
  nxError(nxClassPoolText::kAddClassPoolFull);
  return false;
}

unsigned nxClassPool::AddClass(const nxString& type, const nxString& className,
                               nxCreateFunction create, nxDestroyFunction destroy,
                               const nxString& displayName) {
  return Register(type, className, false, create, nullptr, destroy, displayName);
}

unsigned nxClassPool::AddClass(const nxString& type, const nxString& className,
                               nxCreateWithNameFunction create, nxDestroyFunction destroy,
                               const nxString& displayName) {
  return Register(type, className, true, nullptr, create, destroy, displayName);
}

unsigned nxClassPool::Register(const nxString& type, const nxString& className, bool takesName,
                               nxCreateFunction create, nxCreateWithNameFunction createWithName,
                               nxDestroyFunction destroy, const nxString& displayName) {
  if (TooLong(type) || TooLong(className) || TooLong(displayName)) {
    nxError(nxClassPoolText::kAddClassTooLong);
    return 0;
  }
  // Refused: a class named like one of the node's own parameters could never be found again.
  for (int i = 0; i < firstClassParam_; ++i) {
    if (ParamName(i) == className) {
      nxError(nxClassPoolText::kAddClassReservedName + className);
      return 0;
    }
  }
  if (!HasRoomForSlot()) return 0;

  const int n = count_;
  slots_.emplace_back();
  Slot& slot = slots_.back();
  slot.type = type;
  if (!slot.type.EndsWith("/", true)) slot.type += "/";
  slot.className = className;
  Param(slot.classIndex, className.Str(), n);
  slot.displayName = displayName.Length() ? displayName : className.Humanized();
  slot.simplifiedDisplayName = SimplifiedDisplayName(slot.displayName, slot.type);
  slot.takesName = takesName;
  slot.create = create;
  slot.createWithName = createWithName;
  slot.destroy = destroy;
  ++count_;
  return static_cast<unsigned>(count_);
}

bool nxClassPool::AddClassNameRedirect(const nxString& oldName, const nxString& newName) {
  int target = -1;
  if (!FindClassIdFromClassName(target, newName)) return false;
  if (!HasRoomForSlot()) return false;
  slots_.emplace_back();
  // The slot keeps empty strings and no functions; its index storage holds the target's index.
  Param(slots_.back().classIndex, oldName.Str(), target);
  ++count_;
  return true;
}

bool nxClassPool::FindClassIdFromClassName(int& index, const nxString& className) const {
  index = -1;
  int param = 0;
  if (!FindParam(param, className.Str()) || param < firstClassParam_) return false;
  index = *static_cast<const int32_t*>(ParamPtr(param));
  return true;
}

bool nxClassPool::SwapClassFunctions(const nxString& className, nxCreateFunction& create,
                                     nxDestroyFunction& destroy) {
  int index = -1;
  if (!FindClassIdFromClassName(index, className) || index < 0 || index >= count_) return false;
  Slot& slot = slots_[static_cast<size_t>(index)];
  if (slot.className != className || slot.createWithName) return false;
  std::swap(slot.create, create);
  std::swap(slot.destroy, destroy);
  return true;
}

nxBase* nxClassPool::CreateObjectLean(const nxString& className, nxBase* parent,
                                      unsigned char addAsChild) {
  int index = -1;
  if (!FindClassIdFromClassName(index, className)) {
    nxWarning(nxClassPoolText::kUnrecognisedClass + className);
    return nullptr;
  }
  Slot& slot = slots_[static_cast<size_t>(index)];
  nxBase* node = nullptr;
  if (slot.takesName) {
    if (slot.createWithName) node = slot.createWithName(className.Str());
  } else if (slot.create) {
    node = slot.create();
  }
  if (!node) return nullptr;

  node->SetRegisteredClassId(index);
  node->Init(parent, addAsChild);
  ++slot.createdCount;

  nxString stem = className;
  if (stem.BeginsWith("lvv_", true)) stem = stem.SubString(4, static_cast<int>(stem.Length()) - 4);
  node->SetName(stem.Humanized() + " %02d");
  node->OnCreate();
  return node;
}

nxBase* nxClassPool::CreateObject(const nxString& className, nxBase* parent,
                                  unsigned char addAsChild) {
  nxBase* node = CreateObjectLean(className, parent, addAsChild);
  if (node) node->OnFirstCreate();
  return node;
}

bool nxClassPool::DestroyObject(nxBase* node) {
  if (!node) return false;
  if (!node->IsRegistered()) {
    nxError(nxClassPoolText::kNoRegisteredClassId);
    return false;
  }
  node->PreDestroy();
  const int id = node->RegisteredClassId();
  if (id < count_ && slots_[static_cast<size_t>(id)].destroy) {
    slots_[static_cast<size_t>(id)].destroy(node);
  } else {
    // An id given by hand names no destroy function; the virtual destructor still frees the node.
    delete node;
  }
  return true;
}

nxBase* nxCreateObject(const nxString& className, nxBase* parent, unsigned char addAsChild) {
  return nxClasses.CreateObject(className, parent, addAsChild);
}

nxBase* nxCreateObjectLean(const nxString& className, nxBase* parent, unsigned char addAsChild) {
  return nxClasses.CreateObjectLean(className, parent, addAsChild);
}

bool nxDestroyObject(nxBase* node) { return nxClasses.DestroyObject(node); }

nxString nxClassNameFromId(int classId) {
  if (classId < 0 || classId >= nxClasses.NumClasses()) return kNxUnregisteredClassName;
  return nxClasses.ClassName(classId);
}

nxString nxClassDisplayNameFromId(int classId) {
  if (classId < 0 || classId >= nxClasses.NumClasses()) return kNxUnregisteredClassName;
  return nxClasses.ClassDisplayName(classId);
}

bool nxFindClassIdFromClassName(int& classId, const nxString& className) {
  return nxClasses.FindClassIdFromClassName(classId, className);
}
