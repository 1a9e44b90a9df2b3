// Writing node networks as XML text: node elements, animation blocks, custom blocks, project
// files and clip files.
#include "nxlib/nodes/network_writer.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text = nxNetworkWriterText;

// Where the text goes: a string in memory (Get forms) or a stream (Write forms). The stream
// form passes each node's text on at once, so a large network is never held whole.
class Sink {
 public:
  explicit Sink(FILE* stream) : stream_(stream), fileLayout_(true) {}
  // With no stream given, stream_ stays null and Add collects the bytes in text_.
  Sink() : fileLayout_(false) {}

  bool FileLayout() const { return fileLayout_; }
  void Add(const char* bytes, size_t count) {
    // A short fwrite is not reported here; the file saves learn of a failed write when Commit
    // returns false.
    if (stream_)
      std::fwrite(bytes, 1, count, stream_);
    else
      text_.append(bytes, count);
  }
  void Add(const nxString& piece) { Add(piece.Str(), piece.Length()); }
  void Add(const char* piece) { Add(piece, std::strlen(piece)); }
  void Add(const std::string& piece) { Add(piece.data(), piece.size()); }
  nxString Text() const { return nxString(text_); }

 private:
  // Borrowed: the sink never closes or flushes it, so whoever opened the stream must do that.
  FILE* stream_ = nullptr;
  bool fileLayout_;
  std::string text_;
};

const char* OrEmpty(const char* text) { return text ? text : ""; }

// MakeXMLLegal changes the string in place, so the work is done on a copy and the caller's value
// stays as it was.
nxString Escaped(const nxString& value) {
  nxString escaped(value);
  escaped.MakeXMLLegal();
  return escaped;
}

// Ten significant digits, without trailing zeros: 12.0 gives "12", 0.25 gives "0.25" and a third
// gives "0.3333333333". The longest result, with sign, point and exponent, is far shorter than the
// buffer.
nxString Number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return nxString(buffer);
}

nxString Quoted(const char* path) { return nxString("\"") + OrEmpty(path) + "\""; }

// A given elementName wins even for a registered node, which is how a project root gets the
// application's name instead of its class name.
nxString ElementNameOf(const nxBase& node, const char* elementName) {
  if (elementName) return nxString(elementName);
  return node.IsRegistered() ? node.RegisteredClassName() : nxString(text::kUnregisteredElement);
}

// One attribute of an element line in the sink's layout: name = "value" in files, name="value"
// in memory.
void AddAttribute(Sink& sink, bool fileLayout, const char* name, const nxString& value) {
  // Only the value is escaped. The name goes out as given and must already be a legal XML name.
  sink.Add(" ");
  sink.Add(name);
  sink.Add(fileLayout ? " = \"" : "=\"");
  sink.Add(Escaped(value));
  sink.Add("\"");
}

// Writes one component's curve with j as the indentation of the outer element. The two branches
// must keep the same elements, attributes and key order, since they differ in spacing only. The
// caller checks that the component has a key; without one the curve element would come out empty.
void AddAnimationBlock(Sink& sink, const nxString& j, const nxString& paramName, int component,
                       const nxAnimate& anim) {
  const bool file = sink.FileLayout();
  // The file layout is the XML helpers' own; the memory layout is the compact attribute form.
  if (file) {
    sink.Add(j);
    sink.Add(nxXMLVex::ElementStart(
        "animationData", {{"param", paramName}, {"componentIndex", Number(component)}}, 0, 0));
    // A start tag made with a last argument of 0 comes without a line end, so it is added here.
    // The key elements below, made with 1, and the ElementEnd texts already end in LF; adding
    // another would leave blank lines.
    sink.Add("\n");
    sink.Add(j + "\t");
    // Two modes exist in the text: any value other than linear is written as "tcb".
    const char* mode = anim.GetComponentInterpolationMode(component) == kNxAnimInterpolationLinear
                           ? "linear"
                           : "tcb";
    sink.Add(nxXMLVex::ElementStart("curve", {{"mode", nxString(mode)}}, 0, 0));
    sink.Add("\n");
    for (const nxAnimKey* key = anim.FirstKey(component); key; key = key->Next()) {
      sink.Add(j + "\t\t");
      sink.Add(nxXMLVex::ElementStart("key",
                                      {{"t", Number(key->Frame())},
                                       {"value", Number(key->Value())},
                                       {"tension", Number(key->Tension())},
                                       {"continuity", Number(key->Continuity())},
                                       {"bias", Number(key->Bias())}},
                                      0, 1));
    }
    sink.Add(j + "\t");
    sink.Add(nxXMLVex::ElementEnd("curve"));
    sink.Add(j);
    sink.Add(nxXMLVex::ElementEnd("animationData"));
    return;
  }
  sink.Add(j + "<animationData");
  AddAttribute(sink, false, "param", paramName);
  AddAttribute(sink, false, "componentIndex", Number(component));
  sink.Add(">\n");
  sink.Add(j + "\t<curve");
  AddAttribute(sink, false, "mode",
               anim.GetComponentInterpolationMode(component) == kNxAnimInterpolationLinear
                   ? "linear"
                   : "tcb");
  sink.Add(">\n");
  for (const nxAnimKey* key = anim.FirstKey(component); key; key = key->Next()) {
    sink.Add(j + "\t\t<key");
    AddAttribute(sink, false, "t", Number(key->Frame()));
    AddAttribute(sink, false, "value", Number(key->Value()));
    AddAttribute(sink, false, "tension", Number(key->Tension()));
    AddAttribute(sink, false, "continuity", Number(key->Continuity()));
    AddAttribute(sink, false, "bias", Number(key->Bias()));
    sink.Add(" />\n");
  }
  sink.Add(j + "\t</curve>\n");
  sink.Add(j + "</animationData>\n");
}

// Writes more than the start tag: parameter lines, animation blocks and the custom block all come
// from here, so children can follow directly. No end tag is written; each call needs a matching
// AddClose with the same indent and name.
void AddOpen(Sink& sink, const nxString& indent, const nxString& name, const nxBase* constNode) {
  if (!constNode) {
    sink.Add(indent + "<" + name + ">\n");
    return;
  }
  // The conversion and custom-data operations are virtual and non-const by their interface;
  // writing reads the node only.
  nxBase& node = const_cast<nxBase&>(*constNode);
  sink.Add(indent + "<" + name + "\n");
  const nxString lineStart = indent + "\t";
  nxString value;
  for (int i = 0; i < node.NumParams(); ++i) {
    // A parameter is skipped when it is marked as not saved, or when it has no text form, as with
    // a pointer parameter. The order of the lines is the order of the parameter indices.
    if (!node.GetParamShouldBeSaved(i)) continue;
    if (!node.GetStringFromParam(i, value, &node)) continue;
    sink.Add(lineStart);
    sink.Add(node.ParamName(i));
    sink.Add(" = \"");
    sink.Add(Escaped(value));
    sink.Add("\"\n");
  }
  // The start tag is still open until this line, so every attribute must be written before it and
  // every nested block after it. It is written even when no parameter passed the tests above.
  sink.Add(lineStart + ">\n");
  const nxString j = lineStart;
  for (int i = 0; i < node.NumParams(); ++i) {
    if (!node.IsParamAnimated(i)) continue;
    const nxAnimate* anim = node.ParamAnim(i);
    for (int c = 0; c < 3; ++c) {
      // Components without keys get no block, so a vector animated in its second component alone
      // yields a single block with componentIndex 1.
      if (anim->FirstKey(c)) AddAnimationBlock(sink, j, node.ParamName(i), c, *anim);
    }
  }
  nxString custom;
  // The node receives the indentation for its own lines and must return finished XML ending in LF,
  // because the text is added without escaping. Both a true result and non-empty text are needed;
  // otherwise even the custom tags are left out.
  if (node.WriteXMLCustomData(j + "\t", custom) && custom.Length() > 0) {
    sink.Add(j + "<custom>\n");
    sink.Add(custom);
    sink.Add(j + "</custom>\n");
  }
}

void AddClose(Sink& sink, const nxString& indent, const nxString& name) {
  sink.Add(indent + "</" + name + ">\n");
}

// Declared ahead because AddElement and AddChildren call each other; the recursion goes as deep as
// the node tree.
void AddChildren(Sink& sink, const nxBase& node, const nxString& indent);

void AddElement(Sink& sink, const nxBase& node, bool withChildren, const nxString& indent,
                const char* elementName) {
  // Worked out once, so that the start and end tags cannot differ.
  const nxString name = ElementNameOf(node, elementName);
  AddOpen(sink, indent, name, &node);
  if (withChildren) AddChildren(sink, node, indent + "\t");
  AddClose(sink, indent, name);
}

void AddChildren(Sink& sink, const nxBase& node, const nxString& indent) {
  // Each node's own filters decide about its direct children. Excluding a child drops its whole
  // subtree, since the recursion never enters it. The pointer is null while the node has no
  // filters, and then no child is excluded.
  const nxBaseXMLFilters* filters = node.XMLFiltersIfCreated();
  for (int i = 0; i < node.NumChildren(); ++i) {
    const nxBase* child = node.Child(i);
    if (!child || (filters && filters->ShouldExcludeChildFromWriting(child))) continue;
    // The null name makes each child use its class name; a name given for the parent is not passed
    // down.
    AddElement(sink, *child, true, indent, nullptr);
  }
}

nxString SystemText(int error) { return nxString(std::strerror(error)); }

// Project and clip files must reach the disk before they replace the old file.
nxAtomicFileOptions SaveOptions() { return nxAtomicFileOptions::Synced(); }

// Holds what EndWriteClipFile needs later, as the caller keeps only the FILE pointer. It owns the
// atomic file and with it the stream.
struct ClipFile {
  std::unique_ptr<nxAtomicFile> file;
  nxString path;
  nxString rootName;
  // Tells a null root name from an empty one, as both are stored in rootName as "".
  bool hasRoot;
};

// Open clip files by stream, from Begin to End.
std::map<FILE*, ClipFile>& OpenClipFiles() {
  static std::map<FILE*, ClipFile> files;
  return files;
}

}  // namespace

nxString nxBaseXML::GetElementOpen(const char* indent, const char* elementName,
                                   const nxBase* node) {
  Sink sink;
  const nxString name = node ? ElementNameOf(*node, elementName) : nxString(elementName);
  AddOpen(sink, OrEmpty(indent), name, node);
  return sink.Text();
}

nxString nxBaseXML::GetElementClose(const char* indent, const char* elementName) {
  Sink sink;
  AddClose(sink, OrEmpty(indent), OrEmpty(elementName));
  return sink.Text();
}

// The nodes go through GetElement, so they get the memory layout. An empty list still gives the
// start and end lines of the root.
nxString nxBaseXML::GetClipText(const std::vector<const nxBase*>& nodes, bool withChildren) {
  nxString text("<");
  text += kNxClipRootName;
  text += ">\n";
  for (const nxBase* node : nodes)
    if (node) text += GetElement(*node, withChildren, "\t", nullptr);
  text += "</";
  text += kNxClipRootName;
  text += ">\n";
  return text;
}

nxString nxBaseXML::GetElement(const nxBase& node, bool withChildren, const char* indent,
                               const char* elementName) {
  Sink sink;
  AddElement(sink, node, withChildren, OrEmpty(indent), elementName);
  return sink.Text();
}

nxString nxBaseXML::GetElementChildren(const nxBase& node, const char* indent) {
  Sink sink;
  AddChildren(sink, node, OrEmpty(indent));
  return sink.Text();
}

void nxBaseXML::WriteElementOpen(FILE* stream, const char* indent, const char* elementName,
                                 const nxBase* node) {
  if (!stream) return;
  Sink sink(stream);
  const nxString name = node ? ElementNameOf(*node, elementName) : nxString(elementName);
  AddOpen(sink, OrEmpty(indent), name, node);
}

void nxBaseXML::WriteElementClose(FILE* stream, const char* indent, const char* elementName) {
  if (!stream) return;
  Sink sink(stream);
  AddClose(sink, OrEmpty(indent), OrEmpty(elementName));
}

void nxBaseXML::WriteElement(FILE* stream, const nxBase& node, bool withChildren,
                             const char* indent, const char* elementName) {
  if (!stream) return;
  Sink sink(stream);
  AddElement(sink, node, withChildren, OrEmpty(indent), elementName);
}

void nxBaseXML::WriteElementChildren(FILE* stream, const nxBase& node, const char* indent) {
  if (!stream) return;
  Sink sink(stream);
  AddChildren(sink, node, OrEmpty(indent));
}

// The target is replaced only by a successful Commit, which must come after the last write to the
// stream. Each failure is reported once and returns before the "done" message.
bool nxBaseXML::WriteProjectFile(const char* path, const nxBase& root, const char* rootName) {
  nxOutMsg(text::kProjectAttempting + Quoted(path));
  nxAtomicFile file(SaveOptions());
  if (!file.Open(path)) {
    nxError(text::kProjectCannotOpen + Quoted(path));
    return false;
  }
  if (rootName) WriteElement(file.Stream(), root, true, "", rootName);
  if (!file.Commit()) {
    nxError(text::kProjectCannotWrite + Quoted(path) + ": " + SystemText(errno));
    return false;
  }
  nxOutMsg(text::kProjectDone);
  return true;
}

// The returned stream belongs to the entry in OpenClipFiles: the caller writes to it and then
// passes it to EndWriteClipFile, and must not close it.
FILE* nxBaseXML::BeginWriteClipFile(const char* path, const char* rootName) {
  nxOutMsg(text::kClipAttempting + Quoted(path));
  auto file = std::make_unique<nxAtomicFile>(SaveOptions());
  if (!file->Open(path)) {
    nxError(text::kClipCannotOpen + Quoted(path));
    return nullptr;
  }
  FILE* stream = file->Stream();
  if (rootName) WriteElementOpen(stream, "", rootName, nullptr);
  // Moving the unique_ptr does not move the nxAtomicFile it points to, so the stream taken from it
  // above stays valid as the key.
  OpenClipFiles()[stream] =
      ClipFile{std::move(file), OrEmpty(path), OrEmpty(rootName), rootName != nullptr};
  return stream;
}

bool nxBaseXML::EndWriteClipFile(FILE* stream) {
  auto it = OpenClipFiles().find(stream);
  if (!stream || it == OpenClipFiles().end()) {
    nxError(text::kClipNotOpen);
    return false;
  }
  // Taken out of the table before the commit, so the entry is gone whether the save succeeds or
  // fails. A second call with the same stream then ends in the "not opened" report, and a later
  // file that gets the same FILE address starts with a new entry.
  ClipFile clip = std::move(it->second);
  OpenClipFiles().erase(it);
  // The end tag has to be in the stream before Commit puts the file in place.
  if (clip.hasRoot) WriteElementClose(stream, "", clip.rootName.Str());
  if (!clip.file->Commit()) {
    nxError(text::kClipCannotWrite + Quoted(clip.path.Str()) + ": " + SystemText(errno));
    return false;
  }
  nxOutMsg(text::kClipDone);
  return true;
}
