// apNewProjectView: the main window's project pane of one kind, made on first showing.
#pragma once

class apApplicationWindow;
class apProject;
class apProjectView;
namespace Orvane {
class OVControl;
}  // namespace Orvane

// Kinds 1 to 8 and 10 get their own panes, the hierarchy and the node network the plain one; the
// kind is set.
apProjectView* apNewProjectView(apApplicationWindow* window, apProject* project, unsigned kind,
                                Orvane::OVControl* container);
