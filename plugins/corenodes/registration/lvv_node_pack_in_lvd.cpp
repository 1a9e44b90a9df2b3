// The node pack's reading callbacks and its writing of the kept elements.
#include "plugins/corenodes/registration/lvv_node_pack_in_lvd.h"

#include <string>

#include "plugins/corenodes/registration/node_factory.h"

namespace {

// The characters XML reserves in character data; a carriage return as a reference, since the
// reader turns a written one into a line feed. In attribute values also the quote and the
// white space that the reader would normalise to spaces.
std::string Escape(const nxString& text, bool attribute) {
  std::string out;
  for (size_t i = 0; i < text.Length(); ++i) {
    const char c = text.Str()[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '\r') {
      out += "&#13;";
    } else if (attribute && c == '"') {
      out += "&quot;";
    } else if (attribute && c == '\n') {
      out += "&#10;";
    } else if (attribute && c == '\t') {
      out += "&#9;";
    } else {
      out += c;
    }
  }
  return out;
}

// The element with its content as read: text pieces and children in their order.
void WriteElement(const LvvNodePackInLvd::Element& e, std::string& out) {
  const std::string name(e.name.Str(), e.name.Length());
  out += "<" + name;
  for (const auto& attribute : e.attributes)
    out += " " + std::string(attribute.first.Str()) + "=\"" + Escape(attribute.second, true) + "\"";
  out += ">";
  for (const auto& piece : e.content) {
    if (piece.first >= 0) {
      out += Escape(piece.second, false);
    } else {
      WriteElement(e.children[static_cast<size_t>(-1 - piece.first)], out);
    }
  }
  out += "</" + name + ">";
}

}  // namespace

LvvNodePackInLvd::LvvNodePackInLvd() : dataName_("data") {}

bool LvvNodePackInLvd::WriteXMLCustomData(nxString indent, nxString& out) {
  // Each kept element on its own line; inside it the content stands as it was read, so that
  // text between children and their layout survive unchanged.
  std::string text;
  for (const Element& root : roots_) {
    text += std::string(indent.Str(), indent.Length());
    WriteElement(root, text);
    text += "\n";
  }
  out = nxString(text);
  return true;
}

void LvvNodePackInLvd::EnteredXMLCustomData() {
  dataName_ = "data";
  roots_.clear();
  open_.clear();
}

LvvNodePackInLvd::Element* LvvNodePackInLvd::Innermost() {
  if (open_.empty()) return nullptr;
  const std::vector<size_t>& path = open_.back();
  Element* e = &roots_[path[0]];
  for (size_t i = 1; i < path.size(); ++i) e = &e->children[path[i]];
  return e;
}

void LvvNodePackInLvd::HandleXMLCustomElement(const nxString& element, const char** attributes) {
  Element made;
  made.name = element;
  for (const char** a = attributes; a && a[0] && a[1]; a += 2)
    made.attributes.emplace_back(nxString(a[0]), nxString(a[1]));
  std::vector<size_t> path;
  if (Element* parent = Innermost()) {
    path = open_.back();
    parent->content.emplace_back(-1 - static_cast<int>(parent->children.size()), nxString());
    path.push_back(parent->children.size());
    parent->children.push_back(std::move(made));
  } else {
    path.push_back(roots_.size());
    roots_.push_back(std::move(made));
  }
  open_.push_back(std::move(path));
}

void LvvNodePackInLvd::HandleXMLCustomElementClosed(const nxString&) {
  if (!open_.empty()) open_.pop_back();
}

void LvvNodePackInLvd::HandleXMLCustomCharacterData(const nxString& text) {
  Element* e = Innermost();
  if (!e) return;
  e->text += text;
  // The reader may hand one run of text in pieces: they join one content piece.
  if (!e->content.empty() && e->content.back().first >= 0) {
    e->content.back().second += text;
  } else {
    e->content.emplace_back(0, text);
  }
}

void LvvNodePackInLvd::ExitedXMLCustomData() {
  open_.clear();
  open_.shrink_to_fit();
}

nxBase* LvvNodePackInLvd_create() { return CreateNode<LvvNodePackInLvd>(); }
void LvvNodePackInLvd_destroy(nxBase* node) { DestroyNode(node); }
