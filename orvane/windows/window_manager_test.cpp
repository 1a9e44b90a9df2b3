// A check over every test of the executable: no test leaves a floating window registered with the
// window manager, where it would be shown, hidden and counted by every test that runs after it.
#include "orvane/windows/window_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "orvane/windows/window.h"

namespace Orvane {
namespace {

class NoFloatingWindowLeftBehind : public ::testing::Environment {
 public:
  void TearDown() override {
    OVWindowManager* manager = OVWindowManager::Instance();
    std::string titles;
    for (uint32_t i = 0; i < manager->GetNumFloatingWindows(); ++i) {
      OVWindow* window = manager->GetFloatingWindow(i);
      titles += " \"" + (window ? window->GetCreationTitle() : std::string()) + "\"";
    }
    EXPECT_EQ(manager->GetNumFloatingWindows(), 0u)
        << "floating windows still registered at the end:" << titles;
  }
};

[[maybe_unused]] ::testing::Environment* const kCheck =
    ::testing::AddGlobalTestEnvironment(new NoFloatingWindowLeftBehind);

}  // namespace
}  // namespace Orvane
