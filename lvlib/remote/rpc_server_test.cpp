// Tests of the remote-control server's framing, connections, lifecycle and time limits, through
// real connections to a server on a free loopback port.
#include "lvlib/remote/rpc_server.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lvlib/remote/rpc_test_client.h"
#include "nxlib/nodes/error_count.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/report.h"

namespace {

using namespace std::chrono_literals;

const std::string kRootRequest = "{\"jsonrpc\":\"2.0\",\"method\":\"root\"}";
const std::string kRootReply = "{\"jsonrpc\":\"2.0\",\"result\":\"12345\"}";
const std::string kParseErrorNoInfo =
    "{\"error\":{\"code\":-32700,\"id\":null,\"message\":\"Parse error\"},\"jsonrpc\":\"2.0\"}";
const std::string kLengthTooLong =
    "{\"error\":{\"code\":-32700,\"id\":null,\"message\":\"Parse error\",\"more_info\":\"Length "
    "indicator (first 4 bytes) exceeded max supported length\"},\"jsonrpc\":\"2.0\"}";
const std::string kClosedBeforeLength =
    "{\"error\":{\"code\":-32700,\"id\":null,\"message\":\"Parse error\",\"more_info\":\"While "
    "trying to read length indicator, connection was closed by client\"},\"jsonrpc\":\"2.0\"}";

std::string Padded(const std::string& text, size_t length) {
  return text + std::string(length - text.size(), ' ');
}

std::string LogRequest(const std::string& what) {
  return "{\"jsonrpc\":\"2.0\",\"method\":\"log\",\"params\":[\"" + what + "\"]}";
}

class RpcServerTest : public testing::Test {
 protected:
  void SetUp() override {
    server.AddMethod("root", []() { return std::string("12345"); });
    server.AddMethod("log", [this](const std::string& what) { calls.push_back(what); });
    server.AddMethod("huge", []() { return std::string(32 << 20, 'x'); });
    server.SetIoTimeout(300ms);
    std::string failure;
    ASSERT_TRUE(server.Start(nullptr, &failure)) << failure;
  }

  // Sends `bytes`, optionally ends the sending side, serves, and answers what came back.
  std::string Exchange(const std::string& bytes, bool shutdownSend = false) {
    apRpcTestClient client(server.Port());
    client.Send(bytes);
    if (shutdownSend) client.ShutdownSend();
    server.Poll();
    return client.ReadAll();
  }

  // Polls, as the application does, until the client has something to read (at most `bound`);
  // answers how long that took.
  std::chrono::steady_clock::duration PollUntilReadable(apRpcTestClient& client,
                                                        std::chrono::milliseconds bound) {
    const auto start = std::chrono::steady_clock::now();
    do {
      server.Poll();
    } while (!client.Readable(1) && std::chrono::steady_clock::now() - start < bound);
    return std::chrono::steady_clock::now() - start;
  }

  apRpcServer server{0, "127.0.0.1"};
  std::vector<std::string> calls;
};

// The fixture's time limit is 300 ms; a cut-off call returns long before this bound, which only
// separates "cut off" from "waits for the client" even on a slow sanitizer build.
constexpr auto kNoHang = std::chrono::seconds(60);

TEST_F(RpcServerTest, AnswersAFramedRequestWithTheBareReplyThenCloses) {
  ASSERT_EQ(kRootRequest.size(), 33u);
  EXPECT_EQ(Exchange(std::string("\x21\x00\x00\x00", 4) + kRootRequest), kRootReply);
}

TEST_F(RpcServerTest, FramesTheRequestByItsLittleEndianLength) {
  struct Case {
    const char* name;
    std::string bytes;
    bool shutdownSend;
    std::string reply;
  };
  const Case kCases[] = {
      {"longest length", apRpcTestFrame(Padded(kRootRequest, 16383)), false, kRootReply},
      {"one past the longest", apRpcTestFrame(Padded(kRootRequest, 16384)), false, kLengthTooLong},
      {"big-endian 16", std::string("\x00\x00\x00\x10", 4) + kRootRequest, false, kLengthTooLong},
      // 0x10 0 0 0 is 16: only `{"jsonrpc":"2.0"` is read, the rest is left unread.
      {"little-endian 16", std::string("\x10\x00\x00\x00", 4) + kRootRequest, false,
       "{\"error\":{\"code\":-32700,\"id\":null,\"message\":\"Parse error\",\"more_info\":"
       "\"syntax error at line 1 near: \"},\"jsonrpc\":\"2.0\"}"},
      {"zero length", apRpcTestFrame(0, kRootRequest), false, kParseErrorNoInfo},
      {"two length bytes, then the end", std::string("\x21\x00", 2), true, kClosedBeforeLength},
      {"no bytes at all", std::string(), true, kClosedBeforeLength},
      {"length, then the end", apRpcTestFrame(10, ""), true, kParseErrorNoInfo},
      {"100 announced, 40 sent", apRpcTestFrame(100, Padded(kRootRequest, 40)), true, kRootReply},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      EXPECT_EQ(Exchange(c.bytes, c.shutdownSend), c.reply);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "client: " << e.what();  // a reset or a missing end of stream
    }
  }
}

TEST_F(RpcServerTest, ReadsOneRequestPerConnection) {
  const std::string first = apRpcTestFrame(LogRequest("one"));
  EXPECT_EQ(Exchange(first + apRpcTestFrame(LogRequest("two")) + "junk"),
            "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  EXPECT_EQ(calls, std::vector<std::string>{"one"});
}

TEST_F(RpcServerTest, EchoesTheRequestInPiecesOf128Bytes) {
  const std::string text = Padded(kRootRequest, 300);
  testing::internal::CaptureStdout();
  const std::string reply = Exchange(apRpcTestFrame(text));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(reply, kRootReply);
  EXPECT_EQ(out, "receiving connection\nReceived from client: " + text.substr(0, 128) +
                     "\nReceived from client: " + text.substr(128, 128) +
                     "\nReceived from client: " + text.substr(256) + "\n");
}

// JSON white space may hold line breaks, and a client may send any byte: the echo escapes them,
// so it stays one line and cannot print an ERROR line of the client's own.
TEST_F(RpcServerTest, EchoEscapesControlCharactersOnOneLine) {
  const std::string text = kRootRequest + "\nERROR: x\r\t" + std::string("\x1b[2K\x7f\0", 6);
  testing::internal::CaptureStdout();
  Exchange(apRpcTestFrame(text));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "receiving connection\nReceived from client: " + kRootRequest +
                     "\\nERROR: x\\r\\t\\x1b[2K\\x7f\\x00\n");
}

TEST_F(RpcServerTest, ServesWaitingClientsOneAfterTheOtherInOneCall) {
  apRpcTestClient a(server.Port());
  apRpcTestClient b(server.Port());
  a.Send(apRpcTestFrame(LogRequest("a")));
  b.Send(apRpcTestFrame(LogRequest("b")));
  server.Poll();
  EXPECT_EQ(a.ReadAll(), "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  EXPECT_EQ(b.ReadAll(), "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RpcServerTest, ClientThatClosesEarlyLeavesTheServerServing) {
  {
    apRpcTestClient early(server.Port());
    early.Send(std::string("\x21\x00", 2));
    early.Close();
    apRpcTestClient reset(server.Port());
    reset.Send(apRpcTestFrame(100, "{\"json"));
    reset.Reset();
    testing::internal::CaptureStderr();
    server.Poll();
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(Exchange(apRpcTestFrame(kRootRequest)), kRootReply);
}

// A connection that fails while the request is read, or while the reply is written, gets its line
// on standard error with the system's reason, and the server goes on.
TEST_F(RpcServerTest, ReadAndWriteFailuresAreReportedWithTheSystemsReason) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    apRpcTestClient reset(server.Port());
    reset.Send(apRpcTestFrame(100, "{\"json"));
    server.Poll();  // the first piece is in, the rest is awaited
    reset.Reset();
    for (int i = 0; i < 1000 && server.OpenConnectionCount() > 0; ++i) {
      std::this_thread::sleep_for(1ms);
      server.Poll();
    }
  }
  const std::string readErr = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  {
    apRpcTestClient gone(server.Port(), 4096);
    gone.Send(apRpcTestFrame("{\"jsonrpc\":\"2.0\",\"method\":\"huge\"}"));
    for (int i = 0; i < 1000 && calls.empty() && !gone.Readable(0); ++i) {
      std::this_thread::sleep_for(1ms);
      server.Poll();
    }
    gone.Reset();  // with most of the reply still to come
    for (int i = 0; i < 5000 && server.OpenConnectionCount() > 0; ++i) {
      std::this_thread::sleep_for(1ms);
      server.Poll();
    }
  }
  testing::internal::GetCapturedStdout();
  const std::string writeErr = testing::internal::GetCapturedStderr();
  // The exception path then tries to send its line and "{}" to the gone client, which fails too.
  EXPECT_EQ(readErr.rfind("Exception in RPC Handler: Connection reset by peer", 0), 0u) << readErr;
  const std::string prefix = "Exception in RPC Handler when attempting to send reply: ";
  EXPECT_TRUE(writeErr == prefix + "Connection reset by peer\n" ||
              writeErr == prefix + "Broken pipe\n")
      << writeErr;
  EXPECT_EQ(Exchange(apRpcTestFrame(kRootRequest)), kRootReply);
}

TEST_F(RpcServerTest, StalledSenderIsCutOffAfterTheTimeLimit) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"two length bytes", std::string("\x21\x00", 2)},
      {"100 announced, 40 sent", apRpcTestFrame(100, Padded(kRootRequest, 40))},
      {"nothing", std::string()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    apRpcTestClient stalled(server.Port());
    stalled.Send(c.bytes);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const auto took = PollUntilReadable(stalled, kNoHang);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, kNoHang);
    EXPECT_NE(err.find("Exception in RPC Handler: timed out waiting for the client\n"),
              std::string::npos)
        << err;
    // Closed without a reply.
    EXPECT_EQ(stalled.ReadAll(), "");
  }
  EXPECT_EQ(Exchange(apRpcTestFrame(kRootRequest)), kRootReply);
}

TEST_F(RpcServerTest, ClientThatDoesNotReadIsCutOffAfterTheTimeLimit) {
  {
    apRpcTestClient lazy(server.Port(), 4096);
    lazy.Send(apRpcTestFrame("{\"jsonrpc\":\"2.0\",\"method\":\"huge\"}"));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    server.Poll();
    while (server.OpenConnectionCount() > 0 && std::chrono::steady_clock::now() - start < kNoHang) {
      std::this_thread::sleep_for(1ms);
      server.Poll();
    }
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Exception in RPC Handler when attempting to send reply: timed out"),
              std::string::npos)
        << err;
  }
  EXPECT_EQ(Exchange(apRpcTestFrame(kRootRequest)), kRootReply);
}

// A client that stalls costs the caller no wait and keeps no other client waiting: the others
// are answered at the same Poll, the stalled one is dropped at its time limit.
TEST_F(RpcServerTest, StalledClientHoldsUpNeitherThePollNorOtherClients) {
  apRpcTestClient stalled(server.Port());
  stalled.Send(std::string("\x21", 1));
  apRpcTestClient quick(server.Port());
  quick.Send(apRpcTestFrame(kRootRequest));
  testing::internal::CaptureStdout();
  server.Poll();
  EXPECT_EQ(quick.ReadAll(), kRootReply);
  EXPECT_FALSE(stalled.Readable(0));
  testing::internal::CaptureStderr();
  PollUntilReadable(stalled, kNoHang);
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(stalled.ReadAll(), "");
}

// Held requests keep their connections open; with the hold full, further clients wait in the
// listen queue, and are served once a frame's end has made room.
TEST_F(RpcServerTest, FullHoldLeavesNewClientsQueuedUntilAFrameEnds) {
  nxtest::RecNode rendering;
  server.SetTreeUse("log", apRpcServer::TreeUse::kChanges);
  server.HoldTreeChangesWhileRendering(&rendering);
  std::vector<std::unique_ptr<apRpcTestClient>> held;
  for (size_t i = 0; i < apRpcServer::kMaxHeldRequests; ++i) {
    held.push_back(std::make_unique<apRpcTestClient>(server.Port()));
    held.back()->Send(apRpcTestFrame(LogRequest(std::to_string(i))));
  }
  testing::internal::CaptureStdout();
  for (int i = 0; i < 100 && server.HeldRequestCount() < apRpcServer::kMaxHeldRequests; ++i) {
    server.Poll();
    std::this_thread::sleep_for(1ms);
  }
  apRpcTestClient reader(server.Port());
  reader.Send(apRpcTestFrame(kRootRequest));
  for (int i = 0; i < 3; ++i) server.Poll();
  EXPECT_EQ(server.HeldRequestCount(), apRpcServer::kMaxHeldRequests);
  EXPECT_FALSE(reader.Readable(50));
  EXPECT_TRUE(calls.empty());

  server.RunBetweenFrames();
  server.Poll();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(reader.ReadAll(), kRootReply);
  EXPECT_EQ(calls.size(), apRpcServer::kMaxHeldRequests);
  for (auto& client : held) EXPECT_EQ(client->ReadAll(), "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  server.HoldTreeChangesWhileRendering(nullptr);
}

// Held requests run one after another at the end of a frame: each client has its whole reply
// before the next held request runs, as a connection served alone would.
TEST_F(RpcServerTest, EachHeldReplyLeavesBeforeTheNextHeldRequestRuns) {
  nxtest::RecNode rendering;
  std::unique_ptr<apRpcTestClient> first;
  // What the first client has when the second request runs: its reply and the end of the stream.
  std::string firstHad = "<nothing>";
  server.AddMethod("probe", [&]() {
    try {
      firstHad = first->ReadAll(0);
    } catch (const std::runtime_error& e) {
      firstHad = std::string("<") + e.what() + ">";
    }
  });
  server.SetTreeUse("log", apRpcServer::TreeUse::kChanges);
  server.SetTreeUse("probe", apRpcServer::TreeUse::kChanges);
  server.HoldTreeChangesWhileRendering(&rendering);
  first = std::make_unique<apRpcTestClient>(server.Port());
  first->Send(apRpcTestFrame(LogRequest("first")));
  apRpcTestClient second(server.Port());
  second.Send(apRpcTestFrame("{\"jsonrpc\":\"2.0\",\"method\":\"probe\"}"));
  testing::internal::CaptureStdout();
  for (int i = 0; i < 100 && server.HeldRequestCount() < 2; ++i) {
    server.Poll();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(server.HeldRequestCount(), 2u);
  server.RunBetweenFrames();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(firstHad, "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  EXPECT_EQ(second.ReadAll(), "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  server.HoldTreeChangesWhileRendering(nullptr);
}

// What a request gets wrong is the client's: its ERROR lines are printed but do not count
// against the run, answered at once or held for the end of a frame.
TEST_F(RpcServerTest, ARequestsErrorLinesDoNotCountAgainstTheRun) {
  server.AddMethod("fail", [](const std::string& what) { nxError(("bad " + what).c_str()); });
  const std::string failRequest = "{\"jsonrpc\":\"2.0\",\"method\":\"fail\",\"params\":[\"";
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int64_t before = nxErrorLineCount();
  EXPECT_EQ(Exchange(apRpcTestFrame(failRequest + "now\"]}")),
            "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  nxtest::RecNode rendering;
  server.SetTreeUse("fail", apRpcServer::TreeUse::kChanges);
  server.HoldTreeChangesWhileRendering(&rendering);
  apRpcTestClient held(server.Port());
  held.Send(apRpcTestFrame(failRequest + "held\"]}"));
  for (int i = 0; i < 1000 && server.HeldRequestCount() == 0; ++i) {
    server.Poll();
    std::this_thread::sleep_for(1ms);
  }
  server.RunBetweenFrames();
  EXPECT_EQ(held.ReadAll(), "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  server.HoldTreeChangesWhileRendering(nullptr);
  EXPECT_EQ(nxErrorLineCount(), before);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR: bad now\n"), std::string::npos) << err;
  EXPECT_NE(err.find("ERROR: bad held\n"), std::string::npos) << err;
}

// A method that throws something other than a standard exception gets the same answer whether
// it runs at once or waits for the end of a frame: the exception path's line, then "{}".
TEST_F(RpcServerTest, AnythingThrownGetsOneAnswerHeldOrNot) {
  server.AddMethod("throwsOdd", [](const std::string&) { throw 7; });
  server.AddMethod("throwsStd",
                   [](const std::string&) -> bool { throw std::length_error("long"); });
  server.SetTreeUse("throwsOdd", apRpcServer::TreeUse::kChanges);
  server.SetTreeUse("throwsStd", apRpcServer::TreeUse::kChanges);
  const std::string odd =
      apRpcTestFrame("{\"jsonrpc\":\"2.0\",\"method\":\"throwsOdd\",\"params\":[\"a\"]}");
  const std::string std =
      apRpcTestFrame("{\"jsonrpc\":\"2.0\",\"method\":\"throwsStd\",\"params\":[\"a\"]}");
  const std::string oddReply = "RPC Server Error: unknown exception\n{}";
  const std::string stdReply =
      "{\"error\":{\"code\":-32603,\"message\":\"Internal error\",\"more_info\":\"long\"},"
      "\"jsonrpc\":\"2.0\"}";
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held for the end of a frame" : "answered at once");
    nxtest::RecNode rendering;
    if (held) server.HoldTreeChangesWhileRendering(&rendering);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    apRpcTestClient a(server.Port());
    a.Send(odd);
    apRpcTestClient b(server.Port());
    b.Send(std);
    for (int i = 0; i < 1000 && held && server.HeldRequestCount() < 2; ++i) {
      server.Poll();
      std::this_thread::sleep_for(1ms);
    }
    server.Poll();
    if (held) {
      EXPECT_EQ(server.HeldRequestCount(), 2u);
      EXPECT_FALSE(a.Readable(50));
      server.RunBetweenFrames();
    }
    EXPECT_EQ(a.ReadAll(), oddReply);
    EXPECT_EQ(b.ReadAll(), stdReply);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Exception in RPC Handler: unknown exception\n");
    server.HoldTreeChangesWhileRendering(nullptr);
  }
  EXPECT_EQ(Exchange(apRpcTestFrame(kRootRequest)), kRootReply);
}

// The end of the run: the held requests, then every connection the system completed and nobody
// accepted, each run and answered in the order it came; a connection made afterwards gets nothing.
TEST_F(RpcServerTest, AnswerAllThenStopAnswersEveryRequestReceivedInOrderAndNothingAfter) {
  const size_t count = apRpcServer::kMaxHeldRequests + 100;
  nxtest::RecNode rendering;
  server.SetTreeUse("log", apRpcServer::TreeUse::kChanges);
  server.HoldTreeChangesWhileRendering(&rendering);
  testing::internal::CaptureStdout();
  std::vector<std::unique_ptr<apRpcTestClient>> clients;
  for (size_t i = 0; i < count; ++i) {
    clients.push_back(std::make_unique<apRpcTestClient>(server.Port()));
    clients.back()->Send(apRpcTestFrame(LogRequest(std::to_string(i))));
    server.Poll();
  }
  for (int i = 0; i < 100 && server.HeldRequestCount() < apRpcServer::kMaxHeldRequests; ++i) {
    server.Poll();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(calls.empty());
  ASSERT_LT(server.HeldRequestCount(), count);
  server.AnswerAllThenStop();
  apRpcTestClient late(server.Port());
  late.Send(apRpcTestFrame(LogRequest("late")));
  server.Poll();
  testing::internal::GetCapturedStdout();
  size_t answered = 0;
  for (auto& client : clients)
    answered += client->ReadAll() == "{\"jsonrpc\":\"2.0\",\"result\":\"\"}" ? 1 : 0;
  EXPECT_EQ(answered, count);
  ASSERT_EQ(calls.size(), count);
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i], std::to_string(i));
  EXPECT_FALSE(late.Readable(100));
}

TEST_F(RpcServerTest, FailedAcceptIsReportedAndRetriedAtTheNextPoll) {
  apRpcTestClient client(server.Port());
  client.Send(apRpcTestFrame(kRootRequest));
  rlimit saved = {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  testing::internal::CaptureStdout();
  // No descriptor left for the accepted socket.
  rlimit none = saved;
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  server.Poll();
  server.Poll();
  ::setrlimit(RLIMIT_NOFILE, &saved);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Error accepting connection: system:24\nError accepting connection: system:24\n");
  server.Poll();
  EXPECT_EQ(client.ReadAll(), kRootReply);
}

TEST_F(RpcServerTest, PollServesNothingAfterStop) {
  server.Stop();
  apRpcTestClient client(server.Port());
  client.Send(apRpcTestFrame(LogRequest("late")));
  server.Poll();
  EXPECT_FALSE(client.Readable(100));
  EXPECT_TRUE(calls.empty());
}

TEST(RpcServer, PollBeforeStartServesNothing) {
  apRpcServer server(0, "127.0.0.1");
  server.Poll();
  server.Stop();
  EXPECT_EQ(server.Port(), 0);
}

TEST(RpcServer, StartReportsAPortThatIsTaken) {
  apRpcServer first(0, "127.0.0.1");
  ASSERT_TRUE(first.Start(nullptr));
  apRpcServer second(first.Port(), "127.0.0.1");
  std::string failure;
  EXPECT_FALSE(second.Start(nullptr, &failure));
  EXPECT_EQ(failure.rfind("bind: ", 0), 0u) << failure;
  // A second Start of the same server binds a second socket on the same port.
  failure.clear();
  apRpcServer fixed(first.Port() == 65535 ? 65534 : first.Port() + 1, "127.0.0.1");
  if (fixed.Start(nullptr)) {
    EXPECT_FALSE(fixed.Start(nullptr, &failure));
    EXPECT_EQ(failure.rfind("bind: ", 0), 0u) << failure;
  }
}

TEST(RpcServer, StartRefusesABindAddressThatIsNotIPv4) {
  for (const char* address : {"localhost", "::1", "", "127.0.0.256"}) {
    SCOPED_TRACE(address);
    apRpcServer server(0, address);
    std::string failure;
    EXPECT_FALSE(server.Start(nullptr, &failure));
    EXPECT_EQ(failure.rfind("bind: ", 0), 0u) << failure;
  }
}

TEST(RpcServer, BindAddressComesFromTheEnvironmentElseLoopback) {
  const char* saved = std::getenv("LUMIVALE_RPC_ADDRESS");
  const std::string keep = saved ? saved : "";
  ::unsetenv("LUMIVALE_RPC_ADDRESS");
  EXPECT_EQ(apRpcBindAddressSetting(), "127.0.0.1");
  ::setenv("LUMIVALE_RPC_ADDRESS", "", 1);
  EXPECT_EQ(apRpcBindAddressSetting(), "127.0.0.1");
  ::setenv("LUMIVALE_RPC_ADDRESS", "127.0.0.2", 1);
  EXPECT_EQ(apRpcBindAddressSetting(), "127.0.0.2");
  EXPECT_EQ(apRpcServer().BindAddress(), "127.0.0.2");
  EXPECT_EQ(apRpcServer().Port(), 36971);
  if (saved) {
    ::setenv("LUMIVALE_RPC_ADDRESS", keep.c_str(), 1);
  } else {
    ::unsetenv("LUMIVALE_RPC_ADDRESS");
  }
}

}  // namespace
