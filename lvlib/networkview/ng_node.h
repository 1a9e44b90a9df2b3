// ngNode: one item of the network engine (a document node, a group frame or a note), with what
// feeds each of its inputs, and the client data through which the client finds its document
// object again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/networkview/ng_box.h"
#include "lvlib/networkview/ng_link.h"
#include "lvlib/networkview/ng_text_layout.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/system_time.h"
#include "nxlib/foundation/vector.h"

// The item moves with a push or with a group frame being carried.
constexpr int32_t kNgCarriedFlag = 1;

class ngClientData {
 public:
  virtual ~ngClientData();
  // The client's document object; its data class keeps it as its first field.
  virtual void* GetClientObject() const = 0;
};

class ngNode {
 public:
  // Inputs and outputs every item has room for; an item given more inputs grows its storage.
  static constexpr int kMaxInputs = 32;
  static constexpr int kMaxOutputs = 16;
  static constexpr uint32_t kNoParam = 0xFFFFFFFFu;

  ngNode();
  ngNode(const ngNode&) = delete;
  ngNode& operator=(const ngNode&) = delete;
  ~ngNode();

  const nxVector& GetPosition() const { return position; }
  void SetPosition(const nxVector& value) { position = value; }
  const nxVector& GetSize() const { return size; }
  void SetSize(const nxVector& value) { size = value; }
  // Centre minus half the size to centre plus half the size.
  ngBox GetBox() const;

  int32_t GetInputCount() const { return inputCount; }
  // A negative count is 0; the per-input storage grows to hold the count.
  void SetInputCount(int32_t count);
  // Inputs outside the storage read as their defaults and ignore writes.
  ngLinkSource GetInputSource(int32_t input) const;
  void SetInputSource(int32_t input, const ngLinkSource& source);
  void ClearInputSource(int32_t input) { SetInputSource(input, ngLinkSource()); }
  bool GetInputEnabled(int32_t input) const;
  void SetInputEnabled(int32_t input, bool on);
  bool GetInputActive(int32_t input) const;
  void SetInputActive(int32_t input, bool on);
  nxString GetInputName(int32_t input) const;
  void SetInputName(int32_t input, const nxString& value);
  // kNoParam (-1) when the input stands for no parameter.
  uint32_t GetInputParamIndex(int32_t input) const;
  void SetInputParamIndex(int32_t input, uint32_t index);
  nxString GetOutputName(int32_t output) const;
  void SetOutputName(int32_t output, const nxString& value);
  // Frames and notes have no output; every other item has output 0.
  int32_t GetOutputCount() const { return isGroup || isNote ? 0 : 1; }

  bool IsGroup() const { return isGroup != 0; }
  void SetIsGroup(bool on) { isGroup = on ? 1 : 0; }
  bool IsNote() const { return isNote != 0; }
  void SetIsNote(bool on) { isNote = on ? 1 : 0; }
  bool HasMainInput() const { return hasMainInput != 0; }
  void SetHasMainInput(bool on) { hasMainInput = on ? 1 : 0; }
  bool GetEnabledState() const { return enabled != 0; }
  void SetEnabledState(bool on) { enabled = on ? 1 : 0; }
  bool IsLit() const { return lit != 0; }
  void SetLit(bool on) { lit = on ? 1 : 0; }
  bool IsSelected() const { return selected != 0; }
  void SetSelected(bool on) { selected = on ? 1 : 0; }
  bool HasOverlapWarning() const { return overlapWarning != 0; }
  void SetOverlapWarning(bool on) { overlapWarning = on ? 1 : 0; }

  bool IsDropTarget() const { return dropTarget != 0; }
  void ClearDropTarget() { dropTarget = 0; }
  // Sets the drop-target flag and stamps the time, from which the frame blinks.
  void MarkDropTarget();
  const nxSystemTime& GetDropTargetSince() const { return dropTargetSince; }
  // Four flashes of about a quarter second in the first two seconds, then steady.
  static bool DropTargetBlinkOn(int32_t elapsedMs);

  bool TestFlags(int32_t bits) const { return (flags & bits) != 0; }
  void SetFlags(int32_t bits, bool on) { flags = on ? (flags | bits) : (flags & ~bits); }
  // The same on every item feeding one of this item's inputs, depth first and inputs in
  // order, then on the item itself. Each item is visited once, so a cycle in the engine's
  // records cannot recurse without end.
  void SetFlagsUpstream(int32_t bits, bool on);

  const nxFCol& GetColour() const { return colour; }
  void SetColour(const nxFCol& value) { colour = value; }
  const nxString& GetName() const { return name; }
  void SetName(const nxString& value) { name = value; }
  const nxString& GetClassName() const { return className; }
  void SetClassName(const nxString& value) { className = value; }
  const nxString& GetNoteText() const { return noteText; }
  // Stores the text and lays it out again for drawing.
  void SetNoteText(const nxString& value);
  const ngTextLayout& GetNoteTextLayout() const { return noteLayout; }
  // The note's layout measures with the font (a slot of the holder, which it keeps alive).
  void SetNoteFonts(const std::shared_ptr<FTGLFonts>& holder, FTFont* font) {
    noteLayout.SetFont(holder, font);
  }
  // Draws the note's text wrapped to width and cut to height (pixels); true when cut.
  bool DrawNoteText(float x, float y, float width, float height, float screenLeft, float scale) {
    return noteLayout.Draw(x, y, width, height, screenLeft, scale);
  }

  // The square at the top right corner, 3 units in from the right and top edges; its side is
  // the height minus 6 for ordinary items and 14 for frames and notes. Bounds included.
  bool IsOverNetworkButton(double x, double y) const;

  ngClientData* GetClientData() const { return clientData; }
  // The item owns the data from now on.
  void SetClientData(ngClientData* data);
  void* GetClientObject() const { return clientData ? clientData->GetClientObject() : nullptr; }

 private:
  void GrowInputs(size_t count);
  void SetFlagsUpstream(int32_t bits, bool on, std::vector<const ngNode*>& visited);

  nxVector position;
  nxVector size{160.0, 20.0, 1.0};
  int32_t inputCount = 0;
  std::vector<ngLinkSource> inputSources;
  std::vector<uint8_t> inputEnabled;
  std::vector<uint8_t> inputActive;
  std::vector<nxString> inputNames;
  std::vector<uint32_t> inputParamIndex;
  std::vector<nxString> outputNames;
  uint8_t isGroup = 0;
  uint8_t isNote = 0;
  uint8_t hasMainInput = 0;
  uint8_t enabled = 1;
  uint8_t lit = 0;
  uint8_t selected = 0;
  uint8_t overlapWarning = 0;
  uint8_t dropTarget = 0;
  nxSystemTime dropTargetSince;
  int32_t flags = 0;
  nxFCol colour;
  nxString name;
  nxString className;
  nxString noteText;
  ngTextLayout noteLayout;
  ngClientData* clientData = nullptr;  // owned
};

// The x and y extents of the two boxes overlap with positive area; touching edges do not.
bool ngItemsOverlap(const ngNode& a, const ngNode& b);
