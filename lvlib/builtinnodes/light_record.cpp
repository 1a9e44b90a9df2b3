// The light makers' shared record scheme and glowing sphere.
#include "lvlib/builtinnodes/light_record.h"

#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

// Builds the parts that light nodes share: nxLight records, their colours, and an optional sphere
// group that makes a light visible. A point light starts from apDefaultLightRecord, has the node's
// switches laid over it, and stays white until apSetLightColours runs, so a caller colours the
// record before adding it to a scene. Shaders made by apCreatePoolShader belong to the returned
// pointer, whose deleter hands them to nxDestroyObject. apAddGlowingSphere only borrows them, and
// the material it adds refers to the same shader objects.
void apPoolObjectDeleter::operator()(nxShader* shader) const {
  if (shader) nxDestroyObject(shader);
}

apPoolShader apCreatePoolShader(const char* className) {
  // A plug-in that is not loaded is no error: the node goes on without the shader.
  int id = -1;
  // The id itself is not used. The lookup only settles whether the class exists, so an unknown
  // name returns null before any creation is tried.
  if (!nxClasses.FindClassIdFromClassName(id, nxString(className))) return nullptr;
  nxBase* node = nxCreateObject(nxString(className), nullptr, 0);
  if (!node) return nullptr;
  auto* shader = dynamic_cast<nxShader*>(node);
  // The name is just text, so the node's type is known only at run time. The node was created
  // without a parent, so one of another type has to be destroyed here or nothing would own it.
  if (!shader) {
    nxDestroyObject(node);
    return nullptr;
  }
  return apPoolShader(shader);
}

nxLight apDefaultLightRecord() {
  nxLight light;
  light.surfaceColour = nxFCol(1, 1, 1);
  light.atmosphereColour = nxFCol(1, 1, 1);
  light.maxDistance = 1e12;
  light.radius = 0;
  light.angularRadius = 0.017453292519943278;  // one degree
  light.softShadowRadius = 0;
  light.softShadowAngularRadius = 0;
  light.areaJitter = 1.0;
  light.softShadowSamples = 9;
  light.position = nxVector(0, 0, 0);
  light.direction = nxVector(1, 0, 0);
  light.view.reset();
  light.colourShader = nullptr;
  light.isDirectional = true;
  light.castShadows = true;
  light.shadowsOfSurfaces = true;
  light.shadowsOfAtmosphere = true;
  light.softShadows = false;
  light.glowInAtmosphere = true;
  light.specularHighlights = true;
  light.enviroGIMode = false;
  light.enviroShadowsOfSurfaces = true;
  light.enviroShadowsOfAtmosphere = true;
  light.isEnviroLight = false;
  light.enviroLocalShadowsOfSurfaces = false;
  light.enviroLocalShadowsOfAtmosphere = false;
  return light;
}

void apApplyLightSwitches(nxLight& light, const apLightSwitches& switches) {
  // A stored 2 counts as off here, whereas LightSourceMaker::Make tests its two light switches
  // against zero, where 2 counts as on.
  light.castShadows = apIsOne(switches.castShadows);
  light.shadowsOfSurfaces = apIsOne(switches.shadowsOfSurfaces);
  light.shadowsOfAtmosphere = apIsOne(switches.shadowsOfAtmosphere);
  light.softShadows = apIsOne(switches.softShadows);
  light.glowInAtmosphere = apIsOne(switches.glowInAtmosphere);
  light.specularHighlights = apIsOne(switches.specularHighlights);
}

nxLight apPointLightRecord(const nxVector& position, double radius, const apLightSwitches& switches,
                           double maxDistance, int softShadowSamples,
                           std::shared_ptr<nxView>& view) {
  // Views of lights use the heading-pitch-bank order.
  constexpr uint32_t kPointLightViewOrder = 10;
  nxLight light = apDefaultLightRecord();
  view = std::make_shared<nxView>();
  light.isDirectional = false;
  light.position = position;
  // This overwrites the defaults: glowInAtmosphere starts true in the record but becomes false
  // with an untouched apLightSwitches, which holds 0.
  apApplyLightSwitches(light, switches);
  light.maxDistance = maxDistance;
  light.softShadowSamples = softShadowSamples;
  light.radius = light.softShadowRadius = radius;
  view->Init(position, nxRotation(0, 0, 0, kPointLightViewOrder), 0, 0, 1.0, 1.0, false,
             kProjectionPerspective);
  light.view = view;
  return light;
}

void apSetLightColours(nxLight& light, const nxManRgb& colour, double strength, bool surfaces,
                       bool atmosphere) {
  const float s = static_cast<float>(strength);
  const nxFCol k = colour.ToRender();
  const nxFCol lit(k.r * s, k.g * s, k.b * s);
  // The default record is white, so a channel that is off must be set to black explicitly or it
  // would still light.
  light.surfaceColour = surfaces ? lit : nxFCol(0, 0, 0);
  light.atmosphereColour = atmosphere ? lit : nxFCol(0, 0, 0);
}

bool apAddGlowingSphere(nxScene& scene, const nxString& groupName, nxBase* maker,
                        nxShader* geometryShader, nxShader* constantShader, const nxVector& centre,
                        double radius, const nxManRgb& colour, double colourScale) {
  const int32_t group = scene.BeginGroup(groupName);
  nxScene& body = *scene.GetPGroup(group)->scene;
  body.SetCastsShadows(false);
  body.SetIsVisibleInReflections(false);
  // The maker reuses one shader, so these values also reach materials of scenes it built earlier.
  if (geometryShader) {
    geometryShader->SetParam("centre", centre, maker, true);
    geometryShader->SetParam("radius", radius, maker, true);
  }
  nxMaterial material;
  material.geometryDisplacer = geometryShader;
  material.surfaceDisplacer = constantShader;
  material.surfaceShader = constantShader;
  const uint32_t m = scene.AddMaterial(material);
  const int added = scene.AddPolySphere(centre, nxVector(radius, radius, radius), 16, 8, m);
  // The group is closed before the result is tested, so a failed sphere does not leave it open for
  // whatever the caller adds next.
  scene.EndGroup();
  if (!added) return false;
  if (constantShader) {
    // The scaling works on the stored components and keeps their tag, without the ToRender step
    // that the light's own colours go through. A red of 0.5 with a scale of 4 gives 2.
    nxManRgb glow(static_cast<float>(colour.r * colourScale),
                  static_cast<float>(colour.g * colourScale),
                  static_cast<float>(colour.b * colourScale), colour.tag);
    glow.flag = 0;
    constantShader->SetParam("colour", glow, maker, true);
  }
  return true;
}
