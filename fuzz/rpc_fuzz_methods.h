// Fuzz targets of the remote-control server: a method of each callable kind, one that throws
// and one left empty.
#pragma once

#include <stdexcept>
#include <string>

#include "lvlib/remote/rpc_method.h"

// Registers small callables that return nothing, a truth value, a text or a list of texts, and
// take from no text to three, or one whole list. They capture nothing and keep no state, so a
// reply depends on the request alone and one table can serve input after input.
inline void lvFuzzAddRpcMethods(apRpcMethodTable& table) {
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
  // The request's own text becomes the exception message, so arbitrary input bytes also travel the
  // error path.
  table.AddMethod("fails",
                  [](const std::string& a) -> std::string { throw std::runtime_error(a); });
  // The name exists but its method is default-constructed, which differs from a name that is not
  // found.
  table.SetMethod("hollow", apRpcMethod());
}
