// The getter functions: the shading point, the camera, the frame and the shading and lighting
// results the render state holds for the point.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Each answers its reading while enabled; disabled, the main input's value of its kind, or zero
// without one. They read only the calling thread's shading interface.

#define FUNCTIONNODES_GETTER(Class, Base, Kind, Value) \
  class Class : public Base {                          \
   public:                                             \
    Kind Value(nxShadingInterface& si) override;       \
  };                                                   \
  FUNCTIONNODES_DECLARE_FACTORY(Class)

FUNCTIONNODES_GETTER(GetAltitude, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_GETTER(GetAltitudeInTexture, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_GETTER(GetDiffuseColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_GETTER(GetEmittedColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_GETTER(GetSpecularColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_GETTER(GetFinalAlpha, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_GETTER(GetFinalColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_GETTER(GetFinalOpacity, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_GETTER(GetFrameNumber, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_GETTER(GetCameraPosition, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_GETTER(GetRayOrigin, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_GETTER(GetNormalVector, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_GETTER(GetNormalInGeometry, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_GETTER(GetNormalInTexture, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_GETTER(GetPositionVector, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_GETTER(GetPositionInGeometry, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_GETTER(GetPositionInTexture, nxVectorFunction, nxVector, VectorValue);

#undef FUNCTIONNODES_GETTER
