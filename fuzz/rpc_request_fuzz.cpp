// Fuzz target: one remote-control request text, parsed, checked and dispatched to a method of
// each callable kind.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "lvlib/remote/rpc_request.h"

namespace {

apRpcMethodTable MakeTable() {
  apRpcMethodTable table;
  table.AddMethod("k1", []() {});
  table.AddMethod("k2", [](const std::string&) {});
  table.AddMethod("k3", [](const apRpcTexts&) {});
  table.AddMethod("k4", [](const std::string&, const std::string&) {});
  table.AddMethod("k5", [](const std::string&, const std::string&, const std::string&) {});
  table.AddMethod("k6", [](const std::string& a) { return a.empty(); });
  table.AddMethod("k7", [](const std::string& a, const std::string& b) { return a == b; });
  table.AddMethod("k8", [](const std::string& a, const std::string& b, const std::string& c) {
    return a + b == c;
  });
  table.AddMethod("root", []() { return std::string("12345"); });
  table.AddMethod("k10", [](const std::string& a) { return a; });
  table.AddMethod("k11", [](const std::string& a, const std::string& b) { return a + b; });
  table.AddMethod("k12", []() { return apRpcTexts{"x", "y"}; });
  table.AddMethod("k13", [](const std::string& a) { return apRpcTexts{a}; });
  table.AddMethod("k14", [](const std::string& a, const std::string& b) {
    return apRpcTexts{b, a};
  });
  table.AddMethod("fails",
                  [](const std::string& a) -> std::string { throw std::runtime_error(a); });
  table.SetMethod("hollow", apRpcMethod());
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const apRpcMethodTable table = MakeTable();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string reply = apRpcReplyText(table, text);
  // Every request gets an object that is either an error or a result.
  if (reply.rfind("{\"error\":{\"code\":-32", 0) != 0 &&
      reply.rfind("{\"jsonrpc\":\"2.0\",\"result\":", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
