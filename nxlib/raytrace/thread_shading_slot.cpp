// nxThreadShadingSlot and the stack of BSDFs that render states push onto.
#include "nxlib/raytrace/thread_shading_slot.h"

#include <new>

#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/participating_medium_shader.h"

// Builds a thread's shading slot: a BSDF stack of fixed capacity, and two shaders that the slot
// owns while its materials hold only raw pointers to them. The constructor wires those pointers,
// and the destructor clears them before the shaders are freed.
template <class T>
nxStack<T>::nxStack(int capacity) {
  entries_.reset(new (std::nothrow) T[static_cast<size_t>(capacity)]);
  if (!entries_) {
    nxError("nxStack: Not enough memory to allocate stack!");
    return;
  }
  // Set only once the storage exists: after a failed allocation it stays 0, so CanPush answers
  // false.
  capacity_ = capacity;
}

// The constructor is defined in this source file, so other files can link only the element types
// instantiated here.
template class nxStack<nxBsdf>;

nxThreadShadingSlot::nxThreadShadingSlot()
    : bsdfStack(kBsdfStackCapacity),
      exitShader_(std::make_unique<nxTranslucentShaderForSssExit>()),
      mediumShader_(std::make_unique<nxParticipatingMediumShader>()) {
  exitMaterial.surfaceShader = exitShader_.get();
  scatteringMaterial.surfaceShader = mediumShader_.get();
}

nxThreadShadingSlot::~nxThreadShadingSlot() {
  // The shaders go before the materials that point at them.
  exitMaterial.surfaceShader = nullptr;
  scatteringMaterial.surfaceShader = nullptr;
  exitShader_.reset();
  mediumShader_.reset();
}

void nxThreadShadingSlot::SetParticipatingMedium(int mode, const nxFCol& colourA,
                                                 const nxFCol& colourB) {
  mediumShader_->mode = mode;
  mediumShader_->colourA = colourA;
  mediumShader_->colourB = colourB;
}
