// apCurveEditor: the model of the single-parameter curve editor window: one node, one of its
// parameters and one component, and the canvas that shows them.
#pragma once

class apCurveEditorOGLCanvas;
class nxBase;

class apCurveEditor {
 public:
  apCurveEditor() = default;

  void SetCanvas(apCurveEditorOGLCanvas* canvas) { canvas_ = canvas; }
  // The component stays as it was.
  void SetObjectAndParamIndex(nxBase* node, int paramIndex) {
    node_ = node;
    paramIndex_ = paramIndex;
  }
  nxBase* Object() const { return node_; }
  int ParamIndex() const { return paramIndex_; }
  void SetComponentIndex(int component) { component_ = component; }
  int ComponentIndex() const { return component_; }
  // Redraws the canvas at once, when there is one.
  void UpdateView();

 private:
  nxBase* node_ = nullptr;  // not owned
  int paramIndex_ = 0;
  int component_ = 0;
  apCurveEditorOGLCanvas* canvas_ = nullptr;  // not owned
};
