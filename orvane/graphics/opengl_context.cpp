// OpenGL contexts.
#include "orvane/graphics/opengl_context.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Passes requests to the platform's implementation and answers false or null, or does nothing,
// when there is none. This shared pointer names the context last asked to become current;
// MakeCurrentContext sets it and the destructor clears it.
OVOpenGLContext* OVOpenGLContext::ms_lastCurrentContext = nullptr;

OVOpenGLContext::OVOpenGLContext() { OVOpenGLContext::CreateImplementation(); }

OVOpenGLContext::~OVOpenGLContext() {
  if (ms_lastCurrentContext == this) ms_lastCurrentContext = nullptr;
  // The implementation is still alive here, so listeners can make the context current while they
  // release what belongs to it.
  SendAMessage(kOVOpenGLContextDestroyingMessage, nullptr);
  // A texture letting go of its name on 55 makes this context current once more; the
  // record must not outlive the context.
  if (ms_lastCurrentContext == this) ms_lastCurrentContext = nullptr;
  imp_.reset();
}

void OVOpenGLContext::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateOpenGLContextImp(this) : nullptr);
}

bool OVOpenGLContext::InitContext(std::vector<int32_t>& attributes) {
  // The caller's own list is overwritten: {5, 8, 24} comes back as {0}.
  attributes.assign(1, 0);
  return imp_ && imp_->SetupNativeContext(attributes);
}

bool OVOpenGLContext::InitDefaultContext() {
  std::vector<int32_t> attributes(1, 0);
  return imp_ && imp_->SetupNativeContext(attributes);
}

bool OVOpenGLContext::Attach(OVWindow* window) { return imp_ && imp_->Attach(window); }

bool OVOpenGLContext::Attach(OVControl* control) { return imp_ && imp_->Attach(control); }

bool OVOpenGLContext::MakeCurrentContext() {
  // Set before the platform answers, so a refused attempt is recorded too.
  ms_lastCurrentContext = this;
  return imp_ && imp_->MakeCurrentContext();
}

void OVOpenGLContext::SwapBuffers() {
  if (imp_) imp_->SwapBuffers();
}

void OVOpenGLContext::SetupViewport(OVControl* control) {
  if (imp_) imp_->SetupViewport(control);
}

void* OVOpenGLContext::GetNativeContext() { return imp_ ? imp_->GetNativeContext() : nullptr; }

}  // namespace Orvane
