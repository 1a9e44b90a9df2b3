// Fuzzes the readers of a population's deleted and modified instances: the input as the blob
// text of either element, and as the payload inside a well-formed blob. What a reader accepts
// must write out and read back alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "lvlib/population/populator4.h"
#include "nxlib/foundation/xml.h"

namespace {

bool SameRecords(const Populator4::ModificationMap& a, const Populator4::ModificationMap& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || !i->second || !j->second) return false;
    // Bytes, not floats: a NaN must come back as the same NaN.
    if (std::memcmp(i->second->triples, j->second->triples, 4 * sizeof(nxFVector)) != 0)
      return false;
  }
  return true;
}

void ReadAndRewrite(const nxString& text) {
  auto node = std::make_unique<Populator4>();
  const bool deleted = node->ReadDeletedInstancesXML(text);
  const bool modified = node->ReadModifiedInstancesXML(text);
  if (!deleted && !node->DeletedInstances().empty()) std::abort();
  if (!modified && !node->ModifiedInstances().empty()) std::abort();

  nxString out;
  if (!node->WriteXMLCustomData(nxString("\t"), out)) std::abort();
  auto back = std::make_unique<Populator4>();
  // The written text holds both elements; each reader takes its own back out of it.
  const std::string written = out.Str();
  for (const char* element : {"deletedInstances", "modifiedInstances"}) {
    const std::string open = std::string("<") + element + ">";
    const size_t from = written.find(open);
    if (from == std::string::npos) continue;
    const size_t to = written.find("</", from);
    back->HandleXMLCustomElement(nxString(element), nullptr);
    back->HandleXMLCustomCharacterData(
        nxString(written.substr(from + open.size(), to - from - open.size()).c_str()));
    back->HandleXMLCustomElementClosed(nxString(element));
  }
  if (back->DeletedInstances() != node->DeletedInstances()) std::abort();
  if (!SameRecords(back->ModifiedInstances(), node->ModifiedInstances())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadAndRewrite(nxString(text.c_str()));
  if (size > 0) {
    std::string bytes(text);
    ReadAndRewrite(nxXML::EncodeBlobForXML(bytes.data(), bytes.size(), 9));
  }
  return 0;
}
