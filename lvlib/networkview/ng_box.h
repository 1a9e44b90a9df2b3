// ngBox: an axis-aligned box of the network plane, minimum corner then maximum corner.
#pragma once

struct ngBox {
  double minX = 0.0, minY = 0.0, minZ = 0.0;
  double maxX = 0.0, maxY = 0.0, maxZ = 0.0;

  double Width() const { return maxX - minX; }
  double Height() const { return maxY - minY; }
  // In x and y only: the plane is what the user sees.
  bool HoldsPoint(double x, double y) const {
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
  }
  // This box lies strictly inside the other in x and y.
  bool StrictlyInside(const ngBox& other) const {
    return minX > other.minX && maxX < other.maxX && minY > other.minY && maxY < other.maxY;
  }
};
