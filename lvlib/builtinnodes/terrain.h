// TERRAIN2, the height grid of a terrain file (".lvt"), and the routines that read, write and
// interpolate it.
#pragma once

#include <cstdint>

// A plain record shared with the heightfield nodes and the LWO export operator; Terrain_Init
// makes it safe to hand to Terrain_Allocate, the only routine that replaces `heights`.
struct TERRAIN2 {
  float* heights;  // owned (new[]): xPoints * yPoints heights, row 0 first; null after Init
  int16_t xPoints;
  int16_t yPoints;
  int16_t xSize;  // xPoints - 1
  int16_t ySize;  // yPoints - 1
  int16_t minSize;
  int16_t maxSize;
  float xScale;  // metres per sample spacing
  float yScale;
  float zScale;  // metres per height unit
  float radius;  // planet radius, kilometres
  int16_t curveMode;
  float minZ;
  float maxZ;
  float zRange;  // maxZ - minZ, never below 4
};

void Terrain_Init(TERRAIN2* t);
// Always 1; a failed allocation throws. Callers shrink a record they no longer need to 1 x 1.
int Terrain_Allocate(TERRAIN2* t, int xPoints, int yPoints);
void Terrain_FindZRange(TERRAIN2* t, float* heights);
// Mode 0 reads the header into the record, mode 1 also the heights into `heights`, which must
// hold the record's grid: Terrain_OpenFile(t, t->heights, path, 0), Terrain_Allocate with the
// counts read, Terrain_OpenFile(t, t->heights, path, 1). 1 on success, 0 after an error report.
int Terrain_OpenFile(TERRAIN2* t, float* heights, const char* path, int mode);
// 1 on success; 0 after an error report, the file at `path` then as it was.
int Terrain_SaveFile(TERRAIN2* t, float* heights, const char* path);
// Heights at fractional sample positions (x across, y down, in sample spacings).
float Terrain_InterAlt(TERRAIN2* t, double x, double y);
double Terrain_SmoothInterAlt(TERRAIN2* t, double x, double y, double* normal);
// Writes the grid as LightWave object tiles and one scene file; 1 when every tile was written.
int Terrain_ExportLWO(TERRAIN2* t, float* heights, const char* path, int scaled);

namespace terrain_text {
constexpr const char* kMagic = "LUMIVALETERRAIN ";
constexpr const char* kCannotOpen = "Unable to open terrain file";
constexpr const char* kNotTerrain = "This is not a Lumivale terrain file";
constexpr const char* kSaveCannotOpen = "Terrain Save: Unable to open output file";
constexpr const char* kSaveCannotWrite = "Terrain Save: Unable to write output file";
constexpr const char* kSaveBadSize =
    "Terrain Save: A terrain file holds 1 to 32767 points across and down";
constexpr const char* kNoMemory = "Not enough memory for the terrain's heights";
constexpr const char* kSaveOutOfRange =
    "Terrain Save: The heights span more than a terrain file can hold";
}  // namespace terrain_text
