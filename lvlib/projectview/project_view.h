// apProjectView: a main-window pane that lists the project's nodes of one kind, so that the user
// can pick one without the node network. Kind-specific panes derive from it and narrow which
// nodes belong (AcceptsNode).
#pragma once

#include <string>
#include <vector>

class apApplicationWindow;
class apProject;
class nxBase;

class apProjectView {
 public:
  apProjectView(apApplicationWindow* window, apProject* project);
  virtual ~apProjectView() = default;
  apProjectView(const apProjectView&) = delete;
  apProjectView& operator=(const apProjectView&) = delete;

  // Gives the view its layout kind; the title and tooltip follow from the layouts' table.
  void SetKind(int kind);
  int GetKind() const { return kind_; }
  const std::string& GetTitle() const { return title_; }
  const std::string& GetTooltip() const { return tooltip_; }

  // Whether a node belongs to the view's kind; the base lists the whole hierarchy.
  virtual bool AcceptsNode(nxBase* node) const;
  // Rebuilds every row from the project, depth first in child order.
  virtual void UpdateList();
  // Adds the row of a new node when it belongs to the view.
  virtual void AddItem(nxBase* node);
  virtual void UpdateItemName(nxBase* node);
  void RemoveItem(nxBase* node);
  virtual void ChildParamChanged(nxBase* node, int param, nxBase* changer);

  // Selects the node's row; a node without a row selects nothing.
  void SelectNode(nxBase* node);
  nxBase* GetSelectedNode() const { return selected_; }
  // The node of the first row, or null for an empty list.
  nxBase* firstNode() const { return rows_.empty() ? nullptr : rows_.front(); }
  const std::vector<nxBase*>& GetRows() const { return rows_; }

  void Show() { shown_ = true; }
  void Hide() { shown_ = false; }
  bool IsShown() const { return shown_; }
  // How often the list was rebuilt; the main window's batches are judged by it.
  int GetRebuildCount() const { return rebuilds_; }

 private:
  void AddRows(nxBase* node);

  apApplicationWindow* window_;
  apProject* project_;
  int kind_ = 0;
  std::string title_;
  std::string tooltip_;
  std::vector<nxBase*> rows_;
  nxBase* selected_ = nullptr;
  bool shown_ = false;
  int rebuilds_ = 0;
};
