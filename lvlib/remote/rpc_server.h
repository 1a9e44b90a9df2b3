// apRpcServer: the remote-control server, listening on a TCP port and served by polling.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "lvlib/remote/rpc_method.h"

namespace picojson {
class value;
}
using apRpcReply = picojson::value;
class apRpcHandler;
class apApplicationWindow;
class nxBase;

// The bind address: the environment variable LUMIVALE_RPC_ADDRESS when set and not empty,
// else the loopback address, so that only this machine can drive the application.
std::string apRpcBindAddressSetting();

class apRpcServer {
 public:
  static constexpr int kDefaultPort = 36971;
  // How long one connection may take to send its request, and again to take its reply: a client
  // that stalls is dropped then.
  static constexpr std::chrono::milliseconds kDefaultIoTimeout{5000};
  // Connections served at once, and requests held for the end of a frame; while either limit is
  // reached, further connections wait in the listen queue.
  static constexpr size_t kMaxConnections = 256;
  static constexpr size_t kMaxHeldRequests = 32;

  // What a method does to the node tree, for the requests that come while a render runs.
  enum class TreeUse {
    kNone,             // reads it at most
    kChanges,          // changes nodes or parameters
    kRemovesNodes,     // removes the nodes its first parameter lists
    kReplacesProject,  // replaces the whole project
  };

  // Port 0 lets the system pick a free port (see Port()).
  explicit apRpcServer(int port = kDefaultPort,
                       std::string bindAddress = apRpcBindAddressSetting());
  ~apRpcServer();
  apRpcServer(const apRpcServer&) = delete;
  apRpcServer& operator=(const apRpcServer&) = delete;

  // The application's one server, on the default port.
  static apRpcServer& Instance();

  // Binds a new listening socket and starts accepting. The first start with a window fills the
  // method table with the window's methods. On failure answers false and, when `failure` is
  // given, the failed step ("open", "set_option", "bind", "listen") with the system's error
  // text.
  bool Start(apApplicationWindow* window, std::string* failure = nullptr);
  // Runs every step of the connections that is ready (accepts, reads, methods, writes) and
  // returns when none is left; it never waits for a client. Does nothing before Start or after
  // Stop. Called on the main thread.
  void Poll();
  // Poll serves nothing from now on; the listening socket stays bound.
  void Stop();
  // The run ends: every request received so far (held, being read, or on a connection the
  // system has completed and nobody has accepted yet) runs and is answered in arrival order, a
  // client that stalls dropped at the time limit; then Stop. Connections made once this has
  // begun are not served.
  void AnswerAllThenStop();

  // While `renderNode` renders, requests whose method changes the node tree wait, their
  // connections held open, until RunBetweenFrames; the others are answered at once. Null ends
  // the render: every held request runs, in arrival order, before this returns.
  void HoldTreeChangesWhileRendering(nxBase* renderNode);
  // The render has written a frame and not started the next: held requests run in arrival order
  // up to the first one that would remove the rendering node or its project; that one and the
  // rest wait for the end of the render.
  void RunBetweenFrames();
  size_t HeldRequestCount() const;
  // Connections accepted and not yet closed, held ones included.
  size_t OpenConnectionCount() const;
  void SetTreeUse(const std::string& method, TreeUse use);

  // The port of the last listening socket, else the configured one.
  int Port() const;
  const std::string& BindAddress() const { return bindAddress; }
  void SetIoTimeout(std::chrono::milliseconds timeout);

  // One overload per callable kind (see apRpcMethodTable); replaces any method of that name.
  template <class F>
  void AddMethod(const std::string& name, F&& f) {
    Methods().AddMethod(name, std::forward<F>(f));
  }
  apRpcMethodTable& Methods();
  // Adds the remote-control method set bound to window; project methods act on the window's
  // project at the time of each call.
  void RegisterMethods(apApplicationWindow* window);
  apRpcReply CallMethod(const apRpcRequest& request);

 private:
  struct IoHolder;  // the asio side, kept out of this header

  TreeUse UseOf(const std::string& method) const;
  bool RemovesRendering(const apRpcRequest& request) const;
  // Held requests in arrival order; `all` runs even those that would remove the rendering node.
  void RunHeld(bool all);

  int port;
  std::string bindAddress;
  std::chrono::milliseconds ioTimeout = kDefaultIoTimeout;
  bool stopped = false;
  bool registered = false;
  nxBase* rendering = nullptr;
  std::unordered_map<std::string, TreeUse> treeUse;
  std::unique_ptr<IoHolder> io;
  std::unique_ptr<apRpcMethodTable> methods;
  std::unique_ptr<apRpcHandler> handler;
};
