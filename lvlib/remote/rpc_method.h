// Remote-control method table: the fourteen callable kinds, one method per name.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// One positional parameter of a request: a text becomes a one-element list, an array the list of
// its elements in text form.
struct apRpcParam {
  std::string name;  // always empty: parameters are positional only
  std::vector<std::string> values;
};

// A request that passed the protocol checks.
struct apRpcRequest {
  std::string method;
  std::vector<apRpcParam> params;
};

using apRpcTexts = std::vector<std::string>;

// Exactly one slot is set; the dispatcher takes the first set slot in kind order.
struct apRpcMethod {
  using Kind1 = std::function<void()>;
  using Kind2 = std::function<void(const std::string&)>;
  using Kind3 = std::function<void(const apRpcTexts&)>;
  using Kind4 = std::function<void(const std::string&, const std::string&)>;
  using Kind5 = std::function<void(const std::string&, const std::string&, const std::string&)>;
  using Kind6 = std::function<bool(const std::string&)>;
  using Kind7 = std::function<bool(const std::string&, const std::string&)>;
  using Kind8 = std::function<bool(const std::string&, const std::string&, const std::string&)>;
  using Kind9 = std::function<std::string()>;
  using Kind10 = std::function<std::string(const std::string&)>;
  using Kind11 = std::function<std::string(const std::string&, const std::string&)>;
  using Kind12 = std::function<apRpcTexts()>;
  using Kind13 = std::function<apRpcTexts(const std::string&)>;
  using Kind14 = std::function<apRpcTexts(const std::string&, const std::string&)>;

  Kind1 noneToNothing;
  Kind2 textToNothing;
  Kind3 textsToNothing;
  Kind4 twoTextsToNothing;
  Kind5 threeTextsToNothing;
  Kind6 textToFlag;
  Kind7 twoTextsToFlag;
  Kind8 threeTextsToFlag;
  Kind9 noneToText;
  Kind10 textToText;
  Kind11 twoTextsToText;
  Kind12 noneToTexts;
  Kind13 textToTexts;
  Kind14 twoTextsToTexts;
};

namespace apRpcDetail {
// The slot type for a callable: texts by const reference whatever the callable takes them as.
template <class R, class... A>
struct Signature {
  using type = std::function<R(const std::decay_t<A>&...)>;
};
template <class F>
struct SlotOf : SlotOf<decltype(&F::operator())> {};
template <class R, class... A>
struct SlotOf<R (*)(A...)> : Signature<R, A...> {};
template <class R, class... A>
struct SlotOf<R(A...)> : Signature<R, A...> {};
template <class C, class R, class... A>
struct SlotOf<R (C::*)(A...)> : Signature<R, A...> {};
template <class C, class R, class... A>
struct SlotOf<R (C::*)(A...) const> : Signature<R, A...> {};
template <class Slot>
struct IsKind : std::integral_constant<bool, std::is_same_v<Slot, apRpcMethod::Kind1> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind2> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind3> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind4> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind5> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind6> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind7> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind8> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind9> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind10> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind11> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind12> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind13> ||
                                                 std::is_same_v<Slot, apRpcMethod::Kind14>> {};
}  // namespace apRpcDetail

// Method name (exact, case-sensitive) to method.
class apRpcMethodTable {
 public:
  // One overload per kind; each replaces any method of that name.
  void AddMethod(const std::string& name, apRpcMethod::Kind1 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind2 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind3 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind4 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind5 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind6 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind7 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind8 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind9 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind10 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind11 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind12 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind13 f);
  void AddMethod(const std::string& name, apRpcMethod::Kind14 f);

  // A lambda or function converts to several slot types; pick the one of its own signature.
  template <class F, class Slot = typename apRpcDetail::SlotOf<std::decay_t<F>>::type>
  void AddMethod(const std::string& name, F&& f) {
    static_assert(apRpcDetail::IsKind<Slot>::value,
                  "a method takes up to three texts (or one list) and answers nothing, a flag, a "
                  "text or a list of texts");
    AddMethod(name, Slot(std::forward<F>(f)));
  }

  // Stores a method as it is (tests use it for an entry without callable).
  void SetMethod(const std::string& name, apRpcMethod method);
  const apRpcMethod* Find(const std::string& name) const;

 private:
  std::unordered_map<std::string, apRpcMethod> methods;
};
