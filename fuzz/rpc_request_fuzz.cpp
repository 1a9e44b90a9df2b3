// Fuzz target: one remote-control request text, parsed, checked and dispatched to a method of
// each callable kind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/rpc_fuzz_methods.h"
#include "lvlib/remote/rpc_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const apRpcMethodTable table = [] {
    apRpcMethodTable t;
    lvFuzzAddRpcMethods(t);
    return t;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string reply = apRpcReplyText(table, text);
  // Every request gets an object that is either an error or a result.
  if (reply.rfind("{\"error\":{\"code\":-32", 0) != 0 &&
      reply.rfind("{\"jsonrpc\":\"2.0\",\"result\":", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
