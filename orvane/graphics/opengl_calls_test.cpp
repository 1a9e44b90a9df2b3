// Tests of the OpenGL error check through a recorded call table.
#include "orvane/graphics/opengl_calls.h"

#include <gtest/gtest.h>

namespace Orvane {
namespace {

// Runs the error check against two replaced table entries; captureless lambdas become plain
// function pointers, so their state lives in these globals.
uint32_t pendingError = 0;
uint32_t askedCode = 0;

TEST(OVCheckOpenGLError, PrintsTheTextOfAPendingCodeAndNothingOtherwise) {
  OVOpenGLCalls& calls = OVGetOpenGLCalls();
  calls.getError = [] { return pendingError; };
  calls.errorString = [](uint32_t code) -> const char* {
    askedCode = code;
    return "invalid enumerant";
  };
  testing::internal::CaptureStdout();
  pendingError = 0;
  OVCheckOpenGLError();
  pendingError = 0x0500;
  OVCheckOpenGLError();
  // The captured output spans both calls, so an exact match also shows that code 0 printed
  // nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "OpenGL error : invalid enumerant\n");
  EXPECT_EQ(askedCode, 0x0500u);
  OVResetOpenGLCalls();
  EXPECT_NE(OVGetOpenGLCalls().getError, nullptr);
}

}  // namespace
}  // namespace Orvane
