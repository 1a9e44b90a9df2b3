// apRenderControl: what the command-line render start needs of a render node (start, drive,
// the rendering flag and its worker count), and where the start finds it.
#pragma once

#include <list>

class nxBase;

class apRenderControl {
 public:
  virtual ~apRenderControl() = default;
  // Start on the listed frames, or on the project's current frame; a start that fails leaves
  // the rendering flag clear.
  virtual void StartRender(const std::list<int>* frames, unsigned char flagA,
                           unsigned char flagB) = 0;
  virtual void StartRenderCurrent(unsigned char fromCommandLine) = 0;
  // One step of the running render on the calling thread; false when the node is not rendering.
  virtual bool RenderMore() = 0;
  virtual bool IsRendering() const = 0;
  // The worker threads the running render uses; 0 when the calling thread does the work.
  virtual int NumWorkerThreads() const = 0;
  // Pause between polls while workers render.
  virtual void WaitBetweenPolls();
  // A frame of the run failed, or the run stopped before its last frame.
  virtual bool RunFailed() const { return false; }
};

// Answers the control of a render node, or null when the node cannot render. The render node
// installs it; null until then.
using apRenderControlFinder = apRenderControl* (*)(nxBase* renderNode);
extern apRenderControlFinder apFindRenderControl;

// Called on the main thread when a render of several frames has written one frame and not yet
// started the next: nothing reads the node tree then, so it may be changed. Null when nobody
// waits for that moment.
using apBetweenFramesHook = void (*)();
extern apBetweenFramesHook apRenderBetweenFrames;
