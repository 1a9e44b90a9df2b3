// Reading node networks from XML with expat: the parse state, the three callbacks and the
// file and buffer read calls.
#include "nxlib/nodes/network_reader.h"

#include <expat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text = nxNetworkReaderText;

constexpr size_t kBlockSize = 8192;
constexpr int kNone = -2;

struct Level {
  nxBase* node = nullptr;  // the node this level's element made
  bool nodeCreated = false;
  bool nodeElement = false;  // a node element, made or not
  bool customOpen = false;
  bool inCustom = false;
  bool nonNodeOpen = false;
  bool inNonNode = false;
};

// One per read call.
struct ParseState {
  XML_Parser parser = nullptr;
  nxBase* target = nullptr;
  nxString rootName;
  nxBase* current = nullptr;
  int depth = 0;
  // Levels 1 to kNxNetworkMaxDepth; slot 0 is never used.
  std::array<Level, kNxNetworkMaxDepth + 1> levels;
  bool inAnimation = false;
  int paramIndex = kNone;
  int component = kNone;
  bool inCurve = false;
  // Set once the document went too deep: the parse is stopped and nothing more is handled.
  bool refused = false;
};

std::string Formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(&out[0], out.size() + 1, format, args);
  va_end(args);
  return out;
}

bool Is(const char* name, const char* word) { return std::strcmp(name, word) == 0; }

bool IsComponent(int c) { return c >= 0 && c <= 2; }

// Every attribute as a parameter write, in document order.
void SetParamsFromAttributes(nxBase& node, const XML_Char** attributes) {
  for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
    node.SetParamFromString(a[0], nxString(a[1]), nxWhoSystem);
  }
}

// The legacy form: <param name="p" vf10="value" vf20="value"/> keys p at frames 10 and 20.
void ReadLegacyParam(nxBase& node, const XML_Char** attributes) {
  int index = 0;
  bool found = false;
  nxString name;
  for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
    long frame = 0;
    if (Is(a[0], "name")) {
      name = a[1];
      found = node.FindParam(index, a[1]);
    } else if (found && std::sscanf(a[0], "vf%ld", &frame) == 1) {
      node.SetParamFromString(name.Str(), nxString(a[1]), nxWhoSystem);
      node.SetParamKey(index, -1, static_cast<double>(frame));
    }
  }
}

void StartAnimation(ParseState& s, const XML_Char** attributes) {
  s.inAnimation = true;
  for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
    if (Is(a[0], "param")) {
      int index = 0;
      s.paramIndex = s.current->FindParam(index, a[1]) ? index : kNone;
    } else if (Is(a[0], "componentIndex")) {
      const long c = std::strtol(a[1], nullptr, 10);
      s.component = (c < INT_MIN || c > INT_MAX) ? kNone : static_cast<int>(c);
    }
  }
}

void StartCurve(ParseState& s, const XML_Char** attributes) {
  if (s.inAnimation) s.inCurve = true;
  if (s.paramIndex < 0 || !IsComponent(s.component)) return;
  nxAnimationInterpolationMode mode = kNxAnimInterpolationTCB;
  for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
    if (Is(a[0], "mode"))
      mode = Is(a[1], "linear") ? kNxAnimInterpolationLinear : kNxAnimInterpolationTCB;
  }
  s.current->SetParamComponentInterpolationMode(s.paramIndex, s.component, mode);
}

void StartKey(ParseState& s, const XML_Char** attributes) {
  if (!s.inAnimation || !s.inCurve || s.paramIndex < 0 || !IsComponent(s.component)) return;
  double t = 0, value = 0, tension = 0, continuity = 0, bias = 0;
  for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
    const double number = std::strtod(a[1], nullptr);
    if (Is(a[0], "t"))
      t = number;
    else if (Is(a[0], "value"))
      value = number;
    else if (Is(a[0], "tension"))
      tension = number;
    else if (Is(a[0], "continuity"))
      continuity = number;
    else if (Is(a[0], "bias"))
      bias = number;
  }
  nxVector v(value, value, value);
  s.current->SetParamKeyWithValue(s.paramIndex, s.component, v, t, 1);
  // Keying rounds t to a whole frame: only a key that landed exactly on t takes the TCB values.
  nxAnimate* anim = s.current->ParamAnim(s.paramIndex);
  if (!anim) return;
  for (nxAnimKey* key = anim->FirstKey(s.component); key; key = key->Next()) {
    if (key->Frame() == t) {
      key->SetTCB(tension, continuity, bias);
      break;
    }
  }
}

void XMLCALL OnStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
  ParseState& s = *static_cast<ParseState*>(userData);
  if (s.refused) return;
  if (s.depth >= kNxNetworkMaxDepth) {
    // The tables end here: refuse the document rather than read past them.
    s.refused = true;
    nxError(nxString(text::kTooDeep) +
            nxString(std::to_string(XML_GetCurrentLineNumber(s.parser))));
    XML_StopParser(s.parser, XML_FALSE);
    return;
  }
  const Level& parent = s.levels[static_cast<size_t>(s.depth)];
  ++s.depth;
  Level& level = s.levels[static_cast<size_t>(s.depth)];
  level = Level();
  if (s.depth > 1) {
    level.inCustom = parent.customOpen || parent.inCustom;
    level.inNonNode = parent.nonNodeOpen || parent.inNonNode;
  }
  if (!s.current) {
    nxOutError(text::kNoNodePointer);
    return;
  }
  if (level.inCustom) {
    s.current->HandleXMLCustomElement(nxString(name), attributes);
    return;
  }
  if (level.inNonNode) return;
  if (Is(name, s.rootName.Str())) {
    SetParamsFromAttributes(*s.current, attributes);
  } else if (Is(name, "custom")) {
    level.customOpen = true;
    s.current->EnteredXMLCustomData();
  } else if (Is(name, "non_node")) {
    level.nonNodeOpen = true;
  } else if (Is(name, "param")) {
    ReadLegacyParam(*s.current, attributes);
  } else if (Is(name, "animationData")) {
    StartAnimation(s, attributes);
  } else if (Is(name, "curve")) {
    StartCurve(s, attributes);
  } else if (Is(name, "key")) {
    StartKey(s, attributes);
  } else {
    level.nodeElement = true;
    nxBase* node = s.current->CreateChildLean(nxString(name));
    if (node) {
      SetParamsFromAttributes(*node, attributes);
      level.node = node;
      level.nodeCreated = true;
    }
    // Without a node, everything inside the element has no node to go to.
    s.current = node;
  }
}

// The node of the nearest enclosing level that made one, or the target.
nxBase* EnclosingNode(const ParseState& s) {
  for (int d = s.depth - 1; d >= 1; --d) {
    const Level& level = s.levels[static_cast<size_t>(d)];
    if (level.nodeCreated) return level.node;
  }
  return s.target;
}

void XMLCALL OnEnd(void* userData, const XML_Char* name) {
  ParseState& s = *static_cast<ParseState*>(userData);
  if (s.refused || s.depth < 1) return;
  Level& level = s.levels[static_cast<size_t>(s.depth)];
  if (level.nodeCreated) {
    level.nodeCreated = false;
    level.node = nullptr;
  }
  if (level.nodeElement) s.current = EnclosingNode(s);
  if (level.inCustom) {
    if (s.current) s.current->HandleXMLCustomElementClosed(nxString(name));
  } else if (Is(name, "animationData")) {
    s.inAnimation = false;
    s.paramIndex = kNone;
    s.component = kNone;
  } else if (Is(name, "curve")) {
    s.inCurve = false;
  } else if (level.customOpen) {
    // Only a custom block that was entered is left.
    if (s.current) s.current->ExitedXMLCustomData();
  }
  level = Level();
  --s.depth;
}

void XMLCALL OnCharacters(void* userData, const XML_Char* textPiece, int length) {
  ParseState& s = *static_cast<ParseState*>(userData);
  if (s.refused || s.depth < 1 || !s.current || length <= 0) return;
  if (!s.levels[static_cast<size_t>(s.depth)].inCustom) return;
  s.current->HandleXMLCustomCharacterData(
      nxString(std::string(textPiece, static_cast<size_t>(length))));
}

// Owns the parser of one read call.
class Reader {
 public:
  Reader(nxBase& target, const char* rootName) {
    state_.target = &target;
    state_.current = &target;
    state_.rootName = rootName ? rootName : "";
    state_.levels[1].node = &target;
  }
  ~Reader() {
    if (state_.parser) XML_ParserFree(state_.parser);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool Create() {
    state_.parser = XML_ParserCreate(nullptr);
    if (!state_.parser) {
      std::fputs(text::kNoParser, stderr);
      return false;
    }
    XML_SetUserData(state_.parser, &state_);
    XML_SetElementHandler(state_.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(state_.parser, OnCharacters);
    return true;
  }

  bool Parse(const char* bytes, size_t count, bool final) {
    // A text longer than int is fed in pieces.
    while (count > static_cast<size_t>(INT_MAX)) {
      if (XML_Parse(state_.parser, bytes, INT_MAX, XML_FALSE) == XML_STATUS_ERROR) return false;
      bytes += INT_MAX;
      count -= static_cast<size_t>(INT_MAX);
    }
    return XML_Parse(state_.parser, bytes, static_cast<int>(count), final ? XML_TRUE : XML_FALSE) !=
           XML_STATUS_ERROR;
  }

  // The parser's own buffer for the next block of a file: reading into it spares a copy. Null when
  // the parser cannot hold that much more (its error is then set).
  char* Block(size_t bytes) {
    return static_cast<char*>(XML_GetBuffer(state_.parser, static_cast<int>(bytes)));
  }
  bool ParseBlock(size_t count, bool final) {
    fed_ += count;
    return XML_ParseBuffer(state_.parser, static_cast<int>(count), final ? XML_TRUE : XML_FALSE) !=
           XML_STATUS_ERROR;
  }
  // Bytes fed to the parser that it holds back as the start of a token not yet complete.
  size_t Unfinished() const {
    const XML_Index done = XML_GetCurrentByteIndex(state_.parser);
    if (done < 0 || static_cast<unsigned long long>(done) > fed_) return 0;
    return static_cast<size_t>(fed_ - static_cast<unsigned long long>(done));
  }

  // The depth refusal has been reported already.
  bool Refused() const { return state_.refused; }
  int Line() const { return static_cast<int>(XML_GetCurrentLineNumber(state_.parser)); }
  const char* ErrorText() const { return XML_ErrorString(XML_GetErrorCode(state_.parser)); }

 private:
  ParseState state_;
  unsigned long long fed_ = 0;  // bytes handed to ParseBlock
};

// Expat scans a token that a block leaves unfinished again from its start when the next block
// arrives. A node's attributes are one start tag, so a long value (a comment of some megabytes)
// fed in fixed blocks would cost the square of its length. A block as long as the unfinished
// part at least doubles what each new scan covers, which keeps the whole read linear; ordinary
// files, whose tokens are short, still go in blocks of kBlockSize.
size_t NextBlockSize(size_t unfinished) {
  // The parser counts its buffer in int; beyond this it reports running out of memory.
  constexpr size_t kLargest = static_cast<size_t>(INT_MAX / 2);
  if (unfinished <= kBlockSize) return kBlockSize;
  return unfinished < kLargest ? unfinished : kLargest;
}

}  // namespace

bool nxBaseXML::ReadFile(nxBase& target, const char* path, const char* rootName) {
  const char* shownPath = path ? path : "";
  nxOutMsg(nxString(text::kAttemptingFile) + "\"" + shownPath + "\"");
  Reader reader(target, rootName);
  if (!reader.Create()) return false;
  nxString refusal;
  FILE* file = path ? nxOpenRegularFileStream(path, &refusal) : nullptr;
  if (!file) {
    if (refusal.Length() > 0) nxError(refusal);
    nxError(nxString(text::kCannotOpen) + "\"" + shownPath + "\"");
    return false;
  }
  size_t want = kBlockSize;
  for (;;) {
    char* block = reader.Block(want);
    if (!block) {
      nxError(
          nxString(Formatted(text::kFileParseError, shownPath, reader.Line(), reader.ErrorText())));
      std::fclose(file);
      return false;
    }
    const size_t count = std::fread(block, 1, want, file);
    if (std::ferror(file)) {
      nxError(text::kReadError);
      std::fclose(file);
      return false;
    }
    const bool final = std::feof(file) != 0;
    if (!reader.ParseBlock(count, final)) {
      if (!reader.Refused()) {
        nxError(nxString(
            Formatted(text::kFileParseError, shownPath, reader.Line(), reader.ErrorText())));
      }
      std::fclose(file);
      return false;
    }
    if (final) break;
    want = NextBlockSize(reader.Unfinished());
  }
  std::fclose(file);
  target.TriggerAllNodeLinks();
  nxOutMsg(text::kDone);
  return true;
}

bool nxBaseXML::ReadBuffer(nxBase& target, const char* textIn, const char* rootName) {
  nxOutMsg(text::kAttemptingBuffer);
  Reader reader(target, rootName);
  if (!reader.Create()) return false;
  const char* bytes = textIn ? textIn : "";
  if (!reader.Parse(bytes, std::strlen(bytes), true)) {
    if (!reader.Refused()) {
      nxError(nxString(Formatted(text::kBufferParseError, reader.Line(), reader.ErrorText())));
    }
    return false;
  }
  target.TriggerAllNodeLinks();
  nxOutMsg(text::kDone);
  return true;
}
