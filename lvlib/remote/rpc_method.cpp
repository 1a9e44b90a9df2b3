// Remote-control method table: storing one callable per name.
#include "lvlib/remote/rpc_method.h"

#define AP_RPC_ADD_METHOD(Kind, slot)                                              \
  void apRpcMethodTable::AddMethod(const std::string& name, apRpcMethod::Kind f) { \
    apRpcMethod method;                                                            \
    method.slot = std::move(f);                                                    \
    SetMethod(name, std::move(method));                                            \
  }

AP_RPC_ADD_METHOD(Kind1, noneToNothing)
AP_RPC_ADD_METHOD(Kind2, textToNothing)
AP_RPC_ADD_METHOD(Kind3, textsToNothing)
AP_RPC_ADD_METHOD(Kind4, twoTextsToNothing)
AP_RPC_ADD_METHOD(Kind5, threeTextsToNothing)
AP_RPC_ADD_METHOD(Kind6, textToFlag)
AP_RPC_ADD_METHOD(Kind7, twoTextsToFlag)
AP_RPC_ADD_METHOD(Kind8, threeTextsToFlag)
AP_RPC_ADD_METHOD(Kind9, noneToText)
AP_RPC_ADD_METHOD(Kind10, textToText)
AP_RPC_ADD_METHOD(Kind11, twoTextsToText)
AP_RPC_ADD_METHOD(Kind12, noneToTexts)
AP_RPC_ADD_METHOD(Kind13, textToTexts)
AP_RPC_ADD_METHOD(Kind14, twoTextsToTexts)

#undef AP_RPC_ADD_METHOD

void apRpcMethodTable::SetMethod(const std::string& name, apRpcMethod method) {
  methods[name] = std::move(method);
}

const apRpcMethod* apRpcMethodTable::Find(const std::string& name) const {
  auto it = methods.find(name);
  return it == methods.end() ? nullptr : &it->second;
}
