// ngItem: a clickable button of the network view, placed in canvas pixels (y up); the
// bookmark bar's buttons derive from it.
#pragma once

#include <cstdint>
#include <string>

class ngItem {
 public:
  ngItem() = default;
  ngItem(const ngItem&) = delete;
  ngItem& operator=(const ngItem&) = delete;
  virtual ~ngItem();

  // The view calls it when a press lands on the button.
  virtual void OnPress() {}
  // The view calls it when the release lands on the button that was pressed.
  virtual void OnClick() {}
  virtual void Draw() = 0;
  virtual void DrawHighlighted() { Draw(); }
  virtual void DrawActive() { DrawHighlighted(); }
  // Edges included.
  virtual bool HitTest(float px, float py) const {
    return px >= x && px <= x + width && py >= y && py <= y + height;
  }
  virtual std::string GetTooltipText() const { return std::string(); }
  virtual bool IsLabelClipped() const { return false; }
  virtual float GetLabelWidth() const { return 0.0f; }

  // The button's entry in the collection's button list; set on registration.
  void* GetListEntry() const { return listEntry; }
  void SetListEntry(void* entry) { listEntry = entry; }

  float x = 0.0f, y = 0.0f;
  float width = 20.0f, height = 20.0f;
  int32_t highlighted = 0;

 private:
  void* listEntry = nullptr;
};
