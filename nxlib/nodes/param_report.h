// Observer bases a node exposes to the host: parameter reports and preview handlers.
#pragma once

class nxBase;

// A node holds at most one report. The destructor is not virtual: a report is never deleted
// through this base.
class nxParamReport {
 public:
  virtual void OnObjectParamChanged(nxBase* node, int paramIndex, nxBase* changer) {}
  virtual void OnObjectParamAnimChanged(nxBase* node, int paramIndex, nxBase* changer) {}
  virtual void OnObjectDestroy(nxBase* node) {}

 protected:
  ~nxParamReport() = default;
};

// Base of the application's preview handlers.
class nxPreviewHandler {
 public:
  virtual ~nxPreviewHandler() = default;
};
