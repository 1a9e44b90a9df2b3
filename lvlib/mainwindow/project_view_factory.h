// apNewProjectView: the main window's project pane of one kind, made on first showing.
#pragma once

class apApplicationWindow;
class apProject;
class apProjectView;
namespace Orvane {
class OVControl;
}  // namespace Orvane

// The atmosphere (1), camera (2) and demo (10) kinds get their own panes, every other kind the
// plain one; the kind is set.
apProjectView* apNewProjectView(apApplicationWindow* window, apProject* project, unsigned kind,
                                Orvane::OVControl* container);
