// Remote-control connection service: one framed request read, handled and answered per socket.
#pragma once

#include <boost/asio.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "lvlib/remote/rpc_method.h"
#include "lvlib/remote/rpc_reply.h"

namespace Asio {
// Base of connection handlers: takes over the connected socket and serves it.
class HandlerFuncWithSocketParam {
 public:
  virtual ~HandlerFuncWithSocketParam() = default;
  virtual void operator()(boost::asio::ip::tcp::socket& socket) = 0;
};
}  // namespace Asio

class apRpcSession;  // one connection being served

class apRpcHandler : public Asio::HandlerFuncWithSocketParam {
 public:
  // `table` is the server's and outlives the handler. `ioTimeout` bounds the reading of the
  // request and, afresh, the writing of the reply, so that a stalled client is dropped.
  apRpcHandler(const apRpcMethodTable* table, std::chrono::milliseconds ioTimeout);

  // Moves the socket into a session of its own and starts it; the session goes on in the
  // completions of the socket's I/O context and closes the connection when it ends.
  void operator()(boost::asio::ip::tcp::socket& socket) override;
  apRpcReply HandleRequest(const std::string& text) const;
  // Runs a held session's request and answers it, as an unheld one is answered, then ends it.
  static void Answer(const std::shared_ptr<apRpcSession>& session, const apRpcRequest& request);

  void SetIoTimeout(std::chrono::milliseconds timeout) { ioTimeout = timeout; }
  // Sessions started and not yet ended, held ones included.
  size_t OpenSessions() const { return open; }

  // Asked about every accepted request before it runs: true when the hold kept the session to
  // answer the request later with Reply.
  using Hold = std::function<bool(std::shared_ptr<apRpcSession>, const apRpcRequest&)>;
  void SetHold(Hold hold) { this->hold = std::move(hold); }

 private:
  friend class apRpcSession;

  const apRpcMethodTable* table;
  std::chrono::milliseconds ioTimeout;
  Hold hold;
  size_t open = 0;
};
