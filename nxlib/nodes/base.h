// nxBase: the node of the whole system, a named object in a tree with typed parameters bound to
// its members, tags, links to other nodes and the change protocol.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/destruction_notifier.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/param_type.h"
#include "ovmessenger/messenger.h"

class nxParamHint;
class nxIntHint;
class nxDoubleHint;
class nxVectorHint;
class nxFColHint;
class nxStringHint;
class nxPtrHint;
class nxBoolHint;
class nxLinkHint;
class nx2VectorHint;
class nxParamReport;
class nxPreviewHandler;
class nxGuiPushButton;
class nxBaseXMLFilters;

// Text of a display name that was never set.
extern const char* const kNxParamNoDisplayName;
// Class name answered for a node that the class pool did not make.
extern const char* const kNxUnregisteredClassName;

// Nodes are made and destroyed through the class pool and owned by their parent. Everything
// here runs on the main thread and is not locked. Handlers may write parameters, relink, rename
// and destroy other nodes while a notice runs: lists are copied before they are walked, and
// nodes destroyed on the way are skipped.
class nxBase : public nxDestructionNotifier, public Orvane::OVMessenger {
 public:
  nxBase();
  ~nxBase() override;
  nxBase(const nxBase&) = delete;
  nxBase& operator=(const nxBase&) = delete;

  // --- Lifecycle (virtual, in slot order)
  // Called by the class pool before the node is destroyed: parent and dependants told, message
  // 25001, incoming links cut, own file and link parameters emptied.
  virtual void PreDestroy();
  // Records the parent and, with addToParent, joins its children.
  virtual bool Init(nxBase* parent, unsigned char addToParent);
  virtual bool OnCreate() { return true; }
  virtual bool OnFirstCreate() { return true; }
  virtual bool OnUserCreate() { return true; }
  virtual bool OnUserDestroy() { return true; }
  virtual bool CanUserDestroy() { return true; }

  // --- Notices that bubble to the root (the project root overrides them)
  virtual void PreChildParamChange(nxBase* child, int index, nxBase* changer);
  virtual void PreChildStateChange(nxBase* child, const nxString& state);
  // False asks the caller to stop; a root answers true.
  virtual bool OnChildProgress(nxBase* child, unsigned int& progressId, const nxString& text,
                               float fraction, float second, unsigned char canAbort);
  // Change handlers; the defaults tell the outputs and the parent.
  virtual void OnParamChanged(int index, nxBase* changer);
  // For "name" and the "gui_" parameters; renaming rewrites the texts of incoming links.
  virtual void OnGuiParamChanged(int index, nxBase* changer);
  // A parameter of origin upstream changed; via is the node whose output this node is. The
  // default passes it on downstream.
  virtual void OnDependencyParamChanged(nxBase* origin, int index, nxBase* via, nxBase* changer);
  virtual void OnChildParamChanged(nxBase* child, int index, nxBase* changer);
  virtual void OnChildGuiParamChanged(nxBase* child, int index, nxBase* changer);
  virtual void OnChildStateChanged(nxBase* child, const nxString& state);
  virtual nxPreviewHandler* PreviewHandler() { return nullptr; }
  // Text forms of parameter values; writes are forced.
  virtual bool SetParamFromString(const char* name, const nxString& text, nxBase* changer);
  virtual bool SetParamFromString(int index, const nxString& text, nxBase* changer);
  virtual bool GetStringFromParam(int index, nxString& out, nxBase* changer);
  virtual bool Request_double_from_vector(double& out, const nxVector& vector, int which) {
    return false;
  }
  virtual void* RequestMember(const char* name) { return nullptr; }
  // Custom data in node-network files.
  virtual bool WriteXMLCustomData(nxString indent, nxString& out) { return true; }
  virtual void EnteredXMLCustomData() {}
  virtual void HandleXMLCustomElement(const nxString& element, const char** attributes) {}
  virtual void HandleXMLCustomElementClosed(const nxString& element) {}
  virtual void HandleXMLCustomCharacterData(const nxString& text) {}
  virtual void ExitedXMLCustomData() {}

  // True from the start of the destructor: the node's class members may be gone already.
  bool IsBeingDestroyed() const { return dying_; }
  // Whether node is a node that has been constructed and not yet destroyed.
  static bool IsLiveNode(const nxBase* node);

  // --- Tree
  nxBase* Parent() { return parent_; }
  const nxBase* Parent() const { return parent_; }
  bool IsRoot() const { return parent_ == nullptr; }
  nxBase* Root();
  const nxBase* Root() const;
  int NumChildren() const { return static_cast<int>(children_.size()); }
  // Null at and beyond the count (and for negative slots).
  nxBase* Child(int i) const {
    return (i >= 0 && i < NumChildren()) ? children_[static_cast<size_t>(i)] : nullptr;
  }
  // The first child with exactly that name.
  nxBase* Child(const nxString& name) const;
  // The first child registered under exactly that class name.
  nxBase* FirstChildOfClass(const char* className) const;
  // Appends and returns child; a null child adds nothing.
  nxBase* AddChild(nxBase* child);
  // Through the class pool; null when the class is not registered.
  nxBase* CreateChild(const nxString& className);
  nxBase* CreateChildLean(const nxString& className);
  // Destroys through the class pool; false when there is no such child or the pool refuses.
  // keepOrder moves the later children down, otherwise the last child fills the gap.
  bool DestroyChild(int index, bool keepOrder);
  bool DestroyChild(const nxString& name, bool keepOrder);
  // Moves the last child into node's slot, shifting node and its followers up.
  void MoveLastChildBefore(const nxBase* node);
  // Depth-first walking: parents before children, children in slot order.
  nxBase* NextSiblingOfChild(const nxBase* child);
  nxBase* NextSibling();
  nxBase* NextInTree();
  bool IsDescendedFrom(const nxBase* node) const;
  bool IsAnAncestorOf(const nxBase* node) const;
  bool NameExistsInTree(const nxString& name, const nxBase* skip1, const nxBase* skip2) const;
  bool ClassExistsInTree(const int& classId, const nxBase* skip1, const nxBase* skip2) const;
  bool ClassExistsInTree(const nxString& className, const nxBase* skip1, const nxBase* skip2) const;

  // --- Names and paths
  nxString Name() const { return name_; }
  // Makes the name unique in scope ("%02d" endings numbered from 01, otherwise "_1" appended);
  // sends kNxNodeRenamedMessage unless the name is the current one. Runs no notices.
  void SetName(nxString name);
  // Paths start below the root: a child Terrain of the root is /Terrain.
  nxString ParentPathInc() const;
  nxString ParentPath() const;
  nxString NameAndPath() const;
  // The nearest node of that name among the children of this node and of its ancestors.
  nxBase* NodeInScope(const nxString& name, const nxBase* skip1, const nxBase* skip2) const;
  // "/a/b" from the root, "a/b" from the scope, "a" by scope.
  nxBase* NodeByPath(const nxString& path) const;

  // --- Registration
  int RegisteredClassId() const { return classId_; }
  void SetRegisteredClassId(int id) { classId_ = id; }
  bool IsRegistered() const { return classId_ >= 0; }
  nxString RegisteredClassName() const;
  nxString RegisteredClassDisplayName() const;

  // --- Tags
  bool DeclareTrue(const nxString& tag);
  // True for the empty tag.
  bool IsTrue(const nxString& tag) const;

  // --- Creation
  // The user made this node: OnUserCreate, then the creation undo hook when recordUndo is 1.
  bool UserCreate(unsigned char recordUndo);

  // --- Progress (the values travel unchanged to the root)
  bool ReportProgress(unsigned int& progressId, const nxString& text, float fraction, float second);
  bool ReportProgressNoAbort(unsigned int& progressId, const nxString& text, float fraction,
                             float second);

  // --- Observer and animation notices
  bool AttachParamReport(nxParamReport* report);
  void DetachParamReport() { report_ = nullptr; }
  nxParamReport* ParamReport() const { return report_; }
  void ReportParamAnimChanged(int index, nxBase* changer);
  void ReportChildParamAnimChanged(nxBase* child, int index, nxBase* changer);

  // --- Bundles
  void SetBundledWith(nxBase* partner);
  nxBase* GetBundledWith() const { return bundlePartner_; }
  const std::vector<nxBase*>& GetBundledNodeList() const { return bundleList_; }
  void InsertBundledNode(nxBase* node) { bundleList_.push_back(node); }
  void RemoveBundledNode(nxBase* node);

  // --- Content folders for relative file names
  void SetAbsoluteContentFilePathForChildren(const nxString& folder);
  nxString AbsoluteContentFilePathForChildren() const;
  void SetOrphanedContentFilePath(const nxString& folder) { orphanedContentPath_ = folder; }
  nxString ContentFilePath() const;

  // --- Flags and helpers
  bool MayAffectPreviews() const { return mayAffectPreviews_; }
  void SetMayAffectPreviews(bool may) { mayAffectPreviews_ = may; }
  bool ExternalInputsInside() const { return externalInputsInside_; }
  void SetExternalInputsInside(bool inside) { externalInputsInside_ = inside; }
  // The node "gui_group" resolves to, following chains.
  nxBase* GuiGroupNode() const { return guiGroup_.LinkedNode(true); }
  void AcquireShare() {}
  void ReleaseShare() {}
  // Tells the root a parameter of this node is about to change.
  void AcquireWrite(int index, nxBase* changer);
  void ReleaseWrite() {}

  // --- Parameter declaration (constructors of node classes; all return true)
  // A null hint means the shared integer hint for integers, the shared real hint for reals and
  // single reals, and none otherwise.
  bool DeclareParam(nxParamType type, void* member, const char* name, void* hint);
  bool Param(int& member, const char* name, int defaultValue, nxIntHint* hint = nullptr);
  bool Param(double& member, const char* name, const double& defaultValue,
             nxDoubleHint* hint = nullptr);
  bool Param(float& member, const char* name, const float& defaultValue,
             nxDoubleHint* hint = nullptr);
  bool Param(nxVector& member, const char* name, const nxVector& defaultValue,
             nxVectorHint* hint = nullptr);
  // The default's tag is taken only when it is not 0.
  bool Param(nxManRgb& member, const char* name, const nxManRgb& defaultValue,
             nxFColHint* hint = nullptr);
  // Not saved when the hint's style has bit 1 or 4.
  bool Param(nxString& member, const char* name, const nxString& defaultValue,
             nxStringHint* hint = nullptr);
  bool Param(nxPtr& member, const char* name, const nxPtr& defaultValue, nxPtrHint* hint = nullptr);
  bool Param(unsigned char& member, const char* name, unsigned char defaultValue,
             nxBoolHint* hint = nullptr);
  // The value learns its owner and index, then takes the default text (a link may resolve).
  bool Param(nxFile& member, const char* name, const nxString& defaultValue,
             nxLinkHint* hint = nullptr);
  bool Param(nx2Vector& member, const char* name, const nx2Vector& defaultValue,
             nx2VectorHint* hint = nullptr);
  bool Gui(nxGuiHint entry);
  bool Gui(nxGuiHint entry, int count);
  // An owned copy of label, declared as a GUI tab named name.
  bool GuiTab(const char* label, const char* name);

  // --- Parameter lookup
  // The first parameter with exactly that name; false and 0 for none or the empty name.
  bool FindParam(int& index, const char* name) const;
  int NumParams() const { return static_cast<int>(params_.size()); }
  nxParamType ParamType(int index) const;
  nxString ParamName(int index) const;
  void* ParamPtr(int index) const;
  nxParamHint* ParamHint(int index) const;
  // The bound address of a GUI entry.
  bool GetWidget(int index, void** out, const nxBase* changer) const;
  // The n-th (from 0) file or link parameter: any, external, internal.
  bool FindParamByAnyInputIndex(int& index, int n) const;
  bool FindParamByExternalInputIndex(int& index, int n) const;
  bool FindParamByInternalInputIndex(int& index, int n) const;
  bool IsParamExternalLink(int index) const;
  bool IsParamInternalLink(int index) const;
  // A string preceded (among the layout entries right before it) by kNxGuiStaticText.
  bool IsParamStaticText(int index) const;

  // --- Display names
  nxString ParamDisplayName(int index) const;
  nxString ParamDisplayNameShorter(int index) const;
  void SetParamDisplayName(int index, nxString text);
  void SetParamDisplayNames(int index, const nxString& text, const nxString& shorter);

  // --- Flags
  bool GetParamShouldBeSaved(int index) const;
  bool GetParamShouldBeSaved(const char* name) const;
  void SetParamShouldBeSaved(int index, bool save);
  void SetParamShouldBeSaved(const char* name, bool save);
  // A number read as text (a project, a remote-control client) outside [lo, hi], or no number, is
  // held to the nearer end (lo for no number, hi when lo is -infinity: no lower bound) with a
  // warning naming the node and the value: the range within which the node's work ends. For
  // integer and real parameters; none by default.
  void SetParamReadLimits(const char* name, double lo, double hi);
  // The warning of a value held to [lo, hi] (no lower bound when lo is -infinity), naming this
  // node and the parameter: for values a node holds where it uses them as the read limits do.
  void WarnHeldValue(const nxString& param, double value, double lo, double hi, double held) const;
  // Sends kNxParamGuiEnabledMessage or kNxParamGuiDisabledMessage, changed or not.
  void SetParamGuiEnabled(int index, bool enabled);
  void SetParamGuiEnabled(const char* name, bool enabled);
  bool IsParamGuiEnabled(int index) const;
  // Sends kNxParamGuiActivatedMessage, then runs the notices (changer nxWhoSystem).
  void SetParamGuiActivated(int index, bool activated);
  void SetParamGuiActivated(const char* name, bool activated);
  bool IsParamGuiActivated(int index) const;
  bool ParamChangeNotification(int index) const;
  void SetParamChangeNotification(int index, bool on);

  // --- Parameter groups
  void ParamGroupStart(int group) { groupStack_.push_back(group); }
  void ParamGroupEnd() {
    if (!groupStack_.empty()) groupStack_.pop_back();
  }
  // GUI entries are never added.
  void AddParamToParamGroup(int index, int group);
  void AddParamToParamGroup(const nxString& name, int group);
  bool IsParamInParamGroup(int index, int group) const;
  std::set<int> GetParamsInParamGroup(int group) const;

  // --- Reading (the changer is handed on to nothing)
  bool GetParam(int index, int& out, const nxBase* changer) const;
  bool GetParam(int index, double& out, const nxBase* changer) const;
  bool GetParam(int index, float& out, const nxBase* changer) const;
  bool GetParam(int index, nxVector& out, const nxBase* changer) const;
  // Takes the stored tag only when it is not 0.
  bool GetParam(int index, nxManRgb& out, const nxBase* changer) const;
  // Strings, and the text of file or link parameters.
  bool GetParam(int index, nxString& out, const nxBase* changer) const;
  bool GetParam(int index, nxPtr& out, const nxBase* changer) const;
  bool GetParam(int index, unsigned char& out, const nxBase* changer) const;
  bool GetParam(int index, nxFile& out, const nxBase* changer) const;
  bool GetParam(int index, nx2Vector& out, const nxBase* changer) const;
  template <class T>
  bool GetParam(const char* name, T& out, const nxBase* changer) const {
    int index = 0;
    if (!FindParam(index, name)) return WarnUnknownParam("GetParam", name);
    return GetParam(index, out, changer);
  }

  // --- Writing: the change protocol. An unforced write of an equal value does nothing and
  // returns false; a forced one tells the root and runs the notices without storing.
  bool SetParam(int index, const int& value, nxBase* changer, bool forced);
  bool SetParam(int index, const double& value, nxBase* changer, bool forced);
  bool SetParam(int index, const float& value, nxBase* changer, bool forced);
  bool SetParam(int index, const nxVector& value, nxBase* changer, bool forced);
  // Stores the tag only when the new one is not 0.
  bool SetParam(int index, const nxManRgb& value, nxBase* changer, bool forced);
  bool SetParam(int index, const nxPtr& value, nxBase* changer, bool forced);
  bool SetParam(int index, const unsigned char& value, nxBase* changer, bool forced);
  bool SetParam(int index, const nx2Vector& value, nxBase* changer, bool forced);
  // Strings (always notified) and file or link texts (cycles refused).
  bool SetParam(int index, const nxString& text, nxBase* changer);
  bool SetParam(int index, const char* text, nxBase* changer) {
    return SetParam(index, nxString(text), changer);
  }
  // A whole file or link value; never compared with the stored one.
  bool SetParam(int index, const nxFile& value, nxBase* changer);
  template <class T>
  bool SetParam(const char* name, const T& value, nxBase* changer, bool forced) {
    int index = 0;
    if (!FindParam(index, name)) return WarnUnknownParam("SetParam", name);
    return SetParam(index, value, changer, forced);
  }
  // A number without the flag is the unforced value write; without these forms it would reach
  // the string write through nxString's conversion from double.
  template <class T, std::enable_if_t<std::is_arithmetic<T>::value, int> = 0>
  bool SetParam(int index, const T& value, nxBase* changer) {
    return SetParam(index, value, changer, false);
  }
  template <class T, std::enable_if_t<std::is_arithmetic<T>::value, int> = 0>
  bool SetParam(const char* name, const T& value, nxBase* changer) {
    return SetParam(name, value, changer, false);
  }
  bool SetParam(const char* name, const nxString& text, nxBase* changer);
  bool SetParam(const char* name, const char* text, nxBase* changer) {
    return SetParam(name, nxString(text), changer);
  }
  bool SetParam(const char* name, const nxFile& value, nxBase* changer);
  // The handlers (unless skipHandlers), then the observer.
  void CallParamChanged(int index, nxBase* changer, bool skipHandlers);

  // --- Frame-aware reading: with a frame, the parameter is brought to its animated value there
  // and back again, each through the full change protocol; without one, the current value.
  // The changer is not used. The real and single-real forms read both real types.
  bool GetParam(int index, int& out, nxBase* changer, const double* frame);
  bool GetParam(int index, double& out, nxBase* changer, const double* frame);
  bool GetParam(int index, float& out, nxBase* changer, const double* frame);
  bool GetParam(int index, nxVector& out, nxBase* changer, const double* frame);
  bool GetParam(int index, nxManRgb& out, nxBase* changer, const double* frame);
  bool GetParam(int index, unsigned char& out, nxBase* changer, const double* frame);
  bool GetParam(int index, nx2Vector& out, nxBase* changer, const double* frame);

  // --- Parameter animation: the records own each parameter's animation, made by the first
  // key operation with meta keys on. Components: 0 for scalars, 0 to 2 for vectors and
  // colours, 0 and 1 for 2-vectors; -1 means every component. Key operations round the frame
  // to the nearest whole frame, tell the animation manager and, when the host's generic undo
  // hook is installed and the current undo token's operation matches, hand it a record. The
  // trailing integer arguments are accepted and ignored.
  nxAnimate* ParamAnim(int index);
  const nxAnimate* ParamAnim(int index) const;
  // Keys the current value; false (an empty animation left attached) for a type that cannot be
  // keyed or a component outside the type's range.
  bool SetParamKey(int index, int component, const double& frame, int unused = 0);
  // Keys the given value: scalars take the first coordinate (integers and booleans truncated).
  bool SetParamKeyWithValue(int index, int component, nxVector& value, const double& frame,
                            int unused = 0);
  // False only for a component outside -1 to 2.
  bool RemoveParamKey(int index, int component, const double& frame, int unused = 0);
  bool RemoveParamKey(int index, int keyId);
  // Keys nothing; the change protocol calls it after every stored value.
  bool SetParamKeyIfPreferred(int index) { return true; }
  bool SetParamKeyIfKeyedAtCurrentFrame(int index);
  bool SetParamKeyIfAnimated(int index);
  // Has an animation with at least one key.
  bool IsParamAnimated(int index) const;
  bool IsParamComponentAnimated(int index, int component) const;
  // A key of the component asked (any, for -1) next to frame lies strictly within half the
  // tolerance of it.
  bool IsParamKeyedAtFrame(int index, int component, const double& frame,
                           const double& tolerance) const;
  int NumParamComponents(const int& index) const;
  // 0 without an animation or for a component outside 0 to 2.
  nxAnimationInterpolationMode GetParamComponentInterpolationMode(int index, int component) const;
  void SetParamComponentInterpolationMode(int index, int component,
                                          nxAnimationInterpolationMode mode);
  bool DeleteParamAnim(int index);
  // Keys every keyed component of every animated parameter at each frame of the range with the
  // curve's value there; returns the number of animated parameters found.
  int BakeAnimation(int firstFrame, int lastFrame, bool recurse);
  // Writes the animated value at frame (forced, nxWhoSystem). A file parameter naming a
  // numbered sequence runs its notices instead, animated or not.
  bool UpdateParamFromAnim(int index, const double& frame);
  // This node, then its descendants depth first; the number of true results.
  int UpdateAllFromAnim(const double& frame);
  // Replaces the animation with the keys of a motion file: one key frame per line, the frame
  // then the value's text. The whole file is read first: a file that cannot be read, holds a
  // bad line or no key frames leaves the animation and the value as they were.
  bool ReadParamFile(int index, const char* path);

  // --- GUI actions and push buttons
  // Declares a push-button parameter bound to button, which learns this node and the name.
  bool PushButton(nxGuiPushButton& button, const char* name);
  // False for a preset outside the table; an empty trigger list adds nothing.
  bool AddGuiAction(std::vector<nxString>& triggers, std::vector<nxString>& targets,
                    const nxGuiActionPreset& preset);
  bool AddGuiAction(const std::vector<nxString>& triggers, const std::vector<nxString>& targets,
                    const nxGuiActionPreset& preset);

  // --- Frames of the project, asked of the root
  double GetCurrentFrame() const;
  int GetStartFrame() const;
  int GetEndFrame() const;

  // --- Links and outputs
  // The node the named file or link parameter resolves to, following chains.
  nxBase* LinkedNode(const nxString& paramName) const;
  int NumOutputs() const { return static_cast<int>(outputs_.size()); }
  // Null and -1 outside the list.
  nxBase* OutputNode(int i) const;
  int OutputParamIndex(int i) const;
  void AttachOutput(nxBase* node, int index);
  // Returns the new count.
  int DetachOutput(nxBase* node, int index);
  // node takes input from this node, directly or through other nodes.
  bool IsLinkedTo(const nxBase* node) const;
  bool IsLinkedTo(const nxBase* node, const nxString& paramName) const;
  // Linking this node into an input of node would close a cycle; prints "Node cycles!".
  bool IsCircularLink(const nxBase* node) const;
  // The notice of a link from found into input index of this node refused for closing a cycle,
  // "Node cycles!" with the line naming both, for cycles found past the links themselves.
  void ReportCircularLink(const nxBase* found, int index) const;
  // Rewrites every node link of this node and its descendants with its own text.
  void TriggerAllNodeLinks();

  // --- Children left out of written node networks: made on first use.
  nxBaseXMLFilters* XMLFilters();
  nxBaseXMLFilters* XMLFiltersIfCreated() const { return xmlFilters_.get(); }

 protected:
  // The animation slot of a parameter, for the animation operations.
  std::unique_ptr<nxAnimate>& ParamAnimSlot(int index);

 private:
  struct ParamRecord {
    nxParamType type = kNxParamInt;
    void* member = nullptr;
    nxString name;
    nxString displayName;
    nxString displayNameShorter;
    nxParamHint* hint = nullptr;  // not owned
    std::unique_ptr<nxAnimate> anim;
    bool changeNotification = true;
    bool shouldBeSaved = true;
    bool guiEnabled = true;
    bool guiActivated = true;
    bool readLimited = false;
    double readLo = 0.0, readHi = 0.0;
  };
  struct Output {
    nxBase* node;
    int index;
  };

  bool ValidIndex(int index) const { return index >= 0 && index < NumParams(); }
  bool IsNameParam(int index) const { return params_[static_cast<size_t>(index)].member == &name_; }
  bool WarnWrongType(const char* operation, int index, int usedType) const;
  bool WarnUnknownParam(const char* operation, const char* name) const;
  // A number read as text held to the parameter's read limits (reported); the number itself when
  // it has none or lies within them.
  double HeldToReadLimits(int index, double value) const;
  // The report of a value text that does not read; false.
  bool ReportUnreadableText(int index, const nxString& text, const char* expected) const;
  // The frame-aware read with the value held as Stored while the animation is evaluated.
  template <class Stored, class T>
  bool ReadAtFrame(int index, T& out, const double& frame);
  // The animation of index, made when missing.
  nxAnimate& EnsureParamAnim(int index);
  // Keys up to three values, one per component in mask; the shared end of the key operations.
  bool KeyComponents(int index, int component, int frame, const double* values, unsigned mask);
  bool BeginParamKey(int index, int component, const double& frame, int& whole, unsigned& mask);
  // Reads and checks a motion file without changing anything.
  struct MotionKey;
  bool ParseMotionFile(int index, const char* path, std::vector<MotionKey>& keys) const;
  // The value write shared by the typed SetParam forms.
  template <class T, class Equal, class Store, class Undo>
  bool WriteValue(int index, const T& value, nxBase* changer, bool forced, Equal equal, Store store,
                  Undo undo);
  void RefuseCircularLink(const nxBase* found, int index) const;
  bool IsLinkedToImpl(const nxBase* node, const nxString* paramName,
                      std::set<const nxBase*>& visited) const;
  // A copy of the outputs, for notices during which they may change.
  class OutputCopy {
   public:
    explicit OutputCopy(const std::vector<Output>& outputs) : size_(outputs.size()) {
      if (size_ <= kLocal) {
        std::copy(outputs.begin(), outputs.end(), local_);
        data_ = local_;
      } else {
        heap_ = outputs;
        data_ = heap_.data();
      }
    }
    OutputCopy(const OutputCopy&) = delete;
    OutputCopy& operator=(const OutputCopy&) = delete;
    const Output* begin() const { return data_; }
    const Output* end() const { return data_ + size_; }

   private:
    // Most nodes have few outputs: those are copied without allocating.
    static constexpr size_t kLocal = 16;
    Output local_[kLocal];
    std::vector<Output> heap_;
    const Output* data_;
    size_t size_;
  };
  OutputCopy CopyOutputs() const { return OutputCopy(outputs_); }

  // The children by name, so that a look-up in a scope does not compare every sibling.
  struct ChildIndex;
  // Appends child to its name's entry and lists this node among the child's holders.
  void IndexAddedChild(nxBase* child);
  // After one of child's slots left children_ with the child alive: the holder entry and the
  // name's entry follow.
  void UnindexRemovedSlot(nxBase* child);
  // Drops every entry of child under its name, leaving the slots alone.
  void DropFromIndex(const nxBase* child);
  // The name's entry made again from the slots, in slot order.
  void ReindexName(const nxString& name);
  // A slot moved ahead of children of the same name: its name's entry is put back in slot order.
  void ReorderAfterMove(const nxBase* moved);
  void ReindexRenamedChild(nxBase* child, const nxString& oldName);
  // Tells every holder of this node that its name changed from oldName.
  void NameStored(const nxString& oldName);
  // The lowest n from 1 for which no child bears stem followed by n printed with "%02d".
  int FirstFreeNumber(const nxString& stem) const;
  // The distinct nodes whose children include this one (the parent, usually).
  std::vector<nxBase*> Holders() const;

  nxString name_;
  bool dying_ = false;
  nxBase* parent_ = nullptr;
  // The child DestroyChild is destroying: it takes the slot out itself, in its own order.
  nxBase* childBeingDestroyed_ = nullptr;
  // Slots 0 to count-1; grown on demand rather than preallocated.
  std::vector<nxBase*> children_;
  // Kept with children_ through every add, removal, move and rename of a child; made with the
  // first child. Changed only where children_ or a child's name changes, never by a look-up.
  std::unique_ptr<ChildIndex> childIndex_;
  // The nodes whose children_ hold this node, once per slot: a node added with AddChild by
  // another than its parent is renamed in that list too, and leaves it when destroyed.
  std::vector<nxBase*> heldBy_;
  std::vector<nxString> tags_;
  std::vector<ParamRecord> params_;
  nxParamReport* report_ = nullptr;  // not owned
  std::vector<Output> outputs_;
  int32_t classId_ = -1;
  bool mayAffectPreviews_ = true;
  bool externalInputsInside_ = false;
  nxBase* bundlePartner_ = nullptr;
  std::vector<nxBase*> bundleList_;
  nxString contentPathForChildren_;
  nxString orphanedContentPath_;
  std::vector<int> groupStack_;
  std::map<int, std::set<int>> groups_;
  std::vector<std::unique_ptr<nxString>> guiTabLabels_;
  unsigned char guiUseNodePos_ = 0;
  nxVector guiNodePos_;
  // Declared after params_: its destructor asks the records whether it is the stored value.
  nxNodeLink guiGroup_;
  // Made by the first AddGuiAction.
  std::unique_ptr<nxGuiActionList> guiActions_;
  std::unique_ptr<nxBaseXMLFilters> xmlFilters_;
};
