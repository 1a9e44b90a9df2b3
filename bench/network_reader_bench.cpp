// Benchmarks of reading node networks, written by the real writer and opened by the real reader:
// a project whose one text parameter holds a long value (a comment, a pasted script), and projects
// of many sibling nodes. The time should grow with the length of the value and with the number of
// siblings, not with their squares.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/network_writer.h"

namespace {

constexpr char kClass[] = "bench_text_node";

class TextNode : public nxBase {
 public:
  TextNode() { Param(text, "text", nxString()); }
  nxString text;
};

nxBase* CreateTextNode() { return new TextNode(); }
void DestroyTextNode(nxBase* node) { delete node; }

void RegisterTextNode() {
  static const bool registered = [] {
    nxClasses.AddClass("object/", kClass, CreateTextNode, DestroyTextNode, "Bench Text Node");
    return true;
  }();
  (void)registered;
}

// The reader and writer report every call on standard output; keep it off the table.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

// A value of the given length with the characters the writer escapes spread through it.
std::string LongValue(size_t bytes) {
  const std::string line = "a line of a long comment & <markup> \"quoted\" 'single'\tand so on\n";
  std::string value;
  value.reserve(bytes + line.size());
  while (value.size() < bytes) value += line;
  value.resize(bytes);
  return value;
}

// A project of one node whose text parameter holds the value, saved by the writer.
std::string WriteProject(const std::string& value) {
  RegisterTextNode();
  const std::string path =
      "/tmp/network_reader_bench_" + std::to_string(static_cast<long>(getpid())) + ".lvd";
  QuietStdout quiet;
  nxBase root;
  auto* node = static_cast<TextNode*>(nxCreateObjectLean(kClass, &root, 1));
  if (!node) return std::string();
  node->SetName("Long");
  node->text = nxString(value);
  if (!nxBaseXML::WriteProjectFile(path.c_str(), root, "lumivale")) {
    std::remove(path.c_str());
    return std::string();
  }
  return path;
}

long FileSize(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size;
}

// Opens the project with a value of range(0) MiB; the bytes per second stay about the same from
// 5 to 20 MiB when reading is linear.
void BM_NetworkReadLongValue(benchmark::State& state) {
  const std::string value = LongValue(static_cast<size_t>(state.range(0)) << 20);
  const std::string path = WriteProject(value);
  if (path.empty()) {
    state.SkipWithError("could not write the project");
    return;
  }
  bool whole = true;
  for (auto _ : state) {
    nxBase root;
    bool ok = false;
    {
      QuietStdout quiet;
      ok = nxBaseXML::ReadFile(root, path.c_str(), "lumivale");
    }
    const auto* node = root.NumChildren() == 1 ? static_cast<TextNode*>(root.Child(0)) : nullptr;
    whole = whole && ok && node && node->text.Length() == value.size();
    benchmark::DoNotOptimize(root.NumChildren());
  }
  if (!whole) state.SkipWithError("the value did not read back whole");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(path));
  std::remove(path.c_str());
}
BENCHMARK(BM_NetworkReadLongValue)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// A project of `count` sibling nodes of one class, saved by the writer. With defaultNames they
// bear the names the class pool gives (Bench text node 01, 02 and so on, as nodes made one after
// the other in the application do), otherwise names of their own (Node 1, Node 2 and so on).
// The nodes are named before they join the root, so that making the file does not itself depend
// on the look-ups being measured.
std::string WriteSiblingsProject(int count, bool defaultNames) {
  RegisterTextNode();
  const std::string path =
      "/tmp/network_reader_bench_siblings_" + std::to_string(static_cast<long>(getpid())) + ".lvd";
  QuietStdout quiet;
  nxBase root;
  for (int i = 1; i <= count; ++i) {
    nxBase* node = nxCreateObjectLean(kClass, nullptr, 0);
    if (!node) return std::string();
    char name[64];
    std::snprintf(name, sizeof name, defaultNames ? "Bench text node %02d" : "Node %d", i);
    node->SetName(name);
    root.AddChild(node);
  }
  if (!nxBaseXML::WriteProjectFile(path.c_str(), root, "lumivale")) {
    std::remove(path.c_str());
    return std::string();
  }
  return path;
}

// Opens the project of range(0) siblings; four times the siblings take about four times as long
// when each new name is looked up in near constant time.
void ReadSiblings(benchmark::State& state, bool defaultNames) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = WriteSiblingsProject(count, defaultNames);
  if (path.empty()) {
    state.SkipWithError("could not write the project");
    return;
  }
  bool whole = true;
  for (auto _ : state) {
    nxBase root;
    bool ok = false;
    {
      QuietStdout quiet;
      ok = nxBaseXML::ReadFile(root, path.c_str(), "lumivale");
    }
    const nxBase* last = root.Child(count - 1);
    whole = whole && ok && root.NumChildren() == count && last &&
            last->Name() == nxString(defaultNames ? "Bench text node " + std::to_string(count)
                                                  : "Node " + std::to_string(count));
    benchmark::DoNotOptimize(root.NumChildren());
  }
  if (!whole) state.SkipWithError("the siblings did not read back with their names");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
  std::remove(path.c_str());
}

void BM_NetworkReadSiblings(benchmark::State& state) { ReadSiblings(state, false); }
BENCHMARK(BM_NetworkReadSiblings)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_NetworkReadDefaultNamedSiblings(benchmark::State& state) { ReadSiblings(state, true); }
BENCHMARK(BM_NetworkReadDefaultNamedSiblings)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
