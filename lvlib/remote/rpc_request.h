// Remote-control request handling: one request text to its reply, and dispatch to the methods.
#pragma once

#include <string>

#include "lvlib/remote/rpc_method.h"

namespace picojson {
class value;
}
using apRpcReply = picojson::value;

// Longest request text a frame may announce.
inline constexpr unsigned int kRpcMaxRequestLength = 0x3FFF;

// Parsing and the JSON-RPC checks of one request text: true with the accepted request, else
// false with the error reply.
bool apRpcParseRequest(const std::string& text, apRpcRequest& request, apRpcReply& error);
// The reply object for one request text: apRpcParseRequest, then apRpcCallMethod.
apRpcReply apRpcHandleRequest(const apRpcMethodTable& table, const std::string& text);
// The reply object for an accepted request.
apRpcReply apRpcCallMethod(const apRpcMethodTable& table, const apRpcRequest& request);
// apRpcHandleRequest, serialised as it travels back to the client.
std::string apRpcReplyText(const apRpcMethodTable& table, const std::string& text);
