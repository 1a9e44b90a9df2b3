// Recording and undoing the deletion and restoration of population instances.
#include "lvlib/undo/pop_instance_delete_undo_object.h"

#include <algorithm>
#include <string>

#include "lvlib/population/populator4.h"

namespace {
// Not kBaseSize: that name is the undo object base's own and would win inside its members.
constexpr uint64_t kSmallestSize = 168;
constexpr uint64_t kSizeBeforePath = 84;
constexpr uint64_t kBytesPerId = 4;
}  // namespace

apPopInstanceDeleteUndoObject::~apPopInstanceDeleteUndoObject() = default;

apPopInstanceDeleteUndoObject& apPopInstanceDeleteUndoObject::operator=(
    const apPopInstanceDeleteUndoObject& other) {
  // A hand-written operator does not assign the base part by itself; without this call the
  // description would not be carried over.
  LV2UndoObject::operator=(other);
  mode = other.mode;
  nodePath = other.nodePath;
  ids = other.ids;
  return *this;
}

void apPopInstanceDeleteUndoObject::Set(Populator4* population, const std::set<uint32_t>& idSet,
                                        int32_t newMode) {
  mode = newMode;
  // Without a population the path stays empty. The description is built last because it reads both
  // mode and path.
  nodePath = population ? population->NameAndPath() : nxString();
  ids = idSet;
  UpdateDescription();
}

void apPopInstanceDeleteUndoObject::UpdateDescription() {
  // Any mode other than delete gets the restore text, even one that Perform ignores.
  const char* verb =
      mode == kModeDelete ? "Delete Population Instances in " : "Restore Population Instances in ";
  SetDescription(std::string(verb) + nodePath.Str());
}

bool apPopInstanceDeleteUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  // A null or foreign object yields null here and compares as different before its fields are
  // touched.
  const auto* same = dynamic_cast<const apPopInstanceDeleteUndoObject*>(other.get());
  return same && LV2UndoObject::IsThisYou(other) && same->mode == mode &&
         same->nodePath == nodePath && same->ids == ids;
}

void apPopInstanceDeleteUndoObject::Perform() {
  // The node is looked up by path at undo time, so after a rename, a removal or a change of class
  // under that path nothing happens.
  auto* population = dynamic_cast<Populator4*>(FindNode(nodePath));
  if (!population) return;
  // The action is the inverse of the recorded step; an unknown mode does nothing.
  if (mode == kModeDelete)
    population->UndeleteInstances(ids);
  else if (mode == kModeRestore)
    population->DeleteInstances(ids);
}

uint64_t apPopInstanceDeleteUndoObject::GetSize() const {
  // For a path of 6 characters and 30 ids this gives 84 + 6 + 120 = 210; smaller sums are raised
  // to 168.
  return std::max(kSmallestSize, kSizeBeforePath + nodePath.Length() + kBytesPerId * ids.size());
}
