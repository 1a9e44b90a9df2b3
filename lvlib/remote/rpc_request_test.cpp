// Tests of request checking, the error objects and dispatch over the callable kinds, sent as
// real requests to a server on a free loopback port.
#include "lvlib/remote/rpc_request.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lvlib/remote/rpc_server.h"
#include "lvlib/remote/rpc_test_client.h"

namespace {

std::string Join(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& t : texts) joined += (joined.empty() ? "" : ",") + t;
  return joined;
}

class RpcRequestTest : public testing::Test {
 protected:
  void SetUp() override {
    server.AddMethod("k1", [this]() { calls.push_back("k1()"); });
    server.AddMethod("k2", [this](const std::string& a) { calls.push_back("k2(" + a + ")"); });
    server.AddMethod("k3", [this](const apRpcTexts& l) { calls.push_back("k3(" + Join(l) + ")"); });
    server.AddMethod("k4", [this](const std::string& a, const std::string& b) {
      calls.push_back("k4(" + a + "," + b + ")");
    });
    server.AddMethod("k5", [this](std::string a, std::string b, std::string c) {
      calls.push_back("k5(" + a + "," + b + "," + c + ")");
    });
    server.AddMethod("k6", [](const std::string& a) { return a == "yes"; });
    server.AddMethod("k7", [](const std::string& a, const std::string& b) { return a == b; });
    server.AddMethod("k8", [](const std::string& a, const std::string& b, const std::string& c) {
      return a + b == c;
    });
    server.AddMethod("root", []() { return std::string("12345"); });
    server.AddMethod("k10", [](const std::string& a) { return "<" + a + ">"; });
    server.AddMethod("k11", [](const std::string& a, const std::string& b) { return a + b; });
    server.AddMethod("k12", []() { return apRpcTexts{"x", "y"}; });
    server.AddMethod("k13", [](const std::string& a) { return apRpcTexts{a, a}; });
    server.AddMethod("k14", [](const std::string& a, const std::string& b) {
      return apRpcTexts{b, a};
    });
    server.AddMethod("fails", []() -> std::string { throw std::runtime_error("disk on fire"); });
    server.AddMethod("throwsOdd", [](const std::string&) -> bool { throw 42; });
    server.Methods().SetMethod("hollow", apRpcMethod());
    std::string failure;
    ASSERT_TRUE(server.Start(nullptr, &failure)) << failure;
  }

  std::string Call(const std::string& text) {
    apRpcTestClient client(server.Port());
    client.Send(apRpcTestFrame(text));
    server.Poll();
    return client.ReadAll();
  }

  apRpcServer server{0, "127.0.0.1"};
  std::vector<std::string> calls;
};

struct Case {
  const char* request;
  const char* reply;
  const char* calls;  // what the methods recorded, joined
};

// Prefixes of the expected texts.
#define OK_ "{\"jsonrpc\":\"2.0\",\"result\":"
#define ERR_ "{\"error\":{\"code\":"
#define END_ "},\"jsonrpc\":\"2.0\"}"
#define REQ_ "{\"jsonrpc\":\"2.0\",\"method\":"

TEST_F(RpcRequestTest, DispatchesEachCallableKind) {
  const Case kCases[] = {
      {REQ_ "\"k1\"}", OK_ "\"\"}", "k1()"},
      {REQ_ "\"k2\",\"params\":[\"a\"]}", OK_ "\"\"}", "k2(a)"},
      {REQ_ "\"k3\",\"params\":[\"solo\"]}", OK_ "\"\"}", "k3(solo)"},
      {REQ_ "\"k3\",\"params\":[[\"a\",1,true,null,2.5,[],{}]]}", OK_ "\"\"}",
       "k3(a,1,true,null,2.5,array,object)"},
      {REQ_ "\"k4\",\"params\":[\"a\",\"b\"]}", OK_ "\"\"}", "k4(a,b)"},
      {REQ_ "\"k5\",\"params\":[\"a\",\"b\",\"c\"]}", OK_ "\"\"}", "k5(a,b,c)"},
      {REQ_ "\"k6\",\"params\":[\"yes\"]}", OK_ "true}", ""},
      {REQ_ "\"k6\",\"params\":[\"no\"]}", OK_ "false}", ""},
      {REQ_ "\"k7\",\"params\":[\"a\",\"a\"]}", OK_ "true}", ""},
      {REQ_ "\"k8\",\"params\":[\"a\",\"b\",\"ab\"]}", OK_ "true}", ""},
      {REQ_ "\"root\"}", OK_ "\"12345\"}", ""},
      {REQ_ "\"k10\",\"params\":[\"n\"]}", OK_ "\"<n>\"}", ""},
      // A text argument from an array parameter is its first element; from an empty one, "".
      {REQ_ "\"k10\",\"params\":[[\"first\",\"second\"]]}", OK_ "\"<first>\"}", ""},
      {REQ_ "\"k2\",\"params\":[[]]}", OK_ "\"\"}", "k2()"},
      {REQ_ "\"k11\",\"params\":[\"a\",\"b\"]}", OK_ "\"ab\"}", ""},
      {REQ_ "\"k12\"}", OK_ "[\"x\",\"y\"]}", ""},
      {REQ_ "\"k13\",\"params\":[\"a\"]}", OK_ "[\"a\",\"a\"]}", ""},
      {REQ_ "\"k14\",\"params\":[\"a\",\"b\"]}", OK_ "[\"b\",\"a\"]}", ""},
      // "params" that is not an array means no parameters; "id" is never echoed.
      {REQ_ "\"k1\",\"params\":{\"a\":1}}", OK_ "\"\"}", "k1()"},
      {"{\"id\":7,\"jsonrpc\":\"2.0\",\"method\":\"root\"}", OK_ "\"12345\"}", ""},
      // Text after the first value is ignored.
      {REQ_ "\"k1\"} trailing", OK_ "\"\"}", "k1()"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.request);
    calls.clear();
    EXPECT_EQ(Call(c.request), c.reply);
    EXPECT_EQ(Join(calls), c.calls);
  }
}

TEST_F(RpcRequestTest, AnswersEachFailureWithItsErrorObject) {
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  std::string deepObjects;
  for (int i = 0; i < 200; ++i) deepObjects += "{\"a\":";
  deepObjects += "1" + std::string(200, '}');
  const std::string kDeep = REQ_ "\"k3\",\"params\":[" + deep + "]}";
  const std::string kDeepObjects = REQ_ "\"k1\",\"params\":" + deepObjects + "}";

  const Case kCases[] = {
      {"{}",
       ERR_ "-32600,\"message\":\"Invalid Request\","
            "\"more_info\":\"Missing \\\"jsonrpc\\\" with value \\\"2.0\\\"\"" END_,
       ""},
      {"[1,2]",
       ERR_ "-32700,\"id\":null,\"message\":\"Parse error\","
            "\"more_info\":\"JSON is not an object\"" END_,
       ""},
      {"\"text\"",
       ERR_ "-32700,\"id\":null,\"message\":\"Parse error\","
            "\"more_info\":\"JSON is not an object\"" END_,
       ""},
      {"{\"jsonrpc\":2.0,\"method\":\"k1\"}",
       ERR_ "-32600,\"message\":\"Invalid Request\","
            "\"more_info\":\"Missing \\\"jsonrpc\\\" with value \\\"2.0\\\"\"" END_,
       ""},
      {"{\"jsonrpc\":\"2.0\",\"method\":5}",
       ERR_ "-32600,\"message\":\"Invalid Request\","
            "\"more_info\":\"Missing \\\"method\\\" with type string\"" END_,
       ""},
      {"{\"jsonrpc\":\"2.0\"}",
       ERR_ "-32600,\"message\":\"Invalid Request\","
            "\"more_info\":\"Missing \\\"method\\\" with type string\"" END_,
       ""},
      {REQ_ "\"ro",
       ERR_ "-32700,\"id\":null,\"message\":\"Parse error\","
            "\"more_info\":\"syntax error at line 1 near: \"" END_,
       ""},
      {"{\"jsonrpc\":\"2.0\",\n \"method\" x\t}\nmore",
       ERR_ "-32700,\"id\":null,\"message\":\"Parse error\","
            "\"more_info\":\"syntax error at line 2 near: x}\"" END_,
       ""},
      // A number beyond the double range is a parse error, not a failed request.
      {REQ_ "\"k3\",\"params\":[[1e999]]}",
       ERR_ "-32700,\"id\":null,\"message\":\"Parse error\","
            "\"more_info\":\"number out of range\"" END_,
       ""},
      {REQ_ "\"k3\",\"params\":[-1e400]}",
       ERR_ "-32700,\"id\":null,\"message\":\"Parse error\","
            "\"more_info\":\"number out of range\"" END_,
       ""},
      // Nesting deeper than the reader's limit, objects as well as arrays.
      {kDeep.c_str(), nullptr, ""},
      {kDeepObjects.c_str(), nullptr, ""},
      {REQ_ "\"Root\"}", ERR_ "-32601,\"message\":\"Method not found\"" END_, ""},
      {REQ_ "\"nothing\"}", ERR_ "-32601,\"message\":\"Method not found\"" END_, ""},
      {REQ_ "\"k2\",\"params\":[\"a\",1]}", ERR_ "-32602,\"message\":\"Invalid params\"" END_, ""},
      {REQ_ "\"k2\",\"params\":[null]}", ERR_ "-32602,\"message\":\"Invalid params\"" END_, ""},
      {REQ_ "\"k1\",\"params\":[\"x\"]}", ERR_ "-32602,\"message\":\"Invalid params\"" END_, ""},
      {REQ_ "\"k10\"}", ERR_ "-32602,\"message\":\"Invalid params\"" END_, ""},
      {REQ_ "\"k5\",\"params\":[\"a\",\"b\"]}", ERR_ "-32602,\"message\":\"Invalid params\"" END_,
       ""},
      {REQ_ "\"fails\"}",
       ERR_ "-32603,\"message\":\"Internal error\","
            "\"more_info\":\"disk on fire\"" END_,
       ""},
      {REQ_ "\"hollow\"}",
       ERR_ "-32603,\"message\":\"Internal error\","
            "\"more_info\":\"Could not find function\"" END_,
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.request);
    calls.clear();
    const std::string reply = Call(c.request);
    if (c.reply) {
      EXPECT_EQ(reply, c.reply);
    } else {
      EXPECT_EQ(reply.rfind(ERR_ "-32700,\"id\":null,\"message\":\"Parse error\","
                                 "\"more_info\":\"syntax error at line 1 near: ",
                            0),
                0u)
          << reply;
    }
    EXPECT_EQ(Join(calls), c.calls);
  }
}

TEST_F(RpcRequestTest, MethodThrowingAnythingElseIsReportedAndTheServerGoesOn) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Call(REQ_ "\"throwsOdd\",\"params\":[\"a\"]}"),
            "RPC Server Error: unknown exception\n{}");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Exception in RPC Handler: unknown "
                                                        "exception\n"),
            std::string::npos);
  EXPECT_EQ(Call(REQ_ "\"root\"}"), OK_ "\"12345\"}");
}

TEST(RpcMethodTable, AddMethodReplacesTheEntryOfThatName) {
  apRpcMethodTable table;
  table.AddMethod("m", []() { return std::string("old"); });
  table.AddMethod("m", [](const std::string& a) { return a == "x"; });
  EXPECT_EQ(apRpcReplyText(table, REQ_ "\"m\",\"params\":[\"x\"]}"), OK_ "true}");
  EXPECT_EQ(apRpcReplyText(table, REQ_ "\"m\"}"),
            ERR_ "-32602,\"message\":\"Invalid params\"" END_);
}

}  // namespace
