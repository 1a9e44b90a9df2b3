// Tests of the project-view suspend guard and the window's removal notices: nested guards keep
// the views suspended, the outermost one tells the previews, and a removal clears the node
// preview and announces itself.
#include "lvlib/mainwindow/suspend_project_view_updates.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

// Records what the application core announces while suspend guards open and close and while nodes
// are removed, so that the tests can compare whole message sequences. A Recorder listens from its
// construction on, so each test makes it after the set-up whose messages should not count and
// before the step it checks.
class Recorder : public Orvane::OVMessenger {
 public:
  Recorder() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    const uint32_t id = message.GetMessageID();
    if (id >= 25000) return;  // the nodes' own change notices
    ids.push_back(id);
    // Only this message's data is read as a bool, so flags has one entry per preview message and
    // does not run parallel to ids.
    if (id == kPreviewSettingsChangedMessage)
      flags.push_back(*static_cast<bool*>(message.GetData()));
  }
  std::vector<uint32_t> ids;
  std::vector<bool> flags;
};

class SuspendProjectViewUpdates : public lvundotest::UndoWorld {};

TEST_F(SuspendProjectViewUpdates, NestedGuardsKeepTheViewsSuspendedUntilTheOutermostEnds) {
  Recorder recorder;
  {
    apSuspendProjectViewUpdates outer(true, true);
    EXPECT_TRUE(window->AreProjectViewUpdatesSuspended());
    { apSuspendProjectViewUpdates inner(true, false); }
    EXPECT_TRUE(window->AreProjectViewUpdatesSuspended());
    EXPECT_TRUE(recorder.flags.empty());  // still suspended: the previews hear nothing
  }
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // Each write of true announces a begin: the outer guard's, the inner guard's, and the inner
  // guard putting back the true it had found. Only the outer guard writes false, which gives the
  // single end, and its preview notice follows.
  EXPECT_EQ(recorder.ids,
            (std::vector<uint32_t>{kNetworkBeginUpdateMessage, kNetworkBeginUpdateMessage,
                                   kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage,
                                   kPreviewSettingsChangedMessage}));
  EXPECT_EQ(recorder.flags, std::vector<bool>{true});
}

TEST_F(SuspendProjectViewUpdates, WithoutAWindowNothingHappens) {
  // The window goes before the recorder is made, so nothing sent while it closes is counted.
  window.reset();
  Recorder recorder;
  { apSuspendProjectViewUpdates guard(true, true); }
  EXPECT_TRUE(recorder.ids.empty());
}

TEST_F(SuspendProjectViewUpdates, RemovalClearsTheNodePreviewAndTellsThePreviews) {
  const nxtest::Output output = nxtest::Capture([&] {
    nxBase* shown = AddNode();
    nxBase* other = AddNode();
    window->OpenNodePreview(shown, false, 0, 0, false, 260, 300);
    Recorder recorder;
    // Removing a node that is not the previewed one must leave the preview open on its node.
    EXPECT_EQ(project->RemoveNodeAndUpdate(other, true, true, false, true), 1);
    EXPECT_EQ(window->GetNodePreviewNode(), shown);
    EXPECT_NE(window->GetNodePreview(), nullptr);
    EXPECT_EQ(project->RemoveNodeAndUpdate(shown, true, true, false, true), 1);
    EXPECT_EQ(window->GetNodePreviewNode(), nullptr);
    // The preview of the removed node went with it.
    EXPECT_EQ(window->GetNodePreview(), nullptr);
    EXPECT_FALSE(window->IsNodePreviewShown());
    const std::vector<uint32_t> once = {kNetworkNodeRemovedMessage, kNodeRemovedFromProjectMessage,
                                        kPreviewSettingsChangedMessage};
    std::vector<uint32_t> twice = once;
    // Both removals send the same three notices in the same order, whether or not the removed node
    // was being previewed.
    twice.insert(twice.end(), once.begin(), once.end());
    std::vector<uint32_t> removal;  // the project's own preview notices left out
    for (uint32_t id : recorder.ids)
      if (id == kNetworkNodeRemovedMessage || id == kNodeRemovedFromProjectMessage ||
          id == kPreviewSettingsChangedMessage)
        removal.push_back(id);
    EXPECT_EQ(removal, twice);
    EXPECT_EQ(recorder.flags, (std::vector<bool>{true, true}));
  });
  // Output captured during the removals is passed on here, so it still shows in the test log.
  std::cout << output.out << output.err;
}

}  // namespace
