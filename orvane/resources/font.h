// OVFont: a font description (name, size, style) that the platform draws with.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane {

using OVFontStyle = uint32_t;

// Holds a font as a name, a size and a style, which the setters replace without checking and which
// a copy takes along whole.
class OVFont {
 public:
  OVFont() = default;
  OVFont(const std::string& name, uint32_t size, OVFontStyle style)
      : name_(name), size_(size), style_(style) {}
  OVFont(const OVFont&) = default;
  OVFont& operator=(const OVFont&) = default;
  virtual ~OVFont() = default;

  virtual void SetName(const std::string& name) { name_ = name; }
  virtual const std::string& GetName() const { return name_; }
  virtual void SetSize(uint32_t size) { size_ = size; }
  virtual uint32_t GetSize() const { return size_; }
  virtual void SetStyle(OVFontStyle style) { style_ = style; }
  virtual OVFontStyle GetStyle() const { return style_; }

  // Compares all three fields, unlike operator<. Helvetica 12 and Helvetica 14 are unequal, yet
  // neither sorts before the other, so a std::set or std::map with the default ordering keeps one
  // entry for both.
  bool operator==(const OVFont& other) const {
    return name_ == other.name_ && size_ == other.size_ && style_ == other.style_;
  }
  bool operator!=(const OVFont& other) const { return !(*this == other); }
  // By name alone, byte order.
  bool operator<(const OVFont& other) const { return name_ < other.name_; }

 private:
  std::string name_ = "Helvetica";
  uint32_t size_ = 12;
  OVFontStyle style_ = 0;
};

}  // namespace Orvane
