// Recording and undoing the reset of modified population instances.
#include "lvlib/undo/pop_instance_modification_undo_object.h"

#include <algorithm>
#include <string>

#include "lvlib/population/populator4.h"

namespace {
// Not kBaseSize: that name is the undo object base's own and would win inside its members.
constexpr uint64_t kSmallestSize = 168;
constexpr uint64_t kSizeBeforePath = 84;
constexpr uint64_t kBytesPerRecord = 88;
}  // namespace

apPopInstanceModificationUndoObject::~apPopInstanceModificationUndoObject() = default;

// Copies may share the records: the object never changes them, and restoring copies them.
apPopInstanceModificationUndoObject& apPopInstanceModificationUndoObject::operator=(
    const apPopInstanceModificationUndoObject& other) {
  LV2UndoObject::operator=(other);
  mode = other.mode;
  nodePath = other.nodePath;
  records = other.records;
  return *this;
}

void apPopInstanceModificationUndoObject::Set(Populator4* population, const Records& source,
                                              int32_t newMode) {
  if (!population || source.empty()) return;
  mode = newMode;
  nodePath = population->NameAndPath();
  // Private copies: later edits of the population's records must not change what comes back.
  for (const auto& [id, record] : source)
    if (record) records.emplace(id, std::make_shared<PopulatorParticle4ExtraData>(*record));
  UpdateDescription();
}

void apPopInstanceModificationUndoObject::UpdateDescription() {
  const char* text =
      mode == kModeResetAll ? "Reset All Modified Instances in " : "Reset Modified Instance(s) in ";
  SetDescription(std::string(text) + nodePath.Str());
}

bool apPopInstanceModificationUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* same = dynamic_cast<const apPopInstanceModificationUndoObject*>(other.get());
  return same && LV2UndoObject::IsThisYou(other) && same->mode == mode &&
         same->nodePath == nodePath;
}

void apPopInstanceModificationUndoObject::Perform() {
  if (mode == kModeNone) return;
  auto* population = dynamic_cast<Populator4*>(FindNode(nodePath));
  if (!population) return;
  // Undoing a reset of all puts the whole map back in place of the node's; a reset of
  // selected instances goes back beside the node's other entries.
  population->RestoreInstanceModifications(records, mode != kModeResetSelected);
}

uint64_t apPopInstanceModificationUndoObject::GetSize() const {
  return std::max(kSmallestSize,
                  kSizeBeforePath + nodePath.Length() + kBytesPerRecord * records.size());
}
