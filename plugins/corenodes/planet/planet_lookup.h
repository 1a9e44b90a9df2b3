// The planet that geo-referenced shaders place their data on, and the conversions between a
// point near it and latitude and longitude.
#pragma once

#include "nxlib/foundation/vector.h"

class nxBase;

struct PlanetPlacement {
  bool found = false;
  nxVector centre{0.0, -6378000.0, 0.0};
  double radius = 6378000.0;
  nx2Vector latLongAtApex;  // degrees
};

// The placement of the planet apFindPlanetNode finds for node (looked up once while an
// apPlanetLookupOnce is open for its tree). Values that cannot be read keep their defaults.
PlanetPlacement FindPlanet(const nxBase* node);

// Latitude and longitude in degrees of the direction of p from the planet's centre; longitude
// in [-180, 180), 0 at a pole.
void PlanetPointToLatLong(const PlanetPlacement& planet, const nxVector& p, double& latitude,
                          double& longitude);

// World X and Z of the point at latitude and longitude (degrees) on the planet's surface.
void PlanetLatLongToWorldXZ(const PlanetPlacement& planet, double latitude, double longitude,
                            double& x, double& z);
