// Tests of OpenGL contexts against a platform context that can be made current.
#include "orvane/graphics/opengl_context.h"

#include <gtest/gtest.h>

#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

// Acts as a platform context whose answer to being made current can be switched, and logs set-up
// and swap. One test hands it to a context and compares the answers and the last-current record;
// the other contexts keep what the factory gives. The log is borrowed and must outlive the context
// that owns this object.
class CurrentableImp : public details::OVOpenGLContextImp {
 public:
  explicit CurrentableImp(std::vector<std::string>* log) : log_(log) {}
  bool SetupNativeContext(const std::vector<int32_t>& attributes) override {
    // Logs the count and the last value, so the lone terminator reads "1:0"; back needs a list
    // that is not empty.
    log_->push_back("Setup " + std::to_string(attributes.size()) + ":" +
                    std::to_string(attributes.back()));
    return true;
  }
  bool Attach(OVWindow*) override { return true; }
  bool Attach(OVControl*) override { return true; }
  bool MakeCurrentContext() override { return current; }
  void SwapBuffers() override { log_->push_back("Swap"); }
  void* GetNativeContext() override { return this; }
  bool CreateNativeContext(const std::vector<int32_t>&) override { return true; }
  bool current = true;

 private:
  std::vector<std::string>* log_;
};

TEST(OVOpenGLContext, AttributesBecomeTheTerminatorAndMakingCurrentIsRecorded) {
  std::vector<std::string> log;
  auto context = std::make_unique<OVOpenGLContext>();
  // The context owns the object from the next line on; this raw pointer is valid until the context
  // is reset.
  auto* imp = new CurrentableImp(&log);
  context->SetImplementationForTesting(imp);
  std::vector<int32_t> attributes = {5, 8, 24};
  EXPECT_TRUE(context->InitContext(attributes));
  EXPECT_EQ(attributes, (std::vector<int32_t>{0}));
  EXPECT_TRUE(context->InitDefaultContext());
  EXPECT_EQ(log, (std::vector<std::string>{"Setup 1:0", "Setup 1:0"}));
  EXPECT_TRUE(context->MakeCurrentContext());
  EXPECT_EQ(OVOpenGLContext::GetLastCurrentContext(), context.get());
  imp->current = false;
  OVOpenGLContext other;
  EXPECT_FALSE(other.MakeCurrentContext());  // Linux: never current, but still the last asked
  EXPECT_EQ(OVOpenGLContext::GetLastCurrentContext(), &other);
  EXPECT_EQ(context->GetNativeContext(), imp);

  MessageLog listener;
  listener.ListenTo(context.get());
  // Puts this context back on record in place of the other, so the null after its destruction
  // shows that the destructor cleared it.
  EXPECT_FALSE(context->MakeCurrentContext());  // the last asked again
  context.reset();
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{kOVOpenGLContextDestroyingMessage}));
  EXPECT_EQ(OVOpenGLContext::GetLastCurrentContext(), nullptr);
}

TEST(OVOpenGLContext, OnLinuxNothingIsEverSetUpOrCurrent) {
  OVOpenGLContext context;
  EXPECT_FALSE(context.InitDefaultContext());
  // The cast picks between the window and control overloads, which a bare nullptr leaves
  // ambiguous.
  EXPECT_FALSE(context.Attach(static_cast<OVWindow*>(nullptr)));
  EXPECT_FALSE(context.MakeCurrentContext());
  EXPECT_EQ(context.GetNativeContext(), nullptr);
  context.SwapBuffers();
}

}  // namespace
}  // namespace Orvane
