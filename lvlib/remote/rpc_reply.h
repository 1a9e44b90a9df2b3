// Remote-control replies and error objects as JSON values; the one door to picojson.
#pragma once

#include <picojson.h>

#include <string>
#include <vector>

using apRpcReply = picojson::value;

// The JSON-RPC error codes and their fixed texts, in one place.
struct apRpcErrorKind {
  int code;
  const char* message;
};
inline constexpr apRpcErrorKind kRpcParseError = {-32700, "Parse error"};
inline constexpr apRpcErrorKind kRpcInvalidRequest = {-32600, "Invalid Request"};
inline constexpr apRpcErrorKind kRpcMethodNotFound = {-32601, "Method not found"};
inline constexpr apRpcErrorKind kRpcInvalidParams = {-32602, "Invalid params"};
inline constexpr apRpcErrorKind kRpcInternalError = {-32603, "Internal error"};

inline constexpr const char kRpcMissingJsonRpc[] = "Missing \"jsonrpc\" with value \"2.0\"";
inline constexpr const char kRpcMissingMethod[] = "Missing \"method\" with type string";
inline constexpr const char kRpcNotAnObject[] = "JSON is not an object";
inline constexpr const char kRpcNoFunction[] = "Could not find function";
inline constexpr const char kRpcClosedBeforeLength[] =
    "While trying to read length indicator, connection was closed by client";
inline constexpr const char kRpcLengthTooLong[] =
    "Length indicator (first 4 bytes) exceeded max supported length";

// Success replies: {"jsonrpc":"2.0","result":...}.
apRpcReply apRpcResultReply(bool flag);
apRpcReply apRpcResultReply(const std::string& text);
apRpcReply apRpcResultReply(const std::vector<std::string>& texts);
apRpcReply apRpcEmptyResultReply();
// {"error":<error>,"jsonrpc":"2.0"}.
apRpcReply apRpcErrorReply(const picojson::value& error);

// Error objects; an empty more_info leaves the member out.
picojson::value apRpcParseError(const std::string& moreInfo);  // with "id": null
picojson::value apRpcInvalidRequestError(const std::string& moreInfo);
picojson::value apRpcInternalError(const std::string& moreInfo);
picojson::value apRpcInvalidParamsError();
picojson::value apRpcMethodNotFoundError();

// Compact text, members of every object in ascending byte order of their names.
std::string apRpcSerialise(const apRpcReply& reply);
