// Tests of the event manager: shortcuts, the command chain, the Linux loop and delayed deletion.
#include "orvane/core/event_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "orvane/core/application.h"
#include "orvane/core/commander.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"

namespace Orvane {
namespace {

// Exercises the event manager on Linux together with the process-wide state it touches: the global
// top of the command chain, the debug flag, and the application singleton with its thread
// communicator. Several tests build a manager on the stack, while the deletion test uses the
// singleton, whose Run registers it with the application's communicator. The helper here fills
// three fields of a key event and leaves the others at their defaults.
OVKeyEvent Key(uint32_t modifiers, uint32_t kind, uint32_t keyCode) {
  OVKeyEvent e;
  e.modifiers = modifiers;
  e.kind = kind;
  e.keyCode = keyCode;
  return e;
}

TEST(OVEventManager, MenuShortcutsMatchModifiersAndKeyCodeOnly) {
  OVEventManager events;
  events.AddMenuShortcut(Key(kOVShiftModifier, 1, 65));
  EXPECT_TRUE(events.IsKeyAMenuShortcut(Key(kOVShiftModifier, OVKeyEvent::kKeyUp, 65)));
  // This query and the next change one compared field each, first the modifier, then the key code
  // from 65 to 66, so either difference alone must prevent a match.
  EXPECT_FALSE(events.IsKeyAMenuShortcut(Key(kOVControlModifier, 1, 65)));
  EXPECT_FALSE(events.IsKeyAMenuShortcut(Key(kOVShiftModifier, 1, 66)));
}

TEST(OVEventManager, NullChainTopLeavesThePreviousOne) {
  OVEventManager events;
  OVCommander top;
  events.SetCommandChainTop(&top);
  events.SetCommandChainTop(nullptr);
  EXPECT_EQ(gTopCommandChain, &top);
  EXPECT_TRUE(OVEventManager::VerifyCommandChain());
}

TEST(OVEventManager, LinuxChainTopIsTheApplication) {
  OVEventManager events;
  OVCommander other;
  // Another commander goes in first, so the final check passes only if SetupCommandChain really
  // replaced it.
  events.SetCommandChainTop(&other);
  events.SetupCommandChain();
  EXPECT_EQ(gTopCommandChain, OVApplication::Instance());
}

TEST(OVEventManager, FailedChainCheckPrintsTheDebugMessage) {
  // The chain top and the debug flag are shared by the whole process, so both are saved here and
  // put back at the end. EXPECT rather than ASSERT lets the restoring lines run even after a
  // failed check.
  OVCommander* saved = gTopCommandChain;
  const uint8_t flag = OVGetDebugFlag();
  gTopCommandChain = nullptr;
  OVSetDebugFlag(1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(OVEventManager::VerifyCommandChain());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DEBUG MSG : Command chain has failed.\n");
  OVSetDebugFlag(flag);
  gTopCommandChain = saved;
}

TEST(OVEventManager, LinuxQueriesAnswerNoKeysAndTheOrigin) {
  OVEventManager events;
  // No loop is running, so these three calls pass simply by returning.
  events.Quit();
  events.ProcessEvents();
  events.ProcessPendingEvents();
  EXPECT_EQ(events.GetCurrentModifierKeys(), 0u);
  EXPECT_TRUE(events.GetGlobalMousePosition() == OVPoint(0, 0));
}

// Counts its own deletion, standing in for a control that asked to be deleted later.
int gDeleted = 0;
class Doomed : public OVObject {
 public:
  // Overrides a virtual base destructor, so deletion through an OVObject pointer still reaches
  // this count.
  ~Doomed() override { ++gDeleted; }
};

TEST(OVEventManager, RunListensForDelayedDeletionsAndReturnsAtOnce) {
  OVEventManager* events = OVEventManager::Instance();
  events->Run();
  events->Run();  // a second run must not register twice
  OVThreadCommunicator& communicator = OVApplication::Instance()->GetThreadCommunicator();
  EXPECT_TRUE(events->IsTalkingWith(&communicator));

  gDeleted = 0;
  // The variable is an OVObject pointer, not a Doomed pointer, because its raw bytes are read back
  // as that type with no conversion.
  OVObject* doomed = new Doomed();
  unsigned char copy[sizeof(doomed)];
  std::memcpy(copy, &doomed, sizeof(doomed));
  communicator.SendAMessage(kOVDeleteControlLaterMessage, copy);
  EXPECT_EQ(gDeleted, 1);

  // Two empty cases follow: data that holds a null pointer, then no data at all. Neither may
  // delete anything, so the count stays 1.
  OVObject* none = nullptr;
  std::memcpy(copy, &none, sizeof(none));
  communicator.SendAMessage(kOVDeleteControlLaterMessage, copy);
  communicator.SendAMessage(kOVDeleteControlLaterMessage, nullptr);
  EXPECT_EQ(gDeleted, 1);
}

TEST(OVMouseEvent, DumpPrintsButtonsAndModifiersInBinary) {
  OVMouseEvent e;
  e.button = 1;
  e.allButtons = 3;
  // 0x10005 has bits 16, 2 and 0 set; dropping bit 16 leaves 101 in binary.
  e.modifiers = 0x10005;  // only the low 16 bits are shown
  testing::internal::CaptureStdout();
  e.Dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Dumping Mouse Event...\n"
            "Button = 0000000000000001, All buttons = 0000000000000011, "
            "Modifiers = 0000000000000101\n");
}

TEST(OVKeyEvent, CopiesCarryEveryField) {
  OVKeyEvent e = Key(4, 2, 90);
  // Key does not set these two fields, so they get non-default values by hand; five different
  // values in all make a swapped field show up.
  e.extra = 7;
  e.handled = 1;
  OVKeyEvent copy(e);
  EXPECT_EQ(copy.modifiers, 4u);
  EXPECT_EQ(copy.kind, 2u);
  EXPECT_EQ(copy.keyCode, 90u);
  EXPECT_EQ(copy.extra, 7);
  EXPECT_EQ(copy.handled, 1);
}

}  // namespace
}  // namespace Orvane
