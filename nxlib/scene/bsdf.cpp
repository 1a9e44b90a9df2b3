// The arithmetic of nxBsdf: blends of two scattering results.
#include "nxlib/scene/bsdf.h"

namespace {

// The kinds whose first lobe is merged rather than appended.
constexpr int kMergedKinds = 4;

}  // namespace

void nxBsdf::Blend(const nxFCol& wThis, const nxFCol& wOther, const nxBsdf& other) {
  // Other's share first: other may be this BSDF.
  const nxFCol otherEmission = other.emission * wOther;
  // A deep copy: scaling it leaves other untouched, and the appends below cannot move the lobes
  // being read when other is this BSDF.
  std::vector<nxBsdfComponent> scaled = other.lobes;
  for (nxBsdfComponent& lobe : scaled) lobe.ScaleColours(wOther);
  emission = emission * wThis + otherEmission;
  for (nxBsdfComponent& lobe : lobes) lobe.ScaleColours(wThis);

  // Index into scaled of the first lobe of each merged kind, -1 for none: kinds {4, 2, 2} give
  // found[2] = 1.
  int found[kMergedKinds] = {-1, -1, -1, -1};
  for (size_t i = 0; i < scaled.size(); ++i) {
    const int kind = scaled[i].kind;
    if (kind >= 0 && kind < kMergedKinds && found[kind] < 0) found[kind] = static_cast<int>(i);
  }
  for (int kind = 0; kind < kMergedKinds; ++kind) {
    if (found[kind] < 0) continue;
    const nxFCol add = scaled[static_cast<size_t>(found[kind])].colour1;
    if (nxBsdfComponent* mine = FirstLobeOfKind(kind)) {
      mine->colour1 += add;
      mine->colour2 += add;
      mine->weightColour += add;
    } else {
      // Only the kind and first colour carry over; the other fields, such as roughness and
      // tracedTint, start from their defaults.
      lobes.emplace_back(kind, add);
    }
  }
  for (size_t i = 0; i < scaled.size(); ++i) {
    const int kind = scaled[i].kind;
    // Skips just the lobe merged above, so a second one of the same kind is still appended.
    if (kind >= 0 && kind < kMergedKinds && found[kind] == static_cast<int>(i)) continue;
    lobes.push_back(scaled[i]);
  }
}

nxBsdf nxBsdf::operator+=(const nxBsdf& other) {
  const nxFCol one(1.0f, 1.0f, 1.0f);
  Blend(one, one, other);
  return *this;
}

// target is the receiver of Blend, so the weights change places.
void nxBsdf::WeightedCopyTo(nxBsdf& target, const nxFCol& wThis, const nxFCol& wTarget) const {
  target.Blend(wTarget, wThis, *this);
}
