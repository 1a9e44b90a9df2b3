// LV2ParamViewManager: the register of parameter views: which node each shows, which one is
// docked and which floating ones may be closed to make room for new ones.
#pragma once

#include <memory>
#include <vector>

#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class apParamView;
class nxBase;

// A registered view and the node it shows; the view is not owned here.
struct apParamViewEntry {
  apParamView* view = nullptr;
  nxBase* node = nullptr;
};

class LV2ParamViewManager : public Orvane::OVMessenger,
                            public Orvane::OVSingleton<LV2ParamViewManager> {
 public:
  LV2ParamViewManager();
  ~LV2ParamViewManager() override;

  // Registers a new view. Docked: tells the core (kParamViewOpenedMessage), closes the former
  // docked view and makes this the docked entry. Floating: appends it to the floating list.
  void OpenParamView(nxBase* node, apParamView* view, const bool& docked);
  // True when the caller must make a new view for the node (floating as asked). An existing
  // view is brought forward instead; a docked view asked to float is closed first; a floating
  // view asked to dock stays, the docked view of another node closes and closedDocked is set.
  bool IsParamViewOpen(nxBase* node, const bool& floating, bool& closedDocked);
  // A floating view's window is asked to close, a docked view is destroyed.
  void CloseParamView(nxBase* node);
  void CloseCurrent();
  // Closes the newest floating view that is not pinned.
  void CloseLastUnpinned();
  // Closes every floating view at once; the docked one stays.
  void CloseAll();
  // Lets go of the node's view without touching it: the view went away by itself.
  void FindParamViewWindow(nxBase* node);
  // The docked entry's view when it shows the node, else the newest floating view of it.
  apParamView* GetParamView(nxBase* node) const;

  const apParamViewEntry* GetDockedEntry() const { return docked_.get(); }
  const std::vector<apParamViewEntry>& GetFloatingEntries() const { return floating_; }

 private:
  void RemoveEntry(nxBase* node);

  std::unique_ptr<apParamViewEntry> docked_;
  std::vector<apParamViewEntry> floating_;  // oldest first
};
