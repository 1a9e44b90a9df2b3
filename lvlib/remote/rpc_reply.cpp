// Remote-control replies and error objects as JSON values.
#include "lvlib/remote/rpc_reply.h"

namespace {

picojson::value ErrorObject(const apRpcErrorKind& kind, const std::string& moreInfo) {
  picojson::object error;
  error["code"] = picojson::value(static_cast<double>(kind.code));
  error["message"] = picojson::value(kind.message);
  if (!moreInfo.empty()) error["more_info"] = picojson::value(moreInfo);
  return picojson::value(error);
}

apRpcReply Result(picojson::value result) {
  picojson::object reply;
  reply["jsonrpc"] = picojson::value("2.0");
  reply["result"] = std::move(result);
  return picojson::value(reply);
}

}  // namespace

apRpcReply apRpcResultReply(bool flag) { return Result(picojson::value(flag)); }

apRpcReply apRpcResultReply(const std::string& text) { return Result(picojson::value(text)); }

apRpcReply apRpcResultReply(const std::vector<std::string>& texts) {
  picojson::array array;
  array.reserve(texts.size());
  for (const std::string& text : texts) array.emplace_back(text);
  return Result(picojson::value(array));
}

apRpcReply apRpcEmptyResultReply() { return Result(picojson::value(std::string())); }

apRpcReply apRpcErrorReply(const picojson::value& error) {
  picojson::object reply;
  reply["jsonrpc"] = picojson::value("2.0");
  reply["error"] = error;
  return picojson::value(reply);
}

picojson::value apRpcParseError(const std::string& moreInfo) {
  picojson::value error = ErrorObject(kRpcParseError, moreInfo);
  error.get<picojson::object>()["id"] = picojson::value();
  return error;
}

picojson::value apRpcInvalidRequestError(const std::string& moreInfo) {
  return ErrorObject(kRpcInvalidRequest, moreInfo);
}

picojson::value apRpcInternalError(const std::string& moreInfo) {
  return ErrorObject(kRpcInternalError, moreInfo);
}

picojson::value apRpcInvalidParamsError() { return ErrorObject(kRpcInvalidParams, std::string()); }

picojson::value apRpcMethodNotFoundError() {
  return ErrorObject(kRpcMethodNotFound, std::string());
}

std::string apRpcSerialise(const apRpcReply& reply) { return reply.serialize(); }
