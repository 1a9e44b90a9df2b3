// Tests of the destruction notifier: registration, order and dependants leaving during a notice.
#include "nxlib/nodes/destruction_notifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

struct Recorder : nxDependant {
  explicit Recorder(const char* name_, nxDestructionNotifier* leaveFrom_ = nullptr,
                    nxDependant* alsoRemove_ = nullptr)
      : name(name_), leaveFrom(leaveFrom_), alsoRemove(alsoRemove_) {}
  void OnDestructionNotifierPreDestroy(const nxDestructionNotifier*) override {
    calls.push_back(name);
    if (leaveFrom) {
      leaveFrom->ForgetDependant(this);
      if (alsoRemove) leaveFrom->ForgetDependant(alsoRemove);
    }
  }
  std::string name;
  nxDestructionNotifier* leaveFrom;
  nxDependant* alsoRemove;
};

TEST(DestructionNotifier, TellsEachDependantOnceInOrderEvenWhenTheyLeave) {
  calls.clear();
  nxDestructionNotifier notifier;
  Recorder c("c");
  Recorder a("a", &notifier, &c);  // leaves, and removes c, while being told
  Recorder b("b");
  nxDependant plain;  // the default does nothing
  notifier.RegisterDependant(&a);
  notifier.RegisterDependant(&b);
  notifier.RegisterDependant(&a);
  notifier.RegisterDependant(&plain);
  notifier.RegisterDependant(&c);
  EXPECT_EQ(notifier.Dependants().size(), 4u);
  notifier.PreDestroy();
  // The list was copied when the notice started, so c still hears of it.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(notifier.Dependants(), (std::vector<nxDependant*>{&b, &plain}));
  notifier.ForgetDependant(&b);
  notifier.ForgetDependant(&b);
  EXPECT_EQ(notifier.Dependants(), std::vector<nxDependant*>{&plain});
}

}  // namespace
