// Remote-control connection service: framing, the exception path and the reply.
#include "lvlib/remote/rpc_handler.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "lvlib/remote/rpc_request.h"
#include "nxlib/foundation/byte_order.h"
#include "nxlib/nodes/report.h"

namespace {

using Clock = std::chrono::steady_clock;
using boost::asio::ip::tcp;

// Request pieces are read (and echoed) at most this many bytes at a time.
constexpr size_t kReadPiece = 128;
// Most input thrown away after the reply: a client that goes on sending gets a reset instead.
constexpr size_t kMaxDiscard = 1 << 20;

// One whole line of raw bytes (a piece may hold any byte, NUL included), flushed.
void WriteLine(FILE* stream, const char* prefix, const char* bytes, size_t size) {
  flockfile(stream);
  std::fputs(prefix, stream);
  std::fwrite(bytes, 1, size, stream);
  std::fputc('\n', stream);
  std::fflush(stream);
  funlockfile(stream);
}

void WriteLine(FILE* stream, const char* prefix, const std::string& text) {
  WriteLine(stream, prefix, text.data(), text.size());
}

class TimedOut : public std::runtime_error {
 public:
  TimedOut() : std::runtime_error("timed out waiting for the client") {}
};

// Blocking-style reads and writes on a non-blocking socket, each waiting at most until the
// deadline.
class Connection {
 public:
  explicit Connection(tcp::socket& socket) : socket(socket) { socket.non_blocking(true); }

  void SetDeadline(std::chrono::milliseconds timeout) { deadline = Clock::now() + timeout; }

  // Bytes read, 0 at the end of the stream.
  size_t ReadSome(char* buffer, size_t size) {
    for (;;) {
      boost::system::error_code ec;
      const size_t n = socket.read_some(boost::asio::buffer(buffer, size), ec);
      if (!ec) return n;
      if (ec == boost::asio::error::eof) return 0;
      if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again) {
        Wait(POLLIN);
      } else if (ec != boost::asio::error::interrupted) {
        throw boost::system::system_error(ec);
      }
    }
  }

  // Ends the reply with the end of the stream and throws away input that has already arrived:
  // closing a socket with unread input resets the connection, and the client could lose the
  // reply. Never waits.
  void FinishReply() {
    boost::system::error_code ec;
    socket.shutdown(tcp::socket::shutdown_send, ec);
    char scrap[4096];
    for (size_t total = 0; total < kMaxDiscard;) {
      const size_t n = socket.read_some(boost::asio::buffer(scrap), ec);
      if (ec || n == 0) break;
      total += n;
    }
  }

  void WriteAll(const char* bytes, size_t size) {
    while (size > 0) {
      boost::system::error_code ec;
      const size_t n = socket.write_some(boost::asio::buffer(bytes, size), ec);
      if (!ec) {
        bytes += n;
        size -= n;
      } else if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again) {
        Wait(POLLOUT);
      } else if (ec != boost::asio::error::interrupted) {
        throw boost::system::system_error(ec);
      }
    }
  }

 private:
  void Wait(short events) {
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) throw TimedOut();
      pollfd fd = {socket.native_handle(), events, 0};
      const int rc = ::poll(&fd, 1, static_cast<int>(left) + 1);
      if (rc > 0) return;
      if (rc < 0 && errno != EINTR) {
        throw boost::system::system_error(errno, boost::system::system_category());
      }
    }
  }

  tcp::socket& socket;
  Clock::time_point deadline;
};

// Up to `length` bytes of the request text, echoing every piece; fewer when the stream ends.
std::string ReadText(Connection& connection, size_t length) {
  std::string text;
  char piece[kReadPiece];
  while (text.size() < length) {
    const size_t n = connection.ReadSome(piece, sizeof piece);
    if (n == 0) break;
    WriteLine(stdout, "Received from client: ", piece, n);
    text.append(piece, std::min(n, length - text.size()));
  }
  return text;
}

// The exception path: the failure on standard error and, as far as it can be sent, to the client
// ahead of the reply.
void SendErrorNotice(Connection& connection, std::chrono::milliseconds timeout,
                     const std::string& what) {
  WriteLine(stderr, "Exception in RPC Handler: ", what);
  try {
    const std::string notice = "RPC Server Error: " + what + "\n";
    connection.SetDeadline(timeout);
    connection.WriteAll(notice.data(), notice.size());
  } catch (...) {
  }
}

}  // namespace

apRpcHandler::apRpcHandler(const apRpcMethodTable* table, std::chrono::milliseconds ioTimeout)
    : table(table), ioTimeout(ioTimeout) {}

apRpcReply apRpcHandler::HandleRequest(const std::string& text) const {
  return apRpcHandleRequest(*table, text);
}

void apRpcHandler::operator()(tcp::socket& socket) {
  nxOutMsg("receiving connection");
  Connection connection(socket);
  connection.SetDeadline(ioTimeout);
  apRpcReply reply{picojson::object()};
  try {
    unsigned char prefix[4];
    size_t have = 0;
    while (have < sizeof prefix) {
      // Only the missing length bytes: what follows is the text, read in its own pieces.
      const size_t n =
          connection.ReadSome(reinterpret_cast<char*>(prefix) + have, sizeof prefix - have);
      if (n == 0) break;
      have += n;
    }
    if (have < sizeof prefix) {
      reply = apRpcErrorReply(apRpcParseError(kRpcClosedBeforeLength));
    } else {
      uint32_t length = 0;
      std::memcpy(&length, prefix, sizeof length);
      length = Orvane::OVSwapUInt32_l2n(length);
      if (length > kRpcMaxRequestLength) {
        reply = apRpcErrorReply(apRpcParseError(kRpcLengthTooLong));
      } else if (length == 0) {
        reply = apRpcErrorReply(apRpcParseError(std::string()));
      } else {
        const std::string text = ReadText(connection, length);
        reply =
            text.empty() ? apRpcErrorReply(apRpcParseError(std::string())) : HandleRequest(text);
      }
    }
  } catch (const TimedOut& e) {
    // A stalled client gets no reply: waiting to write it could stall again.
    WriteLine(stderr, "Exception in RPC Handler: ", std::string(e.what()));
    return;
  } catch (const std::exception& e) {
    SendErrorNotice(connection, ioTimeout, e.what());
  } catch (...) {
    // A method may throw anything; it must not end the process.
    SendErrorNotice(connection, ioTimeout, "unknown exception");
  }
  try {
    const std::string text = apRpcSerialise(reply);
    connection.SetDeadline(ioTimeout);
    connection.WriteAll(text.data(), text.size());
    connection.FinishReply();
  } catch (const std::exception& e) {
    WriteLine(stderr,
              "Exception in RPC Handler when attempting to send reply: ", std::string(e.what()));
  }
}
