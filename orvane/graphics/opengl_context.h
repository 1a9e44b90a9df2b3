// OVOpenGLContext: an OpenGL context kept by the platform. Its destruction is announced with
// kOVOpenGLContextDestroyingMessage so that textures of it let go first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orvane/graphics/graphics_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVControl;
class OVWindow;

class OVOpenGLContext : public OVMessenger {
 public:
  OVOpenGLContext();
  ~OVOpenGLContext() override;
  OVOpenGLContext(const OVOpenGLContext&) = delete;
  OVOpenGLContext& operator=(const OVOpenGLContext&) = delete;

  // The list becomes the single terminating 0 before the platform sees it.
  virtual bool InitContext(std::vector<int32_t>& attributes);
  virtual bool InitDefaultContext();
  virtual bool Attach(OVWindow* window);
  virtual bool Attach(OVControl* control);
  // Records this context as the last made current, then answers the platform.
  virtual bool MakeCurrentContext();
  virtual void SwapBuffers();
  virtual void SetupViewport(OVControl* control);
  virtual void* GetNativeContext();
  virtual void CreateImplementation();

  static void ClearCurrentContext() {}
  static OVOpenGLContext* GetLastCurrentContext() { return ms_lastCurrentContext; }

  details::OVOpenGLContextImp* GetImplementation() const { return imp_.get(); }
  // Takes ownership; for platforms other than the factory's.
  void SetImplementationForTesting(details::OVOpenGLContextImp* imp) { imp_.reset(imp); }

 private:
  static OVOpenGLContext* ms_lastCurrentContext;
  std::unique_ptr<details::OVOpenGLContextImp> imp_;
};

}  // namespace Orvane
