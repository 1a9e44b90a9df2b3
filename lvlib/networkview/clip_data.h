// apClipData: what a selection of nodes offers to a clip file: the category groups its nodes
// sit in and its incoming and outgoing connections to the rest of the network.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "lvlib/mainwindow/clip_description.h"
#include "nxlib/foundation/string.h"

class nxBase;

class apClipData {
 public:
  apClipData();

  // The clip categories, in the order of the create-clip dialog's pop-up after "none".
  const std::vector<std::string>& GetCategories() const { return categories_; }
  // For each node in set order, the first category group on its way out through its network
  // groups; nodes in none contribute nothing, repeats stay.
  std::vector<nxString> GetCategoriesOfNodes(const std::set<nxBase*>& selection) const;
  // The first call works out both lists from its selection; later calls answer those lists
  // whatever they are given. For an input the index is a parameter index, connected means
  // linked from outside and preferred marks the selection's main chain entry; for an output
  // the index is the output number (-1 for none), connected means linked and preferred means
  // linked from outside.
  std::vector<apClipConnection> GetInputConnections(const std::set<nxBase*>& selection);
  std::vector<apClipConnection> GetOutputConnections(const std::set<nxBase*>& selection);
  void ComputeConnections(const std::set<nxBase*>& selection);
  bool IsComputed() const { return computed_; }

 private:
  bool computed_ = false;
  std::vector<apClipConnection> incoming_;
  std::vector<apClipConnection> outgoing_;
  std::vector<std::string> categories_;
};
