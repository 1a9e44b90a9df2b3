// Remote-control request handling: parsing, the JSON-RPC checks and dispatch to the methods.
#include "lvlib/remote/rpc_request.h"

#include <cmath>
#include <exception>
#include <utility>

#include "lvlib/remote/rpc_reply.h"

namespace {

// More_info of a request holding a number beyond the double range.
constexpr const char kNumberOutOfRange[] = "number out of range";

// picojson's own context, except that a number beyond the double range is marked instead of
// stored (the library would throw from inside the parser) and objects count towards the nesting
// limit as arrays do (the library's own context forgets to, so deep objects could exhaust the
// stack).
class RequestParseContext {
 public:
  RequestParseContext(picojson::value* out, bool* outOfRange,
                      size_t depth = picojson::DEFAULT_MAX_DEPTHS)
      : out(out), outOfRange(outOfRange), depth(depth) {}
  RequestParseContext(const RequestParseContext&) = delete;
  RequestParseContext& operator=(const RequestParseContext&) = delete;

  bool set_null() {
    *out = picojson::value();
    return true;
  }
  bool set_bool(bool b) {
    *out = picojson::value(b);
    return true;
  }
  bool set_number(double f) {
    if (!std::isfinite(f)) {
      *outOfRange = true;  // the parser ignores the answer, so the caller checks the mark
      return false;
    }
    *out = picojson::value(f);
    return true;
  }
  template <typename Iter>
  bool parse_string(picojson::input<Iter>& in) {
    *out = picojson::value(picojson::string_type, false);
    return picojson::_parse_string(out->get<std::string>(), in);
  }
  bool parse_array_start() {
    if (depth == 0) return false;
    --depth;
    *out = picojson::value(picojson::array_type, false);
    return true;
  }
  template <typename Iter>
  bool parse_array_item(picojson::input<Iter>& in, size_t) {
    picojson::array& a = out->get<picojson::array>();
    a.push_back(picojson::value());
    RequestParseContext ctx(&a.back(), outOfRange, depth);
    return picojson::_parse(ctx, in);
  }
  bool parse_array_stop(size_t) {
    ++depth;
    return true;
  }
  bool parse_object_start() {
    if (depth == 0) return false;
    --depth;
    *out = picojson::value(picojson::object_type, false);
    return true;
  }
  template <typename Iter>
  bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
    picojson::object& o = out->get<picojson::object>();
    RequestParseContext ctx(&o[key], outOfRange, depth);
    return picojson::_parse(ctx, in);
  }
  bool parse_object_stop() {
    ++depth;
    return true;
  }

 private:
  picojson::value* out;
  bool* outOfRange;
  size_t depth;
};

// Number of arguments each kind takes, in kind order; -1 marks an unset slot.
int ArgumentCount(const apRpcMethod& m) {
  if (m.noneToNothing) return 0;
  if (m.textToNothing) return 1;
  if (m.textsToNothing) return 1;
  if (m.twoTextsToNothing) return 2;
  if (m.threeTextsToNothing) return 3;
  if (m.textToFlag) return 1;
  if (m.twoTextsToFlag) return 2;
  if (m.threeTextsToFlag) return 3;
  if (m.noneToText) return 0;
  if (m.textToText) return 1;
  if (m.twoTextsToText) return 2;
  if (m.noneToTexts) return 0;
  if (m.textToTexts) return 1;
  if (m.twoTextsToTexts) return 2;
  return -1;
}

// A text argument is its parameter's first text; an empty array hands over the empty text
// rather than reading past the end of the list.
const std::string& Text(const apRpcRequest& r, size_t i) {
  static const std::string kEmpty;
  const std::vector<std::string>& values = r.params[i].values;
  return values.empty() ? kEmpty : values.front();
}

apRpcReply Invoke(const apRpcMethod& m, const apRpcRequest& r) {
  if (m.noneToNothing) return m.noneToNothing(), apRpcEmptyResultReply();
  if (m.textToNothing) return m.textToNothing(Text(r, 0)), apRpcEmptyResultReply();
  if (m.textsToNothing) return m.textsToNothing(r.params[0].values), apRpcEmptyResultReply();
  if (m.twoTextsToNothing) {
    m.twoTextsToNothing(Text(r, 0), Text(r, 1));
    return apRpcEmptyResultReply();
  }
  if (m.threeTextsToNothing) {
    m.threeTextsToNothing(Text(r, 0), Text(r, 1), Text(r, 2));
    return apRpcEmptyResultReply();
  }
  if (m.textToFlag) return apRpcResultReply(m.textToFlag(Text(r, 0)));
  if (m.twoTextsToFlag) return apRpcResultReply(m.twoTextsToFlag(Text(r, 0), Text(r, 1)));
  if (m.threeTextsToFlag) {
    return apRpcResultReply(m.threeTextsToFlag(Text(r, 0), Text(r, 1), Text(r, 2)));
  }
  if (m.noneToText) return apRpcResultReply(m.noneToText());
  if (m.textToText) return apRpcResultReply(m.textToText(Text(r, 0)));
  if (m.twoTextsToText) return apRpcResultReply(m.twoTextsToText(Text(r, 0), Text(r, 1)));
  if (m.noneToTexts) return apRpcResultReply(m.noneToTexts());
  if (m.textToTexts) return apRpcResultReply(m.textToTexts(Text(r, 0)));
  return apRpcResultReply(m.twoTextsToTexts(Text(r, 0), Text(r, 1)));
}

}  // namespace

apRpcReply apRpcCallMethod(const apRpcMethodTable& table, const apRpcRequest& request) {
  const apRpcMethod* method = table.Find(request.method);
  if (!method) return apRpcErrorReply(apRpcMethodNotFoundError());
  const int count = ArgumentCount(*method);
  if (count < 0) return apRpcErrorReply(apRpcInternalError(kRpcNoFunction));
  if (request.params.size() != static_cast<size_t>(count)) {
    return apRpcErrorReply(apRpcInvalidParamsError());
  }
  try {
    return Invoke(*method, request);
  } catch (const std::exception& e) {
    return apRpcErrorReply(apRpcInternalError(e.what()));
  }
}

bool apRpcParseRequest(const std::string& text, apRpcRequest& request, apRpcReply& error) {
  const auto fail = [&error](apRpcReply reply) {
    error = std::move(reply);
    return false;
  };
  picojson::value value;
  std::string syntax;
  bool outOfRange = false;
  RequestParseContext ctx(&value, &outOfRange);
  // Text after the first complete value is ignored.
  picojson::_parse(ctx, text.begin(), text.end(), &syntax);
  if (!syntax.empty()) return fail(apRpcErrorReply(apRpcParseError(syntax)));
  if (outOfRange) return fail(apRpcErrorReply(apRpcParseError(kNumberOutOfRange)));
  if (!value.is<picojson::object>()) return fail(apRpcErrorReply(apRpcParseError(kRpcNotAnObject)));
  const picojson::object& object = value.get<picojson::object>();

  auto jsonrpc = object.find("jsonrpc");
  if (jsonrpc == object.end() || jsonrpc->second.to_str() != "2.0") {
    return fail(apRpcErrorReply(apRpcInvalidRequestError(kRpcMissingJsonRpc)));
  }
  auto method = object.find("method");
  if (method == object.end() || !method->second.is<std::string>()) {
    return fail(apRpcErrorReply(apRpcInvalidRequestError(kRpcMissingMethod)));
  }

  request = apRpcRequest();
  request.method = method->second.get<std::string>();
  auto params = object.find("params");
  if (params != object.end() && params->second.is<picojson::array>()) {
    for (const picojson::value& element : params->second.get<picojson::array>()) {
      apRpcParam param;
      if (element.is<std::string>()) {
        param.values.push_back(element.get<std::string>());
      } else if (element.is<picojson::array>()) {
        for (const picojson::value& item : element.get<picojson::array>()) {
          param.values.push_back(item.to_str());
        }
      } else {
        return fail(apRpcErrorReply(apRpcInvalidParamsError()));
      }
      request.params.push_back(std::move(param));
    }
  }
  return true;
}

apRpcReply apRpcHandleRequest(const apRpcMethodTable& table, const std::string& text) {
  apRpcRequest request;
  apRpcReply error;
  if (!apRpcParseRequest(text, request, error)) return error;
  return apRpcCallMethod(table, request);
}

std::string apRpcReplyText(const apRpcMethodTable& table, const std::string& text) {
  return apRpcSerialise(apRpcHandleRequest(table, text));
}
