// Remote-control connection service: one framed request read, handled and answered per socket.
#pragma once

#include <boost/asio.hpp>

#include <chrono>
#include <string>

#include "lvlib/remote/rpc_method.h"
#include "lvlib/remote/rpc_reply.h"

namespace Asio {
// Base of connection handlers: serves the connected socket completely before it returns.
class HandlerFuncWithSocketParam {
 public:
  virtual ~HandlerFuncWithSocketParam() = default;
  virtual void operator()(boost::asio::ip::tcp::socket& socket) = 0;
};
}  // namespace Asio

class apRpcHandler : public Asio::HandlerFuncWithSocketParam {
 public:
  // `table` is the server's and outlives the handler. `ioTimeout` bounds the reading of the
  // request and, afresh, the writing of the reply: the service runs on the main thread, so a
  // stalled client must not hold it for longer.
  apRpcHandler(const apRpcMethodTable* table, std::chrono::milliseconds ioTimeout);

  void operator()(boost::asio::ip::tcp::socket& socket) override;
  apRpcReply HandleRequest(const std::string& text) const;

  void SetIoTimeout(std::chrono::milliseconds timeout) { ioTimeout = timeout; }

 private:
  const apRpcMethodTable* table;
  std::chrono::milliseconds ioTimeout;
};
