// World files (".tfw") beside heightfield images: the name beside a ".tif" and the six values.
#pragma once

#include "nxlib/foundation/string.h"

// The six values in file order: x pixel size, two rotation terms, y pixel size, and the x and
// y of the centre of the top-left pixel.
struct apWorldFile {
  double values[6] = {0, 0, 0, 0, 0, 0};
  double PixelSizeX() const { return values[0]; }
  double PixelSizeY() const { return values[3]; }
  double OriginX() const { return values[4]; }
  double OriginY() const { return values[5]; }
};

// The world file of an image whose path ends with ".tif" (case-sensitive): the final extension
// replaced by ".tfw". Empty for any other path.
nxString apWorldFileName(const nxString& imagePath);
// Reads the first whitespace-separated number of each line. False, leaving `out` as it was, when
// the file does not open, a line holds no token or fewer than six values were read. A name that
// is no regular file, or a file that cannot be read to its end, is said in a warning line.
bool apReadWorldFile(const nxString& path, apWorldFile& out);
