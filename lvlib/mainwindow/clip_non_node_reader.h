// apClipNonNodeReader: reads the non-node section of a clip file (category, description, tags,
// connections, tips) into a clip's library description; and the clip categories' names.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

class apClipLibraryItemInfo;

// The key words of the format, shared by the reader and the writer.
namespace apClipKeyWords {
inline constexpr char kRoot[] = "lumivale_clip";
inline constexpr char kNonNode[] = "non_node";
inline constexpr char kSectionPrefix[] = "lumivale_clip.non_node.";
inline constexpr char kSection[] = "lumivale_clip.non_node";
inline constexpr char kCategory[] = "clip_category";
inline constexpr char kDescription[] = "library_description";
inline constexpr char kTag[] = "library_tag";
// Reserved: neither written nor read.
inline constexpr char kPreview[] = "library_preview";
inline constexpr char kInputConnection[] = "clip_input_connection";
inline constexpr char kOutputConnection[] = "clip_output_connection";
inline constexpr char kConnectionTips[] = "library_connection_tips";
}  // namespace apClipKeyWords

// The categories a clip may name, numbered from 2 ("Atmosphere") to 9 ("Water"); 1 is none.
// The name of a category number, empty for none or an unknown number.
nxString apClipCategoryName(uint32_t category);
// The number of a category name (exact text), 1 for any other text.
uint32_t apClipCategoryFromName(const nxString& name);

class apClipNonNodeReader {
 public:
  apClipNonNodeReader() = default;
  ~apClipNonNodeReader() = default;

  // True when the file parsed as XML, whatever it held; false for an empty name or a file that
  // cannot be read or parsed, item then untouched. Empty values never overwrite the item's.
  bool Read(const nxString& path, apClipLibraryItemInfo& item);
};
