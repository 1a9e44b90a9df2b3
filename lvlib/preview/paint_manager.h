// LV2PaintManager: the registry of paintable nodes, which register through the node
// framework's paint hooks as soon as the manager exists, and their callback record.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "nxlib/foundation/vector.h"
#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

class nxBase;

enum LV2PaintManagerNotification : int32_t {
  kPaintSessionStarted = 0,
  kPaintSessionEnded = 1,
  kPaintModePaint = 2,
  kPaintModeErase = 3,
  kPaintModeToggle = 4,
  kPaintStrokeBegin = 5,
  kPaintStrokeEnd = 6,
  kPaintBrushGrow = 7,
  kPaintBrushShrink = 8,
};

enum LV2PaintManagerQueryType : int32_t {
  kPaintQueryPaintMode = 0,  // answer: one byte, 1 paint, 0 erase
};

// What a paintable node hands the manager; the manager reaches the node only through it.
struct LV2PaintManagerCallbacks {
  int32_t value = 0;        // carried along, never read
  void* pointer = nullptr;  // carried along, never read
  std::function<void(LV2PaintManagerNotification)> notify;
  std::function<void(const nxVector&)> position;  // never called
  std::function<bool(LV2PaintManagerQueryType, void* answer)> query;
};

class LV2PaintManager : public Orvane::OVMessenger, public Orvane::OVSingleton<LV2PaintManager> {
 public:
  // Installs the node framework's paint hooks; the hub hears everything the manager sends.
  LV2PaintManager();
  ~LV2PaintManager() override;

  // The hooks the node framework calls.
  static void RegisterNodeHook(nxBase* node, LV2PaintManagerCallbacks& callbacks);
  static void UnregisterNodeHook(nxBase* node);

  // A registered node's callbacks are replaced; a new one is forgotten when it is destroyed.
  // Null does nothing.
  void RegisterNode(nxBase* node, const LV2PaintManagerCallbacks& callbacks);
  void UnregisterNode(nxBase* node);

  bool IsRegistered(const nxBase* node) const;
  size_t NumRegisteredNodes() const { return registry_.size(); }

 private:
  void HandleNodeDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  std::map<nxBase*, LV2PaintManagerCallbacks> registry_;
};
