// The custom bindings reader, over expat.
#include "lvlib/bindings/custom_input_binding_parser.h"

#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

namespace {

// What expat hands every handler.
struct ParseState {
  // Both members are borrowed or local to one ParseCustomBindings call; the handlers get status by
  // reference, so it carries over from one expat event to the next.
  LV2CustomInputBindingParser* parser;
  int status;
};

// The first attribute, when it is named key; null otherwise.
const char* KeyAttribute(const char** attributes) {
  // Expat passes names and values alternately, ended by a null. Just the first name is looked at,
  // so x="1" key="..." counts as having no key.
  if (attributes == nullptr || attributes[0] == nullptr) return nullptr;
  return std::strcmp(attributes[0], "key") == 0 ? attributes[1] : nullptr;
}

// The bits of the first `count` attributes whose names are listed and whose value is "1".
int32_t AttributeBits(const char** attributes, const char* const* names, int count) {
  // The bit comes from the name's place in the list, not from the attribute's place in the
  // element: left="0" middle="0" right="1" gives 1 << 2 = 4. An attribute after the first `count`
  // is not looked at, even if its name is listed.
  int32_t bits = 0;
  for (int i = 0; i < count && attributes != nullptr && attributes[2 * i] != nullptr; ++i)
    for (int n = 0; n < count; ++n)
      if (std::strcmp(attributes[2 * i], names[n]) == 0 &&
          std::strcmp(attributes[2 * i + 1], "1") == 0)
        bits |= 1 << n;
  return bits;
}

// The order fixes the stored bits: shift 1, altOption 2, control 4, commandWindows 8. Reordering
// the names would change what existing files mean.
const char* const kModifierNames[] = {"shift", "altOption", "control", "commandWindows"};
// Bits in the same way: left 1, middle 2, right 4.
const char* const kButtonNames[] = {"left", "middle", "right"};

// Exceptions never cross expat's C frames: a failure becomes the error status.
template <class F>
void Guarded(void* user, F body) {
  // After a caught exception expat keeps calling, but the three parser methods return at once on
  // kError, so the failure lasts to the end of the parse.
  auto* state = static_cast<ParseState*>(user);
  try {
    body(*state);
  } catch (...) {
    state->status = LV2CustomInputBindingParser::kError;
  }
}

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  Guarded(user, [&](ParseState& s) { s.parser->StartElement(s.status, name, attributes); });
}
void XMLCALL OnEnd(void* user, const XML_Char* name) {
  Guarded(user, [&](ParseState& s) { s.parser->EndElement(s.status, name); });
}
void XMLCALL OnText(void* user, const XML_Char* text, int length) {
  Guarded(user, [&](ParseState& s) {
    // Expat's text has no terminating null, so the length has to be passed on.
    s.parser->CharacterData(s.status, std::string(text, static_cast<size_t>(length)));
  });
}

}  // namespace

bool LV2GetCustomBindingsPath(std::string& path) {
  Orvane::OVFile folder;
  if (LV2Core::Instance()->GetApplicationDataFolder(folder) != 0) return false;
  Orvane::OVFile file;
  if (Orvane::OVFileManager::Instance()->CreateFileWithParent(
          folder, LV2CustomInputBindingParser::kFileName, file, true) != 0)
    return false;
  return file.GetFullPath(path);
}

LV2CustomInputBindingParser::LV2CustomInputBindingParser() = default;
LV2CustomInputBindingParser::~LV2CustomInputBindingParser() = default;

bool LV2CustomInputBindingParser::ReadCustomBindings() {
  met_.clear();
  std::string path;
  if (!LV2GetCustomBindingsPath(path)) return false;
  Orvane::OVFile file;
  if (Orvane::OVFileManager::Instance()->CreateFileFromPath(path, file, false) != 0) return false;
  FILE* stream = file.OpenForC("r");  // closed with the reference
  // The early returns need no fclose, but the stream may not be used once `file` has gone out of
  // scope.
  if (stream == nullptr || std::fseek(stream, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(stream);
  if (size < 0 || std::fseek(stream, 0, SEEK_SET) != 0) return false;
  std::vector<char> buffer;
  try {
    // The size comes from the disk, so a file too large for memory is answered like any other
    // failed read.
    buffer.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // An empty file skips fread, because data() of an empty vector may be null. It still fails
  // later, since expat finds no root element.
  if (size > 0 && std::fread(buffer.data(), 1, buffer.size(), stream) != buffer.size())
    return false;
  return ParseCustomBindings(buffer.data(), buffer.size());
}

bool LV2CustomInputBindingParser::ParseCustomBindings(const char* data, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) return false;  // one expat call takes an int
  // The parser object is shared and an earlier file may have stopped inside a domain or action, so
  // everything that steers the handlers is reset here.
  met_.clear();
  insideBindings_ = false;
  currentDomain_ = kLV2NoInputDomain;
  currentAction_ = kLV2NoInputAction;
  binding_.reset();
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return false;
  ParseState state{this, kNormal};
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, &OnStart, &OnEnd);
  XML_SetCharacterDataHandler(parser, &OnText);
  // The final 1 marks the end of input, which makes elements still open an error. A kError status
  // does not stop expat; the rest of the file is run through and ignored.
  const bool parsed = XML_Parse(parser, data, static_cast<int>(size), 1) != XML_STATUS_ERROR;
  XML_ParserFree(parser);
  binding_.reset();  // a binding left open by a broken file is no binding
  // Malformed XML shows in `parsed`, well-formed but refused content in the status. Bindings
  // committed before the error are not taken back here, so a caller that gets false must restore
  // the manager itself.
  return parsed && state.status != kError;
}

void LV2CustomInputBindingParser::StartElement(int& status, const char* name,
                                               const char** attributes) {
  if (status == kError) return;
  const std::string element = name;
  // Also applies after a nested bindings element closes, because its end tag clears the flag:
  // whatever opens next, other than bindings, is an error.
  if (!insideBindings_ && element != "bindings") {
    status = kError;
    return;
  }
  LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  if (element == "bindings") {
    insideBindings_ = true;
  } else if (element == "domain" || element == "action") {
    const char* key = KeyAttribute(attributes);
    if (key == nullptr) {
      status = kError;
    } else if (element == "domain") {
      currentDomain_ = manager->DomainForKey(key);
    } else {
      currentAction_ = manager->ActionForKey(key);
    }
  } else if (element == "binding") {
    // A binding still open is replaced and lost. The new one takes its domain and action at its
    // end tag.
    binding_ = std::make_unique<LV2InputBinding>();
  } else if (element == "modifierKeys" || element == "mouseButtons") {
    if (!binding_) {
      status = kError;
    } else if (element == "modifierKeys") {
      binding_->modifierKeys = AttributeBits(attributes, kModifierNames, 4);
      binding_->SetUnassigned(false);
    } else {
      binding_->mouseButtons = AttributeBits(attributes, kButtonNames, 3);
      binding_->SetUnassigned(false);
    }
  } else if (element == "mouseWheelAxis") {
    // The reading statuses only say how to take the text that follows. A missing binding is
    // noticed when text arrives, so an empty keyCode element outside a binding raises no error.
    status = kReadingWheelAxis;
  } else if (element == "mouseWheelDirection") {
    status = kReadingWheelDirection;
  } else if (element == "keyCode") {
    status = kReadingKeyCode;
  } else if (element == "hidden" || element == "unassigned") {
    // The writer never writes hidden bindings; such an element makes a placeholder.
    if (!binding_)
      status = kError;
    else
      binding_->SetUnassigned(true);
  } else if (element == "basicAction") {
    status = kReadingBasicAction;
  }
}

void LV2CustomInputBindingParser::CharacterData(int& status, const std::string& text) {
  // Skips the indentation between elements, which also arrives as text, and the text of unknown
  // elements.
  if (status == kNormal || status == kError) return;
  if (!binding_) {
    status = kError;
    return;
  }
  switch (status) {
    case kReadingWheelAxis:
      // The match is exact: "x" gives 1, "y" gives 2, and " y" with its blank gives 0.
      binding_->mouseWheelAxis = text == "x" ? 1 : text == "y" ? 2 : 0;
      break;
    case kReadingWheelDirection:
      binding_->mouseWheelDirection = text == "toward"  ? 1
                                      : text == "away"  ? 2
                                      : text == "left"  ? 3
                                      : text == "right" ? 4
                                                        : 0;
      break;
    case kReadingKeyCode:
      // strtol skips leading blanks and stops at the first character that is no digit: " -12abc"
      // gives -12 and "x" gives 0, neither being an error.
      binding_->keyCode =
          Orvane::OVKeyCode(static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)));
      break;
    case kReadingBasicAction:
      binding_->basicAction = LV2InputBindingManager::Instance()->ActionForKey(text);
      break;
    default:
      return;
  }
  // A value that came out as 0 still makes the binding assigned. The last child decides: a hidden
  // or unassigned element after this one turns the binding back into a placeholder.
  binding_->SetUnassigned(false);
}

void LV2CustomInputBindingParser::EndElement(int& status, const char* name) {
  if (status == kError) return;
  const std::string element = name;
  if (element == "bindings")
    insideBindings_ = false;
  else if (element == "domain")
    currentDomain_ = kLV2NoInputDomain;
  else if (element == "action")
    currentAction_ = kLV2NoInputAction;
  else if (element == "binding")
    CommitBinding();
  // Each end tag, known or not, drops the reading status, so the line break after a keyCode
  // element is not taken for a value.
  status = kNormal;
}

void LV2CustomInputBindingParser::CommitBinding() {
  if (!binding_) return;
  // Moved out before the checks below, so that a dropped binding is gone too and cannot pick up
  // later children.
  std::unique_ptr<LV2InputBinding> binding = std::move(binding_);
  // Unknown keys end here: the binding is dropped without failing the read.
  if (currentDomain_ == kLV2NoInputDomain || currentAction_ == kLV2NoInputAction) return;
  // A stand-in in the basic domain, or for an action that is not basic, could make the basic
  // actions lead back to themselves: such a binding is dropped.
  const int32_t basic = binding->basicAction;
  if (basic != 0 && (currentDomain_ == kLV2BasicDomain || basic < 1 || basic > 15)) return;
  LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  // emplace reports true only for a pair not yet met, so further bindings of one action in one
  // domain add up. This stands after the drops on purpose: an action whose bindings in the file
  // are all dropped keeps the ones it had.
  if (met_.emplace(currentDomain_, currentAction_).second)
    manager->RemoveBindingsForAction(currentAction_);
  binding->domain = currentDomain_;
  manager->SetBinding(*binding, currentAction_);
}
