// Remote-control clients, well and badly behaved, against a command-line render of lvrender. Each
// test starts its own render, listening on a loopback address of its own, and ends it: the
// render must answer while it runs and still end with status 0 and its last image (1 when a frame
// fails).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lvlib/remote/rpc_test_client.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPort = 36971;

const std::string kParseErrorNoInfo =
    "{\"error\":{\"code\":-32700,\"id\":null,\"message\":\"Parse error\"},\"jsonrpc\":\"2.0\"}";
const std::string kRootRequest = "{\"jsonrpc\":\"2.0\",\"method\":\"root\"}";
const std::string kRootPrefix = "{\"jsonrpc\":\"2.0\",\"result\":\"";

std::string ParseError(const std::string& moreInfo) {
  return "{\"error\":{\"code\":-32700,\"id\":null,\"message\":\"Parse error\",\"more_info\":\"" +
         moreInfo + "\"},\"jsonrpc\":\"2.0\"}";
}

bool IsRootReply(const std::string& reply) {
  if (reply.compare(0, kRootPrefix.size(), kRootPrefix) != 0 ||
      reply.size() < kRootPrefix.size() + 3)
    return false;
  const std::string handle =
      reply.substr(kRootPrefix.size(), reply.size() - kRootPrefix.size() - 2);
  return reply.compare(reply.size() - 2, 2, "\"}") == 0 &&
         handle.find_first_not_of("0123456789") == std::string::npos && handle != "0";
}

// The handle a reply of a node carries; empty for any other reply.
std::string HandleIn(const std::string& reply) {
  if (!IsRootReply(reply)) return std::string();
  return reply.substr(kRootPrefix.size(), reply.size() - kRootPrefix.size() - 2);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One command-line render of a tiny project over `frames` frames, with the remote-control server
// on `address`, a 127.0.0.0/8 address no other run uses. Output goes to a folder of its own, and
// so does the project when its text is given.
class Render {
 public:
  // With `writesFail` the images' folder is a plain file: every frame renders and its write
  // fails.
  Render(const std::string& name, uint32_t address, int frames,
         const std::string& projectText = std::string(), bool writesFail = false)
      : address(address) {
    // The test's process in the name: the shuffled run of the suite renders beside the others.
    folder = std::string(LV_RPC_TEST_OUT) + "/" + name + "-" + std::to_string(::getpid());
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "/no-config'").c_str());
    const std::string images = writesFail ? folder + "/plain" : folder;
    if (writesFail) std::ofstream(images) << "x";
    const std::string output = images + "/img.%04d.bmp";
    lastImage = images + "/img." + Four(frames) + ".bmp";
    std::string project = LV_RPC_TEST_PROJECT;
    if (!projectText.empty()) {
      project = folder + "/project.lvd";
      std::ofstream(project) << projectText;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 255,
                  (address >> 8) & 255, address & 255);
    std::vector<std::string> environment = {
        std::string("LUMIVALE_RPC_ADDRESS=") + text,
        std::string("LUMIVALE_PLUGIN_PATH=") + LV_RPC_TEST_PLUGINS,
        "XDG_CONFIG_HOME=" + folder + "/no-config",
    };
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (entry.rfind("LUMIVALE_", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
        environment.push_back(entry);
    }
    const std::vector<std::string> arguments = {
        LV_RPC_TEST_LVRENDER,          project, "-r",   "-threads", "1", "-f",
        "1-" + std::to_string(frames), "-o",    output,
    };
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder + "/stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Render() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    // A folder a process: none is left behind for the next run to meet.
    std::system(("rm -rf '" + folder + "'").c_str());
  }

  // A connected client, once the server listens (bounded wait); null when it never does. The
  // project is loaded before the server listens, which under ThreadSanitizer took more than 10 s
  // of the small example: up to a minute, as the README's client waits.
  std::unique_ptr<apRpcTestClient> Connect() {
    for (int attempt = 0; attempt < 2400; ++attempt) {
      try {
        return std::make_unique<apRpcTestClient>(kPort, 0, address);
      } catch (const std::runtime_error&) {
        if (!Running()) return nullptr;
        std::this_thread::sleep_for(25ms);
      }
    }
    return nullptr;
  }

  // What a request of these bytes gets back, the send side shut after them when `shutdown`.
  std::string Exchange(const std::string& bytes, bool shutdown = true, int timeoutMs = 10000) {
    std::unique_ptr<apRpcTestClient> client = Connect();
    if (!client) return "<no server>";
    client->Send(bytes);
    if (shutdown) client->ShutdownSend();
    try {
      return client->ReadAll(timeoutMs);
    } catch (const std::runtime_error& e) {
      return std::string("<") + e.what() + ">";
    }
  }

  bool Running() {
    if (pid <= 0) return false;
    int waited = 0;
    const pid_t done = ::waitpid(pid, &waited, WNOHANG);
    if (done == pid) {
      status = waited;
      pid = -1;
    }
    return pid > 0;
  }

  // Waits (bounded) for the end; the status as waitpid gives it, -1 when the render goes on.
  int WaitForEnd(int waitMs = 120000) {
    for (int i = 0; i < waitMs / 100 && Running(); ++i) std::this_thread::sleep_for(100ms);
    return Running() ? -1 : status;
  }

  // Waits (bounded) for the end and checks the run: status 0, its last image, no error.
  void ExpectCleanEnd(int waitMs = 120000) {
    WaitForEnd(waitMs);
    ASSERT_FALSE(Running()) << "the render did not end";
    const std::string out = ReadFile(folder + "/stdout");
    const std::string err = ReadFile(folder + "/stderr");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << err;
    struct stat st;
    EXPECT_TRUE(::stat(lastImage.c_str(), &st) == 0 && st.st_size > 0) << lastImage;
    EXPECT_EQ(out.find("ERROR: "), std::string::npos) << out;
    EXPECT_EQ(err.find("ERROR: "), std::string::npos) << err;
  }

  // The render's resident size in kB, as the system counts it now; -1 once it has ended.
  long ResidentKb() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (pid > 0 && std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
  }

  std::string StandardError() const { return ReadFile(folder + "/stderr"); }
  std::string StandardOutput() const { return ReadFile(folder + "/stdout"); }
  const std::string& Folder() const { return folder; }

  // Waits (bounded) until the render has printed `text`; false when it ends or never does.
  bool WaitForOutput(const std::string& text) {
    for (int i = 0; i < 2000; ++i) {
      if (StandardOutput().find(text) != std::string::npos) return true;
      if (!Running()) return StandardOutput().find(text) != std::string::npos;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

 private:
  static std::string Four(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
  }

  uint32_t address;
  pid_t pid = -1;
  int status = -1;
  std::string folder;
  std::string lastImage;
};

// 127.x.y.z from the process and the test, so that runs side by side never share an address.
uint32_t AddressOfThisTest(uint32_t test) {
  const uint32_t pid = static_cast<uint32_t>(::getpid());
  return (127u << 24) | ((1 + pid / 250 % 250) << 16) | ((1 + pid % 250) << 8) | (1 + test);
}

// Frames of the 16 x 16 project: enough to outlast the clients of a test (about a tenth of a
// second each, most of it the render's wait between polls as one frame ends and the next begins).
constexpr int kFrames = 24;

TEST(RemoteControlDuringARender, BadFramesGetTheirParseErrorsAndTheServerGoesOn) {
  Render render("frames", AddressOfThisTest(1), kFrames);
  struct Case {
    const char* what;
    std::string bytes;
    std::string reply;
  };
  const Case kCases[] = {
      {"zero length", apRpcTestFrame(0, ""), kParseErrorNoInfo},
      {"length 0xFFFFFFFF", apRpcTestFrame(0xFFFFFFFFu, kRootRequest),
       ParseError("Length indicator (first 4 bytes) exceeded max supported length")},
      {"two length bytes, then the end", std::string("\x21\x00", 2),
       ParseError("While trying to read length indicator, connection was closed by client")},
      {"100 announced, 20 sent, then the end", apRpcTestFrame(100, kRootRequest.substr(0, 20)),
       ParseError("syntax error at line 1 near: ")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(render.Exchange(c.bytes), c.reply);
  }
  {
    // Announces more than it sends and goes away without reading.
    std::unique_ptr<apRpcTestClient> gone = render.Connect();
    ASSERT_TRUE(gone);
    gone->Send(apRpcTestFrame(100, "{\"json"));
    gone->Close();
    // Sends a whole request and never reads the reply.
    std::unique_ptr<apRpcTestClient> deaf = render.Connect();
    ASSERT_TRUE(deaf);
    deaf->Send(apRpcTestFrame(kRootRequest));
    EXPECT_TRUE(IsRootReply(render.Exchange(apRpcTestFrame(kRootRequest))));
  }
  render.ExpectCleanEnd();
}

TEST(RemoteControlDuringARender, BadRequestsGetTheirJsonRpcErrors) {
  Render render("requests", AddressOfThisTest(2), kFrames);
  const std::string invalidParams =
      "{\"error\":{\"code\":-32602,\"message\":\"Invalid params\"},\"jsonrpc\":\"2.0\"}";
  struct Case {
    const char* what;
    std::string text;
    std::string reply;
  };
  const Case kCases[] = {
      {"invalid JSON", "{\"jsonrpc\":\"2.0\",", ParseError("syntax error at line 1 near: ")},
      {"a text, not an object", "\"root\"", ParseError("JSON is not an object")},
      {"a batch", "[" + kRootRequest + "]", ParseError("JSON is not an object")},
      {"a number as a parameter", "{\"jsonrpc\":\"2.0\",\"method\":\"name\",\"params\":[7]}",
       invalidParams},
      {"too many parameters", "{\"jsonrpc\":\"2.0\",\"method\":\"root\",\"params\":[\"0\"]}",
       invalidParams},
      {"an unknown method", "{\"jsonrpc\":\"2.0\",\"method\":\"Root\"}",
       "{\"error\":{\"code\":-32601,\"message\":\"Method not found\"},\"jsonrpc\":\"2.0\"}"},
      {"no jsonrpc member", "{\"method\":\"root\"}",
       "{\"error\":{\"code\":-32600,\"message\":\"Invalid Request\",\"more_info\":\"Missing "
       "\\\"jsonrpc\\\" with value \\\"2.0\\\"\"},\"jsonrpc\":\"2.0\"}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(render.Exchange(apRpcTestFrame(c.text)), c.reply);
  }
  // A change to the tree waits for the end of a frame, and is answered.
  const std::string root = render.Exchange(apRpcTestFrame(kRootRequest));
  ASSERT_TRUE(IsRootReply(root)) << root;
  const std::string handle = root.substr(kRootPrefix.size(), root.size() - kRootPrefix.size() - 2);
  EXPECT_EQ(render.Exchange(apRpcTestFrame(
                "{\"jsonrpc\":\"2.0\",\"method\":\"set_param_from_string\",\"params\":[\"" +
                handle + "\",\"gui_node_colour\",\"0.5 0.5 0.5\"]}")),
            "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  render.ExpectCleanEnd();
}

TEST(RemoteControlDuringARender, TwoHundredClientsAtOnceAreAllAnswered) {
  Render render("crowd", AddressOfThisTest(3), kFrames);
  ASSERT_TRUE(render.Connect());
  std::vector<std::unique_ptr<apRpcTestClient>> clients;
  for (int i = 0; i < 200; ++i) {
    clients.push_back(render.Connect());
    ASSERT_TRUE(clients.back()) << i;
  }
  for (auto& client : clients) client->Send(apRpcTestFrame(kRootRequest));
  int answered = 0;
  for (auto& client : clients) answered += IsRootReply(client->ReadAll(10000)) ? 1 : 0;
  EXPECT_EQ(answered, 200);
  render.ExpectCleanEnd();
}

TEST(RemoteControlDuringARender, ClientSendingAByteASecondIsDroppedAndOthersAnswered) {
  Render render("trickle", AddressOfThisTest(4), kFrames);
  std::unique_ptr<apRpcTestClient> slow = render.Connect();
  ASSERT_TRUE(slow);
  const std::string frame = apRpcTestFrame(kRootRequest);
  // A byte a second: the whole request would take longer than the server's time limit, which
  // drops the client (its end of the stream, or a reset when a byte crossed the close) before the
  // last byte, whatever the load of the machine. The render ending first changes nothing: the
  // end of the run serves the client till then too.
  size_t sent = 0;
  bool dropped = false;
  while (!dropped && sent < frame.size()) {
    try {
      slow->Send(frame.substr(sent, 1));
      ++sent;
    } catch (const std::runtime_error&) {
      dropped = true;  // the server closed the connection
      break;
    }
    // Others are answered while it trickles.
    if (sent == 1) {
      EXPECT_TRUE(IsRootReply(render.Exchange(apRpcTestFrame(kRootRequest))));
    }
    dropped = slow->Readable(1000);
  }
  EXPECT_TRUE(dropped) << "sent the whole request, " << sent << " bytes, without being dropped";
  EXPECT_LT(sent, frame.size());
  // No reply: the end of the stream or a reset.
  std::string rest;
  try {
    rest = slow->ReadAll(60000);
  } catch (const std::runtime_error& e) {
    rest = e.what();
  }
  EXPECT_TRUE(rest.empty() || rest == "recv") << rest;
  render.WaitForEnd();
  EXPECT_NE(render.StandardError().find("timed out waiting for the client"), std::string::npos);
  render.ExpectCleanEnd();
}

// The project at 512 x 512: its one frame lasts about a second on one thread, long enough for a
// few clients to be heard while it renders.
std::string ProjectOfOneLongFrame() {
  std::string text = ReadFile(LV_RPC_TEST_PROJECT);
  for (const char* size : {"image_width = \"", "image_height = \""}) {
    const size_t at = text.find(std::string(size) + "16\"");
    if (at == std::string::npos) return std::string();
    text.replace(at + std::strlen(size), 2, "512");
  }
  return text;
}

const std::string kEmptyResult = "{\"jsonrpc\":\"2.0\",\"result\":\"\"}";

std::string Request(const std::string& method, const std::vector<std::string>& params) {
  std::string text = "{\"jsonrpc\":\"2.0\",\"method\":\"" + method + "\",\"params\":[";
  for (size_t i = 0; i < params.size(); ++i) text += (i ? ",\"" : "\"") + params[i] + "\"";
  return text + "]}";
}

// The end of a request as the render echoes it once it has read the whole request: within the
// last of its pieces of 128 bytes.
std::string EchoedTail(const std::string& text) {
  const size_t lastPiece = text.empty() ? 0 : (text.size() - 1) / 128 * 128;
  return text.substr(std::max(lastPiece, text.size() > 24 ? text.size() - 24 : 0));
}

// A client that has sent `text` and whose request the render has read, so that a request sent
// after it is handled after it; null when the render never reads it.
std::unique_ptr<apRpcTestClient> SendAndWaitTillRead(Render& render, const std::string& text) {
  std::unique_ptr<apRpcTestClient> client = render.Connect();
  if (!client) return nullptr;
  client->Send(apRpcTestFrame(text));
  return render.WaitForOutput(EchoedTail(text)) ? std::move(client) : nullptr;
}

// A reply that waits for the end of a frame: generous, for a frame that is slow under the
// sanitizers.
std::string ReplyTo(apRpcTestClient& client) {
  try {
    return client.ReadAll(60000);
  } catch (const std::runtime_error& e) {
    return std::string("<") + e.what() + ">";
  }
}

// Changes sent while the only frame renders wait for its end, and the end of the render waits
// for them: each is run and answered before the process ends, in the order it came.
TEST(RemoteControlDuringARender, ChangesWaitingForTheLastFrameRunBeforeTheRenderEnds) {
  const std::string project = ProjectOfOneLongFrame();
  ASSERT_FALSE(project.empty());
  Render render("last-frame", AddressOfThisTest(5), 1, project);
  const std::string camera =
      HandleIn(render.Exchange(apRpcTestFrame(Request("node_by_path", {"Render Camera"}))));
  ASSERT_FALSE(camera.empty());
  const std::string saved = render.Folder() + "/saved.lvd";
  std::unique_ptr<apRpcTestClient> change =
      SendAndWaitTillRead(render, Request("set_param_from_string", {camera, "position", "0 2 -7"}));
  ASSERT_TRUE(change);
  const std::string saveRequest = Request("save_project", {saved});
  std::unique_ptr<apRpcTestClient> save = SendAndWaitTillRead(render, saveRequest);
  ASSERT_TRUE(save);
  EXPECT_EQ(ReplyTo(*change), kEmptyResult);
  EXPECT_EQ(ReplyTo(*save), "{\"jsonrpc\":\"2.0\",\"result\":true}");
  render.ExpectCleanEnd();
  // Both came while the frame rendered, so both waited for its end.
  const std::string out = render.StandardOutput();
  EXPECT_LT(out.find(EchoedTail(saveRequest)), out.find("Finished rendering")) << out;
  const std::string text = ReadFile(saved);
  EXPECT_NE(text.find("position = \"0 2 -7\""), std::string::npos) << text;
}

// A frame that fails still fails the run when a change waits for its end: the change is answered,
// and the run ends with status 1 as a failed frame, not as a render that could not start.
TEST(RemoteControlDuringARender, AChangeWaitingForAFailedLastFrameIsAnsweredAndTheRunFails) {
  const std::string project = ProjectOfOneLongFrame();
  ASSERT_FALSE(project.empty());
  Render render("failed-frame", AddressOfThisTest(6), 1, project, true);
  const std::string root = HandleIn(render.Exchange(apRpcTestFrame(kRootRequest)));
  ASSERT_FALSE(root.empty());
  std::unique_ptr<apRpcTestClient> change = SendAndWaitTillRead(
      render, Request("set_param_from_string", {root, "gui_node_colour", "0.5 0.5 0.5"}));
  ASSERT_TRUE(change);
  EXPECT_EQ(ReplyTo(*change), kEmptyResult);
  const int status = render.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string err = render.StandardError();
  EXPECT_NE(err.find("ERROR: "), std::string::npos) << err;
  EXPECT_EQ(err.find("trying to start command line render"), std::string::npos) << err;
}

// More changes sent while the only frame renders than the hold keeps and the system's queue of
// unaccepted connections held before: every one runs and is answered, in the order sent, before
// the run ends.
TEST(RemoteControlDuringARender, EveryChangeSentDuringTheLastFrameIsAnsweredInOrder) {
  constexpr int kChanges = 400;
  const std::string project = ProjectOfOneLongFrame();
  ASSERT_FALSE(project.empty());
  Render render("crowd-last-frame", AddressOfThisTest(7), 1, project);
  const std::string camera =
      HandleIn(render.Exchange(apRpcTestFrame(Request("node_by_path", {"Render Camera"}))));
  ASSERT_FALSE(camera.empty());
  auto change = [&camera](int i) {
    return Request("set_param_from_string", {camera, "position", std::to_string(i) + " 2 -7"});
  };
  std::vector<std::unique_ptr<apRpcTestClient>> clients;
  // Once the first is held, the frame renders.
  clients.push_back(SendAndWaitTillRead(render, change(0)));
  ASSERT_TRUE(clients.back());
  for (int i = 1; i < kChanges; ++i) {
    clients.push_back(render.Connect());
    ASSERT_TRUE(clients.back()) << i;
    clients.back()->Send(apRpcTestFrame(change(i)));
  }
  const std::string saved = render.Folder() + "/saved.lvd";
  std::unique_ptr<apRpcTestClient> save = render.Connect();
  ASSERT_TRUE(save);
  save->Send(apRpcTestFrame(Request("save_project", {saved})));
  ASSERT_EQ(render.StandardOutput().find("Finished rendering"), std::string::npos)
      << "the frame ended before the changes were sent";
  int answered = 0;
  for (auto& client : clients) answered += ReplyTo(*client) == kEmptyResult ? 1 : 0;
  EXPECT_EQ(answered, kChanges);
  EXPECT_EQ(ReplyTo(*save), "{\"jsonrpc\":\"2.0\",\"result\":true}");
  render.ExpectCleanEnd();
  // The save came last and saw the last change.
  const std::string text = ReadFile(saved);
  EXPECT_NE(text.find("position = \"" + std::to_string(kChanges - 1) + " 2 -7\""),
            std::string::npos)
      << text;
}

// A farm node opens one project after another over the remote control: each opened project
// replaces the one before, which is destroyed with everything of it, so the render's resident
// size stays where the second open left it (under AddressSanitizer, which keeps freed memory
// aside for a while, the run shows only that nothing of a destroyed project is used: five opens
// show that as well as fifty, which took minutes of the sanitized suites).
TEST(RemoteControlDuringARender, FiftyOpensOfTheExampleKeepTheResidentSizeFlat) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr int kOpens = 5;
#else
  constexpr int kOpens = 50;
#endif
  const std::string project = ProjectOfOneLongFrame();
  ASSERT_FALSE(project.empty());
  Render render("fifty-opens", AddressOfThisTest(9), 1, project);
  const std::string open = Request("open_project", {LV_RPC_TEST_EXAMPLE});
  std::vector<std::unique_ptr<apRpcTestClient>> clients;
  // They all wait for the end of the frame, then run in the order sent.
  clients.push_back(SendAndWaitTillRead(render, open));
  ASSERT_TRUE(clients.back());
  for (int i = 1; i < kOpens; ++i) {
    clients.push_back(render.Connect());
    ASSERT_TRUE(clients.back()) << i;
    clients.back()->Send(apRpcTestFrame(open));
  }
  const std::string root = Request("root", {});
  std::unique_ptr<apRpcTestClient> last = render.Connect();
  ASSERT_TRUE(last);
  last->Send(apRpcTestFrame(root));
  // Each reply comes once its open is done; the size is read while the next one runs.
  std::vector<long> resident;
  for (auto& client : clients) {
    EXPECT_EQ(ReplyTo(*client), "{\"jsonrpc\":\"2.0\",\"result\":true}");
    resident.push_back(render.ResidentKb());
  }
  EXPECT_TRUE(IsRootReply(ReplyTo(*last)));
  render.ExpectCleanEnd();
#if !defined(__SANITIZE_ADDRESS__)
  ASSERT_GT(resident[1], 0);
  const long most = *std::max_element(resident.begin() + 1, resident.end());
  EXPECT_LT(most - resident[1], 4 * 1024)
      << "kB after each open: " << ::testing::PrintToString(resident);
#endif
}

// Another process holds the port: the render says so in one warning line and goes on without the
// server, ending as it would with it.
// A pixel aspect of 0, below 0, NaN or 1e300 sent while the small example's first frame renders:
// the next frame diced without end; it renders with the pixel aspect its image holds, 0.01 to 100.
TEST(RemoteControlDuringARender, APixelAspectThatIsNoAspectStillLetsTheNextFrameEnd) {
  // A frame of the small example takes minutes under ThreadSanitizer on a loaded machine.
#if defined(__SANITIZE_THREAD__)
  constexpr int kFrameWaitMs = 900000;
#else
  constexpr int kFrameWaitMs = 180000;
#endif
  std::string example = ReadFile(LV_RPC_TEST_SMALL_EXAMPLE);
  // Its grass image lies beside it, not beside the copy each render reads.
  const std::string image = "\"grass_blades.png\"";
  const size_t at = example.find(image);
  ASSERT_NE(at, std::string::npos);
  const std::string source = LV_RPC_TEST_SMALL_EXAMPLE;
  example.replace(at, image.size(),
                  "\"" + source.substr(0, source.rfind('/') + 1) + "grass_blades.png\"");
  uint32_t test = 9;
  struct Case {
    const char* value;
    const char* warning;
  };
  const Case kCases[] = {
      {"0", "0 lies outside its range of 0.01 to 100, so 0.01 is used."},
      {"-1", "-1 lies outside its range of 0.01 to 100, so 0.01 is used."},
      {"nan", "nan lies outside its range of 0.01 to 100, so 0.01 is used."},
      {"1e300", "1e+300 lies outside its range of 0.01 to 100, so 100 is used."}};
  for (const Case& c : kCases) {
    const char* value = c.value;
    SCOPED_TRACE(value);
    Render render(std::string("pixel-aspect-") + value, AddressOfThisTest(test++), 2, example);
    // The render answers between its steps; under ThreadSanitizer its populations alone took
    // more than a request's usual wait.
    const std::string node = HandleIn(
        render.Exchange(apRpcTestFrame(Request("node_by_path", {"Render 1"})), true, kFrameWaitMs));
    ASSERT_FALSE(node.empty());
    // Answered once the frame being rendered ends, which on a loaded machine is far more than a
    // request's usual wait.
    EXPECT_EQ(render.Exchange(apRpcTestFrame(Request("set_param_from_string",
                                                     {node, "pixel_aspect_ratio", value})),
                              true, kFrameWaitMs),
              kEmptyResult);
    // The frame after the change renders at the held aspect: at 100 it dices a hundred times as
    // finely across, minutes under ThreadSanitizer.
    render.ExpectCleanEnd(kFrameWaitMs);
    EXPECT_NE(render.StandardOutput().find(std::string("\nWarning: Render 1: pixel_aspect_ratio ") +
                                           c.warning + "\n"),
              std::string::npos)
        << render.StandardOutput();
  }
}

TEST(RemoteControlDuringARender, APortThatIsTakenLeavesTheRenderGoingOnWithAWarning) {
  const uint32_t address = AddressOfThisTest(8);
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(kPort);
  at.sin_addr.s_addr = htonl(address);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&at), sizeof at), 0) << std::strerror(errno);
  ASSERT_EQ(::listen(holder, 4), 0);
  {
    Render render("port-taken", address, 2);
    render.ExpectCleanEnd();
    EXPECT_NE(render.StandardOutput().find("\nWarning: The remote-control server could not start "
                                           "(bind: Address already in use); going on without "
                                           "it.\n"),
              std::string::npos)
        << render.StandardOutput();
  }
  ::close(holder);
}

// A client moves the camera where no ray can leave it while the first of two frames renders: the
// change waits for that frame, the second frame is an ERROR line instead of the end of the
// process, and the run ends with status 1 after writing the first.
TEST(RemoteControlDuringARender, ACameraMovedWhereNoRayCanLeaveItFailsItsFrameOnly) {
  const std::string project = ProjectOfOneLongFrame();
  ASSERT_FALSE(project.empty());
  struct Case {
    const char* param;
    const char* value;
    const char* fault;
  };
  const Case kCases[] = {
      {"position", "1e30 12 -20", "its position 1e+30 12 -20 lies beyond 1.844e+18"},
      {"position", "inf 0 0", "its position inf 0 0 is no point within 1.844e+18"},
      {"position", "nan 0 0", "its position nan 0 0 is no point within 1.844e+18"},
      {"rotation", "nan 0 0", "its rotation is not a number"},
  };
  uint32_t test = 40;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.param) + " " + c.value);
    Render render("camera-" + std::to_string(test), AddressOfThisTest(test), 2, project);
    ++test;
    const std::string camera =
        HandleIn(render.Exchange(apRpcTestFrame(Request("node_by_path", {"Render Camera"}))));
    ASSERT_FALSE(camera.empty());
    std::unique_ptr<apRpcTestClient> change =
        SendAndWaitTillRead(render, Request("set_param_from_string", {camera, c.param, c.value}));
    ASSERT_TRUE(change);
    EXPECT_EQ(ReplyTo(*change), kEmptyResult);
    const int status = render.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string err = render.StandardError();
    EXPECT_NE(err.find(std::string("ERROR: The camera cannot be placed, so the frame is not "
                                   "rendered: ") +
                       c.fault + "\n"),
              std::string::npos)
        << err;
    struct stat st;
    EXPECT_TRUE(::stat((render.Folder() + "/img.0001.bmp").c_str(), &st) == 0 && st.st_size > 0);
    EXPECT_NE(::stat((render.Folder() + "/img.0002.bmp").c_str(), &st), 0);
  }
}

// How many times `text` occurs in `in`.
size_t Occurrences(const std::string& in, const std::string& text) {
  size_t count = 0;
  for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) ++count;
  return count;
}

// A client keeps the sun's handle while the render it drives opens the example in place of the
// project it renders, again and again (the opened nodes land where the old ones lay, as in about
// half of the single opens): the kept handle names no node of an opened project, so nothing is
// made below it and the saved example's sun keeps its heading.
TEST(RemoteControlDuringARender, AHandleKeptAcrossOpensNamesNoNodeOfTheOpenedProject) {
  constexpr int kOpens = 6;
  // The frame, and with it the first reply, takes minutes under ThreadSanitizer.
#if defined(__SANITIZE_THREAD__)
  constexpr int kFrameWaitMs = 900000;
#else
  constexpr int kFrameWaitMs = 180000;
#endif
  std::string terrain = ReadFile(LV_RPC_TEST_TERRAIN);
  // Its grass image lies beside it, not beside the copy the render reads.
  const std::string image = "\"grass_blades.png\"";
  const size_t at = terrain.find(image);
  ASSERT_NE(at, std::string::npos);
  const std::string source = LV_RPC_TEST_TERRAIN;
  terrain.replace(at, image.size(),
                  "\"" + source.substr(0, source.rfind('/') + 1) + "grass_blades.png\"");
  Render render("kept-handle", AddressOfThisTest(60), 1, terrain);
  const std::string sun = HandleIn(render.Exchange(
      apRpcTestFrame(Request("node_by_path", {"Sunlight 01"})), true, kFrameWaitMs));
  ASSERT_FALSE(sun.empty());
  // Each waits for the end of the render and runs in the order read; identical requests are
  // told apart by how often the render has echoed them.
  auto sendInTurn = [&render](const std::string& text) -> std::unique_ptr<apRpcTestClient> {
    const std::string tail = EchoedTail(text);
    const size_t before = Occurrences(render.StandardOutput(), tail);
    std::unique_ptr<apRpcTestClient> client = render.Connect();
    if (!client) return nullptr;
    client->Send(apRpcTestFrame(text));
    for (int i = 0; i < 2000 && render.Running(); ++i) {
      if (Occurrences(render.StandardOutput(), tail) > before) return client;
      std::this_thread::sleep_for(5ms);
    }
    return nullptr;
  };
  std::vector<std::unique_ptr<apRpcTestClient>> opens, changes, creates;
  for (int i = 0; i < kOpens; ++i) {
    SCOPED_TRACE(i);
    opens.push_back(sendInTurn(Request("open_project", {LV_RPC_TEST_EXAMPLE})));
    changes.push_back(sendInTurn(Request("set_param_from_string", {sun, "heading", "33"})));
    creates.push_back(sendInTurn(Request("create_child", {sun, "group"})));
    ASSERT_TRUE(opens.back() && changes.back() && creates.back());
  }
  const std::string saved = render.Folder() + "/saved.lvd";
  std::unique_ptr<apRpcTestClient> save = sendInTurn(Request("save_project", {saved}));
  ASSERT_TRUE(save);
  ASSERT_EQ(render.StandardOutput().find("Finished rendering"), std::string::npos)
      << "the frame ended before the requests were sent";
  auto reply = [](apRpcTestClient& client) {
    try {
      return client.ReadAll(kFrameWaitMs);
    } catch (const std::runtime_error& e) {
      return std::string("<") + e.what() + ">";
    }
  };
  for (int i = 0; i < kOpens; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reply(*opens[i]), "{\"jsonrpc\":\"2.0\",\"result\":true}");
    EXPECT_EQ(reply(*changes[i]), kEmptyResult);
    EXPECT_EQ(reply(*creates[i]), "{\"jsonrpc\":\"2.0\",\"result\":\"0\"}");
  }
  EXPECT_EQ(reply(*save), "{\"jsonrpc\":\"2.0\",\"result\":true}");
  render.ExpectCleanEnd();
  const std::string text = ReadFile(saved);
  EXPECT_NE(text.find("heading = \"-60\""), std::string::npos) << text;
  EXPECT_EQ(text.find("heading = \"33\""), std::string::npos);
  EXPECT_EQ(text.find("<group"), std::string::npos);
}

}  // namespace
