// apRpcServer: the listening socket, the accept loop and polling on the main thread.
#include "lvlib/remote/rpc_server.h"

#include <boost/asio.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <list>
#include <utility>
#include <vector>

#include "lvlib/remote/rpc_handler.h"
#include "lvlib/remote/rpc_request.h"
#include "nxlib/nodes/report.h"

namespace {

using boost::asio::ip::tcp;

constexpr const char kDefaultBindAddress[] = "127.0.0.1";
constexpr int kListenBacklog = 128;

void WriteErrorLine(const std::string& text) {
  flockfile(stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  funlockfile(stderr);
}

}  // namespace

// One I/O context with the acceptors and stream sockets made on it; list elements stay put, so
// the accept completions may hold references to them.
struct apRpcServer::IoHolder {
  boost::asio::io_context context;
  std::list<tcp::acceptor> acceptors;
  std::list<tcp::socket> sockets;
  apRpcHandler* handler = nullptr;                             // owned by the server
  std::vector<std::pair<tcp::acceptor*, tcp::socket*>> retry;  // accepts that failed

  void AcceptNext(tcp::acceptor& acceptor, tcp::socket& socket) {
    acceptor.async_accept(socket, [this, &acceptor, &socket](const boost::system::error_code& ec) {
      if (ec == boost::asio::error::operation_aborted) return;  // the acceptor was closed
      if (ec) {
        nxOutMsg(std::string("Error accepting connection: ") + ec.category().name() + ":" +
                 std::to_string(ec.value()));
        // An accept that fails at once (say, out of descriptors) would fail again at once and
        // keep Poll from returning; try again at the next Poll.
        retry.emplace_back(&acceptor, &socket);
        return;
      }
      Serve(socket);
      AcceptNext(acceptor, socket);
    });
  }

  void RetryFailedAccepts() {
    std::vector<std::pair<tcp::acceptor*, tcp::socket*>> pending;
    pending.swap(retry);
    for (const auto& p : pending) AcceptNext(*p.first, *p.second);
  }

  // Nothing may leave a completion: it would end the caller's Poll with the process.
  void Serve(tcp::socket& socket) {
    try {
      (*handler)(socket);
    } catch (const std::exception& e) {
      WriteErrorLine(std::string("Exception in RPC Handler: ") + e.what());
    } catch (...) {
      WriteErrorLine("Exception in RPC Handler: unknown exception");
    }
    boost::system::error_code ec;
    socket.close(ec);
    if (ec) WriteErrorLine("Error closing RPC connection: " + ec.message());
  }
};

std::string apRpcBindAddressSetting() {
  const char* value = std::getenv("LUMIVALE_RPC_ADDRESS");
  return value && *value ? std::string(value) : std::string(kDefaultBindAddress);
}

apRpcServer::apRpcServer(int port, std::string bindAddress)
    : port(port), bindAddress(std::move(bindAddress)) {}

apRpcServer::~apRpcServer() {
  Stop();
  handler.reset();
  methods.reset();
  if (!io) return;
  boost::system::error_code ec;
  for (tcp::socket& socket : io->sockets) socket.close(ec);
  for (tcp::acceptor& acceptor : io->acceptors) acceptor.close(ec);
  io.reset();
}

apRpcServer& apRpcServer::Instance() {
  static apRpcServer server;
  return server;
}

apRpcMethodTable& apRpcServer::Methods() {
  if (!methods) methods = std::make_unique<apRpcMethodTable>();
  return *methods;
}

apRpcReply apRpcServer::CallMethod(const apRpcRequest& request) {
  return apRpcCallMethod(Methods(), request);
}

void apRpcServer::SetIoTimeout(std::chrono::milliseconds timeout) {
  ioTimeout = timeout;
  if (handler) handler->SetIoTimeout(timeout);
}

bool apRpcServer::Start(apApplicationWindow* window, std::string* failure) {
  if (!io) io = std::make_unique<IoHolder>();
  Methods();
  if (window && !registered) {
    RegisterMethods(window);
    registered = true;
  }
  if (!handler) {
    handler = std::make_unique<apRpcHandler>(methods.get(), ioTimeout);
    io->handler = handler.get();
  }

  auto fail = [failure](const char* step, const std::string& reason) {
    if (failure) *failure = std::string(step) + ": " + reason;
    return false;
  };
  boost::system::error_code ec;
  const boost::asio::ip::address_v4 address = boost::asio::ip::make_address_v4(bindAddress, ec);
  if (ec) return fail("bind", "\"" + bindAddress + "\" is not an IPv4 address");
  if (port < 0 || port > 65535)
    return fail("bind", "port " + std::to_string(port) + " is out of range");

  tcp::acceptor acceptor(io->context);
  if (acceptor.open(tcp::v4(), ec)) return fail("open", ec.message());
  if (acceptor.set_option(tcp::acceptor::reuse_address(true), ec)) {
    return fail("set_option", ec.message());
  }
  if (acceptor.bind(tcp::endpoint(address, static_cast<unsigned short>(port)), ec)) {
    return fail("bind", ec.message());
  }
  if (acceptor.listen(kListenBacklog, ec)) return fail("listen", ec.message());

  io->acceptors.push_back(std::move(acceptor));
  io->sockets.emplace_back(io->context);
  io->AcceptNext(io->acceptors.back(), io->sockets.back());
  return true;
}

void apRpcServer::Poll() {
  if (!io || stopped) return;
  // A poll with nothing to do (say, after a failed Start) leaves the context stopped.
  if (io->context.stopped()) io->context.restart();
  try {
    io->RetryFailedAccepts();
    io->context.poll();
  } catch (const std::exception& e) {
    WriteErrorLine(std::string("Exception in RPC server: ") + e.what());
  } catch (...) {
    WriteErrorLine("Exception in RPC server: unknown exception");
  }
}

void apRpcServer::Stop() {
  if (!io) return;
  stopped = true;
  io->context.stop();
}

int apRpcServer::Port() const {
  if (io && !io->acceptors.empty()) {
    boost::system::error_code ec;
    const tcp::endpoint endpoint = io->acceptors.back().local_endpoint(ec);
    if (!ec) return endpoint.port();
  }
  return port;
}
