// Fuzzes the remote-control server's reading of a connection: the bytes arrive as one client's
// stream on a loopback connection, which then ends its sending. The server must answer (or
// drop the client) and close the connection within a few seconds; an answer is one JSON text,
// after the exception path's line when a method failed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/rpc_fuzz_methods.h"
#include "lvlib/remote/rpc_server.h"

namespace {

apRpcServer& Server() {
  static apRpcServer* server = [] {
    auto* s = new apRpcServer(0, "127.0.0.1");  // lives for the process
    lvFuzzAddRpcMethods(s->Methods());
    if (!s->Start(nullptr)) std::abort();
    return s;
  }();
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  apRpcServer& server = Server();
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  if (client < 0) std::abort();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(server.Port()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(client, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) std::abort();
  // The server may answer and close before taking every byte: what it refuses is dropped.
  for (size_t sent = 0; sent < size;) {
    const ssize_t n = send(client, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      server.Poll();
    } else {
      break;
    }
  }
  shutdown(client, SHUT_WR);

  std::string reply;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended || server.OpenConnectionCount() != 0) {
    if (std::chrono::steady_clock::now() > deadline) std::abort();  // a connection left hanging
    server.Poll();
    char buffer[4096];
    const ssize_t n = recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      reply.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      ended = true;
    } else {
      usleep(50);
    }
  }
  close(client);
  if (!reply.empty() && reply.back() != '}') std::abort();
  return 0;
}
