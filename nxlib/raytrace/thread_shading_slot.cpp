// nxThreadShadingSlot and the stack of BSDFs that render states push onto.
#include "nxlib/raytrace/thread_shading_slot.h"

#include <new>

#include "nxlib/nodes/report.h"

template <class T>
nxStack<T>::nxStack(int capacity) {
  entries_.reset(new (std::nothrow) T[static_cast<size_t>(capacity)]);
  if (!entries_) {
    nxError("nxStack: Not enough memory to allocate stack!");
    return;
  }
  capacity_ = capacity;
}

template class nxStack<nxBsdf>;

nxThreadShadingSlot::nxThreadShadingSlot() : bsdfStack(kBsdfStackCapacity) {}
