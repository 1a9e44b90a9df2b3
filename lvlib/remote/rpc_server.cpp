// apRpcServer: the listening socket, the accept loop and polling on the main thread.
#include "lvlib/remote/rpc_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <boost/asio.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <list>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lvlib/remote/rpc_handler.h"
#include "lvlib/remote/rpc_handles.h"
#include "lvlib/remote/rpc_reply.h"
#include "lvlib/remote/rpc_request.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/error_count.h"
#include "nxlib/nodes/report.h"

namespace {

using boost::asio::ip::tcp;

constexpr const char kDefaultBindAddress[] = "127.0.0.1";
// While the hold is full the server accepts nothing, and the system keeps further clients, their
// requests received, in this queue until the end of the frame or of the render; a short queue
// would drop the ones beyond it. The system caps it at its own limit (net.core.somaxconn).
constexpr int kListenBacklog = 4096;
// How long one wait of the last service may take before the limits are looked at again.
constexpr std::chrono::milliseconds kFinalServiceStep{20};

// Connections the system has completed on a listening socket and nobody has accepted yet. When
// the system cannot tell: none when nothing waits, else no bound (those that come are taken till
// the queue is empty).
size_t QueuedConnections(int listening) {
  tcp_info info = {};
  socklen_t size = sizeof info;
  // For a listening socket the system gives the length of its accept queue in tcpi_unacked.
  if (::getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
      info.tcpi_state == TCP_LISTEN) {
    return info.tcpi_unacked;
  }
  pollfd p = {listening, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 ? std::numeric_limits<size_t>::max() : 0;
}

void WriteErrorLine(const std::string& text) {
  flockfile(stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  funlockfile(stderr);
}

// A request that waits for the end of a frame, with the session of the connection it came on.
struct HeldRequest {
  std::shared_ptr<apRpcSession> session;
  apRpcRequest request;
};

}  // namespace

// One I/O context with the acceptors and stream sockets made on it; list elements stay put, so
// the accept completions may hold references to them.
struct apRpcServer::IoHolder {
  boost::asio::io_context context;
  std::list<tcp::acceptor> acceptors;
  std::list<tcp::socket> sockets;
  apRpcHandler* handler = nullptr;                               // owned by the server
  std::vector<std::pair<tcp::acceptor*, tcp::socket*>> retry;    // accepts to start again
  std::vector<std::pair<tcp::acceptor*, tcp::socket*>> waiting;  // accepted, not yet served
  std::list<HeldRequest> held;
  // During the last service: how many more connections each acceptor takes (those the system
  // had completed when it began); an acceptor without an entry takes no more.
  bool finishing = false;
  std::unordered_map<tcp::acceptor*, size_t> lastAccepts;

  // No further connection is accepted while either limit is reached.
  bool Full() const {
    return held.size() >= kMaxHeldRequests || handler->OpenSessions() >= kMaxConnections;
  }

  // Whether the acceptor may take another connection; during the last service, counts it.
  bool MayAccept(tcp::acceptor& acceptor) const {
    if (!finishing) return true;
    const auto left = lastAccepts.find(&acceptor);
    return left != lastAccepts.end() && left->second > 0;
  }

  void AcceptNext(tcp::acceptor& acceptor, tcp::socket& socket) {
    if (!MayAccept(acceptor)) return;
    acceptor.async_accept(socket, [this, &acceptor, &socket](const boost::system::error_code& ec) {
      if (ec == boost::asio::error::operation_aborted) return;  // the acceptor was closed
      if (!ec && finishing) {
        size_t& left = lastAccepts[&acceptor];
        if (left > 0) --left;
      }
      if (ec) {
        nxOutMsg(std::string("Error accepting connection: ") + ec.category().name() + ":" +
                 std::to_string(ec.value()));
        // An accept that fails at once (say, out of descriptors) would fail again at once and
        // keep Poll from returning; try again at the next Poll.
        retry.emplace_back(&acceptor, &socket);
        return;
      }
      // When full, this connection waits, accepted, and the next ones in the listen queue,
      // until room is made.
      if (Full()) {
        waiting.emplace_back(&acceptor, &socket);
        return;
      }
      Serve(socket);
      AcceptNext(acceptor, socket);
    });
  }

  void RetryFailedAccepts() {
    if (Full()) return;
    std::vector<std::pair<tcp::acceptor*, tcp::socket*>> pending;
    pending.swap(waiting);
    for (const auto& p : pending) {
      Serve(*p.second);
      AcceptNext(*p.first, *p.second);
    }
    pending.clear();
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
    // The session took the connection over; this socket takes the next one.
    boost::system::error_code ec;
    if (socket.is_open()) socket.close(ec);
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
    handler->SetHold([this](std::shared_ptr<apRpcSession> session, const apRpcRequest& request) {
      if (!rendering || UseOf(request.method) == TreeUse::kNone) return false;
      io->held.push_back(HeldRequest{std::move(session), request});
      return true;
    });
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

void apRpcServer::SetTreeUse(const std::string& method, TreeUse use) { treeUse[method] = use; }

apRpcServer::TreeUse apRpcServer::UseOf(const std::string& method) const {
  const auto found = treeUse.find(method);
  return found == treeUse.end() ? TreeUse::kNone : found->second;
}

size_t apRpcServer::HeldRequestCount() const { return io ? io->held.size() : 0; }

size_t apRpcServer::OpenConnectionCount() const { return handler ? handler->OpenSessions() : 0; }

// Removing the rendering node, or a node it lies in, would destroy it in the middle of its run.
bool apRpcServer::RemovesRendering(const apRpcRequest& request) const {
  switch (UseOf(request.method)) {
    case TreeUse::kReplacesProject:
      return true;
    case TreeUse::kRemovesNodes:
      break;
    default:
      return false;
  }
  if (!rendering || request.params.empty()) return false;
  nxBase* root = rendering->Root();
  for (const std::string& handle : request.params.front().values) {
    const nxBase* node = apRpcNodeFromHandle(root, handle);
    for (const nxBase* n = rendering; node && n; n = n->Parent())
      if (n == node) return true;
  }
  return false;
}

void apRpcServer::RunHeld(bool all) {
  if (!io) return;
  while (!io->held.empty()) {
    HeldRequest& next = io->held.front();
    if (!all && RemovesRendering(next.request)) break;
    // The session runs it against the server's own table; nothing it throws leaves.
    apRpcHandler::Answer(next.session, next.request);
    io->held.pop_front();
  }
  // The replies' ends, and the accepts the hold held back.
  Poll();
}

void apRpcServer::AnswerAllThenStop() {
  if (!io || stopped) {
    Stop();
    return;
  }
  // What the system has received by now is what is answered: counted before anything is served.
  io->finishing = true;
  for (tcp::acceptor& acceptor : io->acceptors) {
    const size_t queued = acceptor.is_open() ? QueuedConnections(acceptor.native_handle()) : 0;
    io->lastAccepts[&acceptor] = queued;
    boost::system::error_code ec;
    if (queued == 0) acceptor.cancel(ec);
  }
  rendering = nullptr;
  RunHeld(true);
  for (;;) {
    bool more = !io->held.empty() || !io->waiting.empty() || OpenConnectionCount() > 0;
    for (tcp::acceptor& acceptor : io->acceptors) {
      // A connection the client gave up on may leave the queue before it is accepted.
      if (io->MayAccept(acceptor) && QueuedConnections(acceptor.native_handle()) > 0) more = true;
    }
    if (!more) break;
    if (io->context.stopped()) io->context.restart();
    try {
      io->RetryFailedAccepts();
      // Waits for the clients, each bounded by the server's time limit.
      if (io->context.run_one_for(kFinalServiceStep) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      io->context.poll();
    } catch (const std::exception& e) {
      WriteErrorLine(std::string("Exception in RPC server: ") + e.what());
    } catch (...) {
      WriteErrorLine("Exception in RPC server: unknown exception");
    }
    // An accept that fails with no connection left to free a descriptor would fail for ever.
    if (!io->retry.empty() && io->waiting.empty() && OpenConnectionCount() == 0) {
      io->retry.clear();
      io->lastAccepts.clear();
    }
  }
  Stop();
}

void apRpcServer::HoldTreeChangesWhileRendering(nxBase* renderNode) {
  rendering = renderNode;
  if (!rendering) RunHeld(true);
}

void apRpcServer::RunBetweenFrames() {
  if (rendering) RunHeld(false);
}
