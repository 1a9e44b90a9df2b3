// ngNodeController: lets drawing code reach the engine client; the client creates it and hands
// it to the renderer and the collection. It owns none of the three.
#pragma once

class ngClient;
class ngNodeCollection;
class ngRenderer;

class ngNodeController {
 public:
  ngNodeController() = default;
  virtual ~ngNodeController();

  void Init(ngClient* client_, ngNodeCollection* collection_, ngRenderer* renderer_) {
    client = client_;
    collection = collection_;
    renderer = renderer_;
  }

  ngClient* client = nullptr;
  ngNodeCollection* collection = nullptr;
  ngRenderer* renderer = nullptr;
};
