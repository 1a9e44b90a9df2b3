// nxRenderCallBack: what a render's owner hears of finished buckets and when to fetch pixels.
#pragma once

class nxRender;
class nxBucketRender;

// An interface without a virtual destructor: owners are never deleted through it.
class nxRenderCallBack {
 public:
  // After every bucket of a render without worker threads, on the caller's thread.
  virtual void PleaseGetDirtyPixels(nxRender& render) = 0;
  // A bucket of the final pass finished; under the render lock, on the finishing thread. A
  // bucket the queue cut into pieces at the end of the pass reports each piece under its index.
  virtual void OnFinishedBucket(nxRender& render, nxBucketRender& bucketRender, int bucketIndex,
                                int bucketCount) {}

 protected:
  ~nxRenderCallBack() = default;
};
