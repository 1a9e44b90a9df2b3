// Remote-control connection service: framing, the exception path and the reply, one session per
// connection driven by the server's polls.
#include "lvlib/remote/rpc_handler.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "lvlib/remote/rpc_request.h"
#include "nxlib/foundation/byte_order.h"
#include "nxlib/nodes/error_count.h"
#include "nxlib/nodes/report.h"

namespace {

using boost::asio::ip::tcp;

// Request pieces are read (and echoed) at most this many bytes at a time.
constexpr size_t kReadPiece = 128;
// Most input thrown away after the reply: a client that goes on sending gets a reset instead.
constexpr size_t kMaxDiscard = 1 << 20;
constexpr const char kTimedOut[] = "timed out waiting for the client";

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

// A client's bytes for the echo: control characters escaped, so the echo stays one line and no
// client can print a line of its own (an "ERROR: " or a progress line) on standard output.
std::string EscapedEcho(const char* bytes, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// One connection from accept to close. Every step is a completion that runs inside the server's
// Poll and never waits, so a slow client holds up neither the caller nor other clients; a
// deadline drops a client that stalls while sending its request or taking its reply.
class apRpcSession : public std::enable_shared_from_this<apRpcSession> {
 public:
  apRpcSession(apRpcHandler& handler, tcp::socket socket)
      : handler(handler), socket(std::move(socket)), timer(this->socket.get_executor()) {}

  void Start() {
    ++handler.open;
    nxOutMsg("receiving connection");
    Arm();
    ReadLength();
  }

  // A held request's turn has come.
  void RunHeld(const apRpcRequest& request) { Run(request); }

  // Sends the reply (after `notice`, the exception path's line) and ends the connection.
  void Respond(const apRpcReply& reply, const std::string& notice = std::string()) {
    if (closed) return;
    writing = true;
    try {
      out = notice + apRpcSerialise(reply);
    } catch (const std::exception& e) {
      WriteLine(stderr, "Exception in RPC Handler when attempting to send reply: ", e.what());
      return Close();
    }
    // What the socket takes at once goes now, so that each reply leaves before the next request
    // runs (held requests run one after another); only the rest waits for the socket.
    boost::system::error_code ec;
    socket.non_blocking(true, ec);
    const size_t sent = ec ? 0 : socket.write_some(boost::asio::buffer(out), ec);
    if (ec && ec != boost::asio::error::would_block) return Written(ec);
    if (sent == out.size()) return Written(ec);
    Arm();
    boost::asio::async_write(socket, boost::asio::buffer(out.data() + sent, out.size() - sent),
                             [self = shared_from_this()](const boost::system::error_code& ec,
                                                         size_t) { self->Written(ec); });
  }

 private:
  // The time limit of the current phase, reading the request or writing the reply.
  void Arm() {
    timer.expires_after(handler.ioTimeout);
    timer.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
      if (ec || self->closed) return;  // re-armed, or the session ended
      // A stalled client gets no reply: waiting to write it could stall again.
      WriteLine(stderr,
                self->writing ? "Exception in RPC Handler when attempting to send reply: "
                              : "Exception in RPC Handler: ",
                kTimedOut);
      self->Close();
    });
  }

  void ReadLength() {
    // Only the missing length bytes: what follows is the text, read in its own pieces.
    socket.async_read_some(boost::asio::buffer(prefix + have, sizeof prefix - have),
                           [self = shared_from_this()](const boost::system::error_code& ec,
                                                       size_t n) { self->LengthRead(ec, n); });
  }

  void LengthRead(const boost::system::error_code& ec, size_t n) {
    if (closed) return;
    if (ec == boost::asio::error::eof) {
      return Respond(apRpcErrorReply(apRpcParseError(kRpcClosedBeforeLength)));
    }
    if (ec) return Failed(ec);
    have += n;
    if (have < sizeof prefix) return ReadLength();
    uint32_t value = 0;
    std::memcpy(&value, prefix, sizeof value);
    length = Orvane::OVSwapUInt32_l2n(value);
    if (length > kRpcMaxRequestLength) {
      return Respond(apRpcErrorReply(apRpcParseError(kRpcLengthTooLong)));
    }
    if (length == 0) return Respond(apRpcErrorReply(apRpcParseError(std::string())));
    ReadText();
  }

  // Up to `length` bytes of the request text, echoing every piece; fewer when the stream ends.
  void ReadText() {
    socket.async_read_some(boost::asio::buffer(piece),
                           [self = shared_from_this()](const boost::system::error_code& ec,
                                                       size_t n) { self->TextRead(ec, n); });
  }

  void TextRead(const boost::system::error_code& ec, size_t n) {
    if (closed) return;
    if (ec && ec != boost::asio::error::eof) return Failed(ec);
    if (!ec) {
      WriteLine(stdout, "Received from client: ", EscapedEcho(piece, n));
      text.append(piece, std::min(n, static_cast<size_t>(length) - text.size()));
      if (text.size() < length) return ReadText();
    }
    Handle();
  }

  void Handle() {
    if (text.empty()) return Respond(apRpcErrorReply(apRpcParseError(std::string())));
    apRpcRequest request;
    apRpcReply reply{picojson::object()};
    if (!apRpcParseRequest(text, request, reply)) return Respond(reply);
    if (handler.hold && handler.hold(shared_from_this(), request)) {
      // A held request waits without a time limit: its client waits for the end of a frame.
      timer.cancel();
      return;
    }
    Run(request);
  }

  // Runs the request's method and answers it; the same answer whether it ran at once or was
  // held for the end of a frame.
  void Run(const apRpcRequest& request) {
    if (closed) return;
    apRpcReply reply;
    std::string failure;
    try {
      const nxUncountedErrors clients;
      reply = apRpcCallMethod(*handler.table, request);
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      // A method may throw anything; it must not end the process.
      failure = "unknown exception";
    }
    if (failure.empty()) return Respond(reply);
    WriteLine(stderr, "Exception in RPC Handler: ", failure);
    Respond(apRpcReply(picojson::object()), "RPC Server Error: " + failure + "\n");
  }

  // A read failure other than the end of the stream: the exception path, with the empty reply.
  void Failed(const boost::system::error_code& ec) {
    const std::string what = boost::system::system_error(ec).what();
    WriteLine(stderr, "Exception in RPC Handler: ", what);
    Respond(apRpcReply(picojson::object()), "RPC Server Error: " + what + "\n");
  }

  void Written(const boost::system::error_code& ec) {
    if (closed) return;
    if (ec) {
      WriteLine(stderr, "Exception in RPC Handler when attempting to send reply: ", ec.message());
    } else {
      FinishReply();
    }
    Close();
  }

  // Ends the reply with the end of the stream and throws away input that has already arrived:
  // closing a socket with unread input resets the connection, and the client could lose the
  // reply. Never waits.
  void FinishReply() {
    boost::system::error_code ec;
    socket.shutdown(tcp::socket::shutdown_send, ec);
    socket.non_blocking(true, ec);
    char scrap[4096];
    for (size_t total = 0; !ec && total < kMaxDiscard;) {
      const size_t n = socket.read_some(boost::asio::buffer(scrap), ec);
      if (ec || n == 0) break;
      total += n;
    }
  }

  void Close() {
    if (closed) return;
    closed = true;
    boost::system::error_code ec;
    timer.cancel();
    socket.close(ec);
    if (ec) WriteLine(stderr, "Error closing RPC connection: ", ec.message());
    --handler.open;
  }

  apRpcHandler& handler;
  tcp::socket socket;
  boost::asio::steady_timer timer;
  unsigned char prefix[4] = {};
  size_t have = 0;
  uint32_t length = 0;
  char piece[kReadPiece];
  std::string text;
  std::string out;
  bool writing = false;
  bool closed = false;
};

apRpcHandler::apRpcHandler(const apRpcMethodTable* table, std::chrono::milliseconds ioTimeout)
    : table(table), ioTimeout(ioTimeout) {}

apRpcReply apRpcHandler::HandleRequest(const std::string& text) const {
  return apRpcHandleRequest(*table, text);
}

void apRpcHandler::operator()(tcp::socket& socket) {
  std::make_shared<apRpcSession>(*this, std::move(socket))->Start();
}

void apRpcHandler::Answer(const std::shared_ptr<apRpcSession>& session,
                          const apRpcRequest& request) {
  session->RunHeld(request);
}
