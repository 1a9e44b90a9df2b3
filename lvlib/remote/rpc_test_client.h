// Test helper: a plain loopback TCP client for the remote-control server's tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

// The 4-byte little-endian length prefix followed by the text.
inline std::string apRpcTestFrame(uint32_t length, const std::string& text) {
  std::string frame;
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  return frame + text;
}
inline std::string apRpcTestFrame(const std::string& text) {
  return apRpcTestFrame(static_cast<uint32_t>(text.size()), text);
}

class apRpcTestClient {
 public:
  // `receiveBuffer` > 0 shrinks the socket's receive buffer (set before connecting); `address`
  // is an IPv4 address in host order.
  explicit apRpcTestClient(int port, int receiveBuffer = 0, uint32_t address = INADDR_LOOPBACK) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket");
    if (receiveBuffer > 0) {
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(address);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd);
      throw std::runtime_error("connect");
    }
  }
  ~apRpcTestClient() { Close(); }
  apRpcTestClient(const apRpcTestClient&) = delete;
  apRpcTestClient& operator=(const apRpcTestClient&) = delete;

  void Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("send");
      done += static_cast<size_t>(n);
    }
  }
  void ShutdownSend() { ::shutdown(fd, SHUT_WR); }
  // Closes with a reset instead of the orderly end of the stream.
  void Reset() {
    linger l = {1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    Close();
  }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  // Everything until the server closes; gives up after `timeoutMs` without data.
  std::string ReadAll(int timeoutMs = 5000) {
    std::string text;
    char buffer[4096];
    for (;;) {
      pollfd p = {fd, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) throw std::runtime_error("no end of stream");
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n < 0) throw std::runtime_error("recv");
      if (n == 0) return text;
      text.append(buffer, static_cast<size_t>(n));
    }
  }
  // Whether anything (data or the end of the stream) arrives within `timeoutMs`.
  bool Readable(int timeoutMs) {
    pollfd p = {fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
  }

 private:
  int fd = -1;
};
