// The MOLA map shader's parameters, tile tables, tile cache and lookup.
#include "plugins/corenodes/terrain/mola_map_shader.h"

#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

// Displaces or whitens a surface from planetary elevation tiles. CriticalSection turns the
// geometric normal into latitude and longitude, asks the selected WhichTile function for a tile,
// has GetImage load it on demand, and returns a height or colour with a mask weight. Displace and
// Shade run the input shader first and then apply that result. The tile cache, its ring and the
// tile selector are shared state under lock_; changing the folder or data set clears the cache and
// picks the selector again.
constexpr double kRadToDeg = 57.29577951308238;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// The tile files of the data sets, in tile-index order.
const char* const kTile064Names[] = {"megt00n000gb.img", "megt00n180gb.img", "megt90n000gb.img",
                                     "megt90n180gb.img"};
const char* const kTile128Names[] = {
    "megt44s000hb.img", "megt44s090hb.img", "megt44s180hb.img", "megt44s270hb.img",
    "megt00n000hb.img", "megt00n090hb.img", "megt00n180hb.img", "megt00n270hb.img",
    "megt44n000hb.img", "megt44n090hb.img", "megt44n180hb.img", "megt44n270hb.img",
    "megt88n000hb.img", "megt88n090hb.img", "megt88n180hb.img", "megt88n270hb.img"};

// Endings of the tile and label files of each data set; a picked file selects its data set.
struct Suffix {
  const char* image;
  const char* label;
  int dataSet;
};
// The last column uses the same numbers as the data set menu and the switch in ResetCache; the
// three must agree.
const Suffix kSuffixes[] = {{"eb.img", "eb.lbl", 0},
                            {"fb.img", "fb.lbl", 1},
                            {"gb.img", "gb.lbl", 2},
                            {"hb.img", "hb.lbl", 3}};
// A tile file name's length: what is left of a picked path is its folder.
constexpr int kTileNameLength = 16;

// Keeps a divisor at least 1e-12 from zero while preserving its sign; exactly zero becomes +1e-12.
double Guarded(double d) {
  if (std::fabs(d) > 1e-12) return d;
  return d < 0.0 ? -1e-12 : 1e-12;
}

// A grid of columns x rows tiles of width x span degrees from longitude 0 and latitude south0.
bool GridTile(double latitude, double longitude, int columns, int rows, double width, double span,
              double south0, const char* const* names, MOLATile& tile) {
  // For the 2 x 2 set, latitude 10 and longitude 200 give c = 1 and r = floor(100 / 90) = 1, so
  // index 3: south 0, west 180, north 90, east 360.
  const double c = std::floor(longitude / width);
  const double r = std::floor((latitude - south0) / span);
  // Tested before the casts and phrased so that NaN fails as well. Upper edges are outside:
  // longitude 360 with width 180 gives c = 2 and no tile. On failure tile is left untouched.
  if (!(c >= 0.0 && c < columns && r >= 0.0 && r < rows)) return false;
  const int column = static_cast<int>(c);
  const int row = static_cast<int>(r);
  // Rows run from south to north, so the name tables must list the southernmost row first. The
  // index also serves as the tile's slot in the cache arrays.
  tile.index = column + columns * row;
  tile.name = names[tile.index];
  tile.south = row * span + south0;
  tile.west = column * width;
  tile.north = tile.south + span;
  tile.east = tile.west + width;
  return true;
}

// One image covers the globe, so there is no position to test and slot 0 is the only one used.
bool WholeTile(const char* name, MOLATile& tile) {
  tile.index = 0;
  tile.name = name;
  tile.south = -90.0;
  tile.west = 0.0;
  tile.north = 90.0;
  tile.east = 360.0;
  return true;
}

}  // namespace

bool MOLAMapShader::WhichTile016(double, double, MOLATile& tile) {
  return WholeTile("megt90n000eb.img", tile);
}

bool MOLAMapShader::WhichTile032(double, double, MOLATile& tile) {
  return WholeTile("megt90n000fb.img", tile);
}

bool MOLAMapShader::WhichTile064(double latitude, double longitude, MOLATile& tile) {
  return GridTile(latitude, longitude, 2, 2, 180.0, 90.0, -90.0, kTile064Names, tile);
}

bool MOLAMapShader::WhichTile128(double latitude, double longitude, MOLATile& tile) {
  // Four rows of 44 degrees reach from -88 to 88. Latitude 50, longitude 100 gives row 3, column
  // 1, index 13; latitude 89 gives row 4 and thus no tile.
  return GridTile(latitude, longitude, 4, 4, 90.0, 44.0, -88.0, kTile128Names, tile);
}

MOLAMapShader::MOLAMapShader() {
  // The values stored here are the ones ResetCache switches on.
  dataSetMenu_.SetMenuItemTextAndValue(0, "MEGT016 megt90n000eb.img (32 Mb)", 0);
  dataSetMenu_.SetMenuItemTextAndValue(1, "MEGT032 megt90n000fb.img (128 Mb)", 1);
  dataSetMenu_.SetMenuItemTextAndValue(2, "MEGT064 megt------gb.img (512 Mb)", 2);
  dataSetMenu_.SetMenuItemTextAndValue(3, "MEGT128 megt------hb.img (2048 Mb)", 3);
  imageFilename.SetIsHidden();
  blendingShader.SetNodeType(kNxNodeTypeShader);

  Gui(static_cast<nxGuiHint>(27));
  Param(imageFilename, "image_filename", nxString());
  Param(dataSet, "data_set", 2, &dataSetMenu_);
  Gui(static_cast<nxGuiHint>(28));
  Gui(static_cast<nxGuiHint>(14));
  Gui(static_cast<nxGuiHint>(6));
  Param(flipEW, "flip_E-W", 0);
  Gui(static_cast<nxGuiHint>(0), 4);
  Gui(static_cast<nxGuiHint>(4));
  Param(flipSN, "flip_S-N", 0);
  Gui(static_cast<nxGuiHint>(1), 4);
  Param(positionCenter, "position_center", 0);
  Gui(static_cast<nxGuiHint>(0), 4);
  Gui(static_cast<nxGuiHint>(4));
  // Starts as the opposite of position_center, the state that OnParamChanged maintains when either
  // is switched on.
  Param(positionLowerLeft, "position_lower_left", 1);
  Gui(static_cast<nxGuiHint>(1), 4);
  Param(position, "position", nxVector(0, 0, 0));
  Param(size, "size", nx2Vector(1, 1));
  Gui(static_cast<nxGuiHint>(15));
  Gui(static_cast<nxGuiHint>(6));
  Gui(static_cast<nxGuiHint>(27));
  Param(heightMultiplier, "height_multiplier", 1.0);
  Param(smoothInterpolation, "smooth_interpolation", 1);
  Gui(static_cast<nxGuiHint>(28));
  Gui(static_cast<nxGuiHint>(14));
  Param(borderBlending, "border_blending", 0.0);
  Gui(static_cast<nxGuiHint>(15));
  nxDeclareBlendShaderParams(this, blendByShader, blendingShader, invertBlendShader);
}

MOLAMapShader::~MOLAMapShader() = default;

// The caller must hold lock_, since a render thread may be reading the tiles dropped here.
// Clearing the tried flags also lets files that failed to load be tried again.
void MOLAMapShader::ResetCache() {
  for (int i = 0; i < kCacheSlots; ++i) {
    tiles_[i].reset();
    tried_[i] = false;
    ring_[i] = 0;
  }
  loaded_ = 0;
  head_ = 0;
  switch (dataSet) {
    case 0:
      whichTile_ = WhichTile016;
      break;
    case 1:
      whichTile_ = WhichTile032;
      break;
    case 2:
      whichTile_ = WhichTile064;
      break;
    case 3:
      whichTile_ = WhichTile128;
      break;
    // An unknown data set keeps the previous selector.
    default:
      break;
  }
}

void MOLAMapShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  const nxString name = ParamName(index);
  const bool byUser = changer == nxWhoUser || changer == nxWhoUserIndirect;
  if (name == nxString("image_filename") || name == nxString("data_set")) {
    // The lock ends with this block. The SetParam calls below can re-enter this handler, and
    // locking a std::mutex twice on one thread is undefined.
    std::lock_guard<std::mutex> hold(lock_);
    ResetCache();
  }
  if (name == nxString("image_filename") && byUser) {
    const nxString path = imageFilename.FullPath();
    // At least 16 characters are needed, or the folder length below would be negative.
    if (path.Length() > 15) {
      for (const Suffix& s : kSuffixes) {
        if (!path.EndsWith(s.image, false) && !path.EndsWith(s.label, false)) continue;
        // The separator stays in the folder, because GetImage appends the tile name directly:
        // "/maps/megt90n000eb.img" has 22 characters and leaves "/maps/", with data set 0.
        const nxString folder =
            path.SubString(0, static_cast<int>(path.Length()) - kTileNameLength);
        // Passing this as the changer makes byUser false in the nested notices, so the shortened
        // path is not parsed again.
        SetParam("data_set", s.dataSet, this, true);
        SetParam("image_filename", folder, this);
        break;
      }
    }
  }
  // Switching one placement mode on clears the other. The nested notice then sees a zero and
  // stops; switching a mode off leaves the other alone.
  if (name == nxString("position_center") && positionCenter)
    SetParam("position_lower_left", static_cast<unsigned char>(0), this, true);
  if (name == nxString("position_lower_left") && positionLowerLeft)
    SetParam("position_center", static_cast<unsigned char>(0), this, true);
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
}

// Returns 1 on each path, so the caller learns of success from tiles_[index]. The caller must hold
// lock_.
int MOLAMapShader::GetImage(int index, const char* fileName) {
  // A failed file is remembered as tried and not opened again for each shading point.
  if (tiles_[index] || tried_[index]) return 1;
  const nxString folder = imageFilename.FileStringR();
  if (folder.Length() == 0) {
    tried_[index] = true;
    return 1;
  }
  if (loaded_ >= kCacheSlots) {
    // When the ring is full, head_ has wrapped round to the entry written longest ago. Its tried
    // flag is cleared too, or the early return above would block a reload.
    const int oldest = ring_[head_];
    tiles_[oldest].reset();
    tried_[oldest] = false;
    --loaded_;
  }
  tiles_[index] = std::make_unique<nxImage>();
  const nxString path = imageFilename.FullPath() + fileName;
  // The ring and count advance on success alone; a failed read drops the empty image, so a
  // non-null slot means a loaded tile.
  if (tiles_[index]->ReadMOLA(path.Str())) {
    ring_[head_] = index;
    ++loaded_;
    head_ = (head_ + 1) % kCacheSlots;
  } else {
    tiles_[index].reset();
  }
  tried_[index] = true;
  return 1;
}

int MOLAMapShader::CriticalSection(nxShadingInterface& si, bool displace, double& height,
                                   nxFCol& colour, nxFCol& weight) {
  // Held until return, because the image pointer taken below must not be reset by another thread
  // during the lookup.
  std::lock_guard<std::mutex> hold(lock_);
  // Zero weight is how the early returns of 1 say "no effect". A return of 0 means failure, and
  // Displace and Shade pass it on as false.
  weight = nxFCol(0, 0, 0);
  const nxVector ng = si.Ng();
  const double length = ng.Length();
  // A near-zero normal gets a finite factor instead of a division by zero; an exact zero vector
  // ends at latitude and longitude 0.
  const double k = length <= 1e-12 ? 1e12 : 1.0 / length;
  const double x = ng.x * k, y = ng.y * k, z = ng.z * k;
  const double t = std::sqrt(x * x + z * z);
  double longitude = 0.0;
  if (t != 0.0) {
    // Longitude 0 lies towards -z and grows through +x: -z gives 0, +x 90, +z 180 and -x 270. The
    // clamp keeps rounding from pushing asin outside its domain.
    double theta = std::asin(std::max(-1.0, std::min(1.0, x / t)));
    if (z > 0.0) theta = kPi - theta;
    if (theta < 0.0) theta += kTwoPi;
    longitude = theta * kRadToDeg;
  }
  double latitude = 0.0;
  const double r = std::sqrt(y * y + t * t);
  if (r != 0.0) {
    double phi = std::asin(std::max(-1.0, std::min(1.0, y / r)));
    if (phi < 0.0) phi += kTwoPi;
    latitude = phi * kRadToDeg;
    // Undoes the wrap above for the southern half: y = -0.5 gives -30 degrees, then 330, then -30
    // again.
    if (latitude > 90.0) latitude -= 360.0;
  }

  MOLATile tile;
  if (!whichTile_(latitude, longitude, tile)) return 1;
  lastTile_ = tile;
  GetImage(tile.index, tile.name);
  const nxImage* image = tiles_[tile.index].get();
  if (!image) return 0;
  const int W = image->Width();
  const int H = image->Height();
  if (W == 0 || H == 0) return 1;
  // Maps degrees within the tile to pixels. With west 180, east 360, longitude 200 and W = 900, u
  // is 20 / 180 * 900 = 100; v grows from the south edge in the same way.
  const double u = (longitude - tile.west) / Guarded(tile.east - tile.west) * W;
  const double v = (latitude - tile.south) / Guarded(tile.north - tile.south) * H;
  nxShader* mask = nullptr;
  if (blendByShader) {
    mask = dynamic_cast<nxShader*>(blendingShader.LinkedNode(true));
    // A mask that is switched on but does not resolve counts as failure, not as full weight.
    if (!mask) return 0;
  }
  if (u < 0.0 || u >= W || v < 0.0 || v >= H) return 1;

  weight = nxFCol(1, 1, 1);
  if (mask) {
    nxFCol m = mask->FColValue(si);
    // The mask stays per channel here, unlike the grey of nxBlendShaderMask: (1, 0.25, 0) inverts
    // to (0, 0.75, 1).
    if (invertBlendShader) m = nxFCol(1.0f - m.r, 1.0f - m.g, 1.0f - m.b);
    weight = m;
    // A fully masked point skips the image lookup.
    if (weight.r == 0.0f && weight.g == 0.0f && weight.b == 0.0f) return 1;
  }
  // Each mode fills one output: height when displacing, colour when shading. The other keeps the
  // caller's value.
  if (displace) {
    const nxFCol sample = image->FColLookupSmooth(u, v, 0, 0);
    // The lookup scales the signed 16-bit metres down by about 2^-16; this undoes it.
    height = static_cast<double>(Grey(sample)) * heightMultiplier * 65536.0;
  } else if (si.doCd()) {
    colour = nxFCol(1, 1, 1);
  }
  return 1;
}

bool MOLAMapShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  // A zero multiplier could not move the point, so no tile is loaded for it.
  if (!IsEnabled() || heightMultiplier == 0.0) return true;
  double h = 0.0;
  nxFCol c, wc;
  if (!CriticalSection(si, true, h, c, wc)) return false;
  if (wc.r == 0.0f && wc.g == 0.0f && wc.b == 0.0f) return true;
  // Moves along the shading normal, although the tile was chosen by the geometric one. The colour
  // weight is reduced to grey because the offset is a single distance.
  si.P() = si.P() + si.N() * (h * Grey(wc));
  return true;
}

bool MOLAMapShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || !si.doCd()) return true;
  double h = 0.0;
  nxFCol c(1, 1, 1), wc;
  if (!CriticalSection(si, false, h, c, wc)) return false;
  if (wc.r == 0.0f && wc.g == 0.0f && wc.b == 0.0f) return true;
  nxFCol& cutil = si.Cutil();
  // Each channel moves towards c by its own weight: 0.2 towards 1 at weight 0.5 gives 0.6.
  cutil = nxFCol(cutil.r + (c.r - cutil.r) * wc.r, cutil.g + (c.g - cutil.g) * wc.g,
                 cutil.b + (c.b - cutil.b) * wc.b);
  // The existing shading gets the complement of the weight given to c, so the two add up to 1 per
  // channel.
  if (si.doCo()) si.BlendShadingToLambert(nxFCol(1.0f - wc.r, 1.0f - wc.g, 1.0f - wc.b), wc, c);
  return true;
}

nxBase* MOLAMapShader_create() { return CreateNode<MOLAMapShader>(); }
// Counterpart of the create function; nodes made there go back through the same factory helpers.
void MOLAMapShader_destroy(nxBase* node) { DestroyNode(node); }
