// nxBase: parameters as text, and the frame range.
#include "nxlib/nodes/base.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "nxlib/nodes/base_internal.h"
#include "nxlib/nodes/param_text.h"
#include "nxlib/nodes/report.h"

namespace {

// The format must take exactly one double. With %.10g the text is at most 17 characters, well
// within the buffer.
nxString Formatted(const char* format, double a) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, a);
  return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text forms

bool nxBase::GetStringFromParam(int index, nxString& out, nxBase* changer) {
  // Cleared first, so each false return below leaves an empty text and not the caller's old one.
  out = nxString();
  if (!ValidIndex(index)) return false;
  // A bare address; it is read only in the cases below that know the type stored there.
  void* member = ParamPtr(index);
  char buffer[128];
  switch (ParamType(index)) {
    case kNxParamInt:
      out.SetInt(nxbase_detail::Member<int>(member), "%d");
      return true;
    case kNxParamDouble:
      out = Formatted("%.10g", nxbase_detail::Member<double>(member));
      return true;
    case kNxParamVector: {
      const nxVector& v = nxbase_detail::Member<nxVector>(member);
      // Ten significant digits are kept, so a double may not come back bit for bit: one third is
      // written as 0.3333333333.
      std::snprintf(buffer, sizeof(buffer), "%.10g %.10g %.10g", v.x, v.y, v.z);
      out = buffer;
      return true;
    }
    case kNxParamFCol: {
      const nxManRgb& c = nxbase_detail::Member<nxManRgb>(member);
      std::snprintf(buffer, sizeof(buffer), "%.10g %.10g %.10g", static_cast<double>(c.r),
                    static_cast<double>(c.g), static_cast<double>(c.b));
      out = buffer;
      return true;
    }
    case kNxParamString:
      out = nxbase_detail::Member<nxString>(member);
      return true;
    case kNxParamPtr:
      return false;
    case kNxParamBool:
      // The flag is a byte and is written as a number, not as a word.
      out.SetInt(nxbase_detail::Member<unsigned char>(member), "%d");
      return true;
    case kNxParamFile:
      out = nxbase_detail::Member<nxFile>(member).LinkString();
      return true;
    case kNxParam2Vector: {
      const nx2Vector& v = nxbase_detail::Member<nx2Vector>(member);
      std::snprintf(buffer, sizeof(buffer), "%.10g %.10g", v.x, v.y);
      out = buffer;
      return true;
    }
    case kNxParamFloat:
      out = Formatted("%.10g", static_cast<double>(nxbase_detail::Member<float>(member)));
      return true;
    default:
      // Buttons, tabs and every type numbered from kNxParamGuiLayout up have no text form, which
      // is an ordinary false. Only other unknown types are reported as an error.
      if (ParamType(index) == kNxParamPushButton || ParamType(index) == kNxParamGuiTab ||
          ParamType(index) >= kNxParamGuiLayout) {
        return false;
      }
      nxError("GetStringFromParam: Bad parameter type!");
      return false;
  }
}

bool nxBase::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  int index = 0;
  // Turns the name into an index for the overload below; an unknown name is reported and no
  // parameter is touched.
  if (!FindParam(index, name)) return WarnUnknownParam("SetParamFromString", name);
  return SetParamFromString(index, text, changer);
}

bool nxBase::ReportUnreadableText(int index, const nxString& text, const char* expected) const {
  // A project read from a file names the node whose value did not read.
  const nxString named = Name().Length() != 0 ? Name() + ": " : nxString();
  // The parameter's name follows directly on expected, so that phrase has to end where a name
  // fits. The result is false so that a caller can return it as its own failure.
  nxOutError(named + text + ": " + expected + ParamName(index));
  return false;
}

// Brings a value read from text into the parameter's limits and warns when it had to change. With
// limits 0 and 10, 12 becomes 10 and -3 becomes 0. The index must already be checked, as it is
// used here directly.
double nxBase::HeldToReadLimits(int index, double value) const {
  const ParamRecord& record = params_[static_cast<size_t>(index)];
  // Not-a-number fails both comparisons and so is not let through. It then gets the lower limit,
  // or the upper one when there is no finite lower limit.
  if (!record.readLimited || (value >= record.readLo && value <= record.readHi)) return value;
  const bool bounded = std::isfinite(record.readLo);
  const double held = value > record.readHi || !bounded ? record.readHi : record.readLo;
  WarnHeldValue(ParamName(index), value, record.readLo, record.readHi, held);
  return held;
}

void nxBase::WarnHeldValue(const nxString& param, double value, double lo, double hi,
                           double held) const {
  char text[200];
  // Without a finite lower limit there is no range to print, so only the upper limit is named.
  if (std::isfinite(lo)) {
    std::snprintf(text, sizeof text,
                  " %.10g lies outside its range of %.10g to %.10g, so %.10g is used.", value, lo,
                  hi, held);
  } else {
    std::snprintf(text, sizeof text, " %.10g lies above its limit of %.10g, so %.10g is used.",
                  value, hi, held);
  }
  nxErrorWarningData data;
  // The warning data takes a non-const pointer, while this method is const; the cast only lets the
  // warning name its node.
  data.node = const_cast<nxBase*>(this);
  nxWarning(Name() + ": " + param + text, &data);
}

bool nxBase::SetParamFromString(int index, const nxString& text, nxBase* changer) {
  if (!ValidIndex(index)) return false;
  const int type = ParamType(index);
  if (nxIsNumericParamType(type)) {
    nxParamTextValue value;
    const char* expected = nullptr;
    // Fills up to three numbers in value, or sets expected to the phrase for the error message.
    // Nothing is stored in the parameter before the whole text has been read.
    if (!nxReadParamText(type, text.Str(), value, &expected)) {
      return ReportUnreadableText(index, text, expected);
    }
    const double* v = value.v;
    switch (type) {
      case kNxParamInt:
        // The limits are applied to the double, before the cast to int. Of the numeric types only
        // int, double and float are held to limits; vectors, colours and flags are passed on as
        // read.
        return SetParam(index, static_cast<int>(HeldToReadLimits(index, v[0])), changer, true);
      case kNxParamDouble:
        return SetParam(index, HeldToReadLimits(index, v[0]), changer, true);
      case kNxParamVector:
        return SetParam(index, nxVector(v[0], v[1], v[2]), changer, true);
      case kNxParamFCol: {
        // No colour is infinite or no number: every formula that takes one would pass it on to
        // the pixels. The parameter keeps its value, its default in a project being read.
        if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))) {
          // Fetches the present value as text for the warning; SetParam is not called on this
          // path, so that value stays.
          nxString kept;
          GetStringFromParam(index, kept, nxWhoSystem);
          nxErrorWarningData data;
          data.node = this;
          nxWarning(Name() + ": " + ParamName(index) + " \"" + text +
                        "\" is not a colour, so it stays " + kept + ".",
                    &data);
          return false;
        }
        return SetParam(
            index,
            nxManRgb(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])),
            changer, true);
      }
      case kNxParamBool:
        return SetParam(index, static_cast<unsigned char>(v[0]), changer, true);
      case kNxParam2Vector:
        return SetParam(index, nx2Vector(v[0], v[1]), changer, true);
      default:
        // Float is handled here, as the other numeric types have their own cases above.
        return SetParam(index, static_cast<float>(HeldToReadLimits(index, v[0])), changer, true);
    }
  }
  switch (type) {
    case kNxParamString:
    case kNxParamFile:
      // Strings and file links need no parsing, so the text goes on unchanged.
      return SetParam(index, text, changer);
    case kNxParamPtr:
      nxError("SetParamFromString: Unsupported parameter type: pointer!");
      return false;
    case kNxParamPushButton:
      nxError("SetParamFromString: Unsupported parameter type: widget!");
      return false;
    default:
      nxError("SetParamFromString: Bad parameter type!");
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Frames

namespace {
// Looks up a real-valued parameter on the root of the node's tree. A root without that parameter,
// or with one that is neither double nor float, gives 0, so an int parameter of that name would
// read as 0 too.
double RootReal(const nxBase* node, const char* name) {
  const nxBase* root = node->Root();
  int index = 0;
  if (!root->FindParam(index, name)) return 0.0;
  if (root->ParamType(index) == kNxParamDouble)
    return nxbase_detail::Member<double>(root->ParamPtr(index));
  if (root->ParamType(index) == kNxParamFloat)
    return nxbase_detail::Member<float>(root->ParamPtr(index));
  return 0.0;
}

// Rounds down and not towards zero: -0.5 gives -1, where a plain cast would give 0.
int FloorToInt(double v) {
  const double f = std::floor(v);
  // Written as a negation so that not-a-number, which fails every comparison, ends here as well.
  // Both bounds are tested before the cast because casting a double outside the range of int is
  // undefined.
  if (!(f >= INT_MIN)) return INT_MIN;
  if (f > INT_MAX) return INT_MAX;
  return static_cast<int>(f);
}
}  // namespace

// The current frame keeps its fraction, while the start and end frames are rounded down, so an end
// of 99.9 is frame 99.
double nxBase::GetCurrentFrame() const { return RootReal(this, "current_frame"); }
int nxBase::GetStartFrame() const { return FloorToInt(RootReal(this, "start_frame")); }
int nxBase::GetEndFrame() const { return FloorToInt(RootReal(this, "end_frame")); }
