// apRpcServer: the remote-control server, listening on a TCP port and served by polling.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "lvlib/remote/rpc_method.h"

namespace picojson {
class value;
}
using apRpcReply = picojson::value;
class apRpcHandler;
class apApplicationWindow;

// The bind address: the environment variable LUMIVALE_RPC_ADDRESS when set and not empty,
// else the loopback address, so that only this machine can drive the application.
std::string apRpcBindAddressSetting();

class apRpcServer {
 public:
  static constexpr int kDefaultPort = 36971;
  static constexpr std::chrono::milliseconds kDefaultIoTimeout{5000};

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
  // Serves every connection that is ready, each completely, and returns when none is left.
  // Does nothing before Start or after Stop. Called on the main thread.
  void Poll();
  // Poll serves nothing from now on; the listening socket stays bound.
  void Stop();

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

  int port;
  std::string bindAddress;
  std::chrono::milliseconds ioTimeout = kDefaultIoTimeout;
  bool stopped = false;
  bool registered = false;
  std::unique_ptr<IoHolder> io;
  std::unique_ptr<apRpcMethodTable> methods;
  std::unique_ptr<apRpcHandler> handler;
};
