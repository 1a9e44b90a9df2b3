// The preview canvas's editing of one population's instances.
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/population/populator4.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/node_messages.h"

// Puts one population at a time into editing on this canvas and takes it out again on a hub
// message, on request or when its node is about to be destroyed. editingPopulation and
// editedPopulation are the shared state: the methods that restore or reset instances return false
// unless both are set, so a caller can tell that nothing was done. The hub is subscribed to once,
// the population whenever a different one is set.
void apSeeViewGLWidget::SetEditedPopulation(Populator4* population) {
  if (editedPopulation && editedPopulation != population) StopListeningTo(editedPopulation);
  if (!population) {
    editingPopulation = false;
    editedPopulation = nullptr;
    return;
  }
  // The editing messages reach the canvas through the hub, which re-sends them to everyone.
  if (!listensForEditingMessages) {
    ListenTo(LV2Core::Instance(), {kStartPopulationEditingMessage, kFinishPopulationEditingMessage},
             Orvane::OVMessageRouter<apSeeViewGLWidget>(
                 this, &apSeeViewGLWidget::HandlePopulationEditingMessage));
    listensForEditingMessages = true;
  }
  DeselectSelectedObject();
  // Read before editedPopulation is overwritten; setting the same population again must not
  // subscribe a second time.
  const bool alreadyWatched = editedPopulation == population;
  editingPopulation = true;
  editedPopulation = population;
  population->SetEditing(true);
  if (!alreadyWatched)
    ListenTo(population, kNxNodeAboutToBeDestroyedMessage,
             Orvane::OVMessageRouter<apSeeViewGLWidget>(
                 this, &apSeeViewGLWidget::HandleEditedPopulationDestroyed));
}

void apSeeViewGLWidget::EndPopulationEditing() {
  editingPopulation = false;
  if (editedPopulation) {
    Populator4* population = editedPopulation;
    StopListeningTo(population);
    // Cleared before SetEditing, so that a message raised from that call finds no edited
    // population and cannot enter this method again.
    editedPopulation = nullptr;
    population->SetEditing(false);
  }
  Redraw();
}

void apSeeViewGLWidget::HandleEditedPopulationDestroyed(Orvane::OVMessenger*,
                                                        Orvane::OVMessage& message) {
  // With nothing edited, null data would match the null pointer, hence the second test.
  if (message.GetData() != static_cast<nxBase*>(editedPopulation) || !editedPopulation) return;
  editingPopulation = false;
  editedPopulation = nullptr;
}

void apSeeViewGLWidget::HandlePopulationEditingMessage(Orvane::OVMessenger*,
                                                       Orvane::OVMessage& message) {
  // The senders hand the population itself as the data.
  if (editedPopulation && message.GetData() == static_cast<void*>(editedPopulation))
    EndPopulationEditing();
}

bool apSeeViewGLWidget::RestoreDeletedInstances() {
  if (!editingPopulation || !editedPopulation) return false;
  editedPopulation->RestoreSelectedDeletedInstances();
  return true;
}

bool apSeeViewGLWidget::ResetModifiedInstances() {
  if (!editingPopulation || !editedPopulation) return false;
  editedPopulation->ResetSelectedModifiedInstances();
  return true;
}
