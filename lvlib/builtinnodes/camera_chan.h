// Camera channel files: the field splitting of chan and mov lines and the keyed values a line
// gives a camera.
#pragma once

inline constexpr int kApChanMaxFields = 10;

// Reads the leading numbers of a line (as strtod reads them, separated by white space), at most
// ten; answers how many were read. Reading stops at the first field that is not a number.
int apParseChanFields(const char* line, double fields[kApChanMaxFields]);

// What one line of a chan (or mov) file holds, by its number of fields; valid is false for a
// count the format does not take. Frame-less lines take the line's number.
struct apChanRecord {
  bool valid = false;
  double frame = 0.0;
  double translate[3] = {0.0, 0.0, 0.0};
  double rotate[3] = {0.0, 0.0, 0.0};
  bool hasVerticalFov = false;
  double verticalFov = 0.0;
  // Chan lines of ten or more fields: c8 read as a focal length, c9 the film aspect, c10 the
  // horizontal film aperture.
  bool hasFilmBack = false;
  double focalLength = 0.0;
  double filmAspect = 1.0;
  double filmWidth = 0.0;
};

apChanRecord apReadChanRecord(const char* line, bool isChan, int lineNumber);
