// The node pack: keeps the XML elements of its custom-data block as a tree and writes them back,
// so that such data survives a load and a save.
#pragma once

#include <utility>
#include <vector>

#include "nxlib/nodes/base.h"

class LvvNodePackInLvd : public nxBase {
 public:
  // One element with its attributes in order and its content (text and children) in order.
  struct Element {
    nxString name;
    nxString text;  // all direct character data, in reading order
    std::vector<std::pair<nxString, nxString>> attributes;
    std::vector<Element> children;
    // The content in reading order: a text piece, or -1 - the index of a child.
    std::vector<std::pair<int, nxString>> content;
  };

  LvvNodePackInLvd();

  bool WriteXMLCustomData(nxString indent, nxString& out) override;
  void EnteredXMLCustomData() override;
  void HandleXMLCustomElement(const nxString& element, const char** attributes) override;
  void HandleXMLCustomElementClosed(const nxString& element) override;
  void HandleXMLCustomCharacterData(const nxString& text) override;
  void ExitedXMLCustomData() override;

  const std::vector<Element>& Roots() const { return roots_; }

 private:
  Element* Innermost();

  nxString text_;
  nxString dataName_;
  std::vector<Element> roots_;
  // Paths of child indexes from the roots to the open elements, innermost last; indexes stay
  // valid while elements are appended.
  std::vector<std::vector<size_t>> open_;
};

nxBase* LvvNodePackInLvd_create();
void LvvNodePackInLvd_destroy(nxBase* node);
