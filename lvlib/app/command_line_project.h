// apApplyCommandLineToProject: the command line's frame, render node and render layer applied to
// the project that start-up opened.
#pragma once

class apProject;

// In order: -f sets the project's current frame, -rendernode makes that node the master and active
// render node, -renderlayer connects that layer to the active render node. False, with the error
// reported, when a named node is missing or of another class, or when the render node could not
// be made active.
bool apApplyCommandLineToProject(apProject& project);
