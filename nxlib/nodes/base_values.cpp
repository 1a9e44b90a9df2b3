// nxBase: reading and writing parameter values, with the change protocol and undo.
#include "nxlib/nodes/base.h"

#include "nxlib/nodes/base_internal.h"
#include "nxlib/nodes/param_report.h"
#include "nxlib/nodes/report.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/nodes/undo_token.h"

namespace {

bool NoTokenCurrent() { return nxCopyCurrentUndoToken() == nxUndoToken(); }

// The component code of a vector change: 1, 2 or 3 for a single component, else 0.
template <class V>
int32_t ChangedComponent(const V& old, const V& now, int count) {
  int32_t code = 0;
  int changed = 0;
  const double a[3] = {old.x, old.y, count > 2 ? static_cast<double>(old[2]) : 0.0};
  const double b[3] = {now.x, now.y, count > 2 ? static_cast<double>(now[2]) : 0.0};
  for (int i = 0; i < count; ++i) {
    if (!(a[i] == b[i])) {
      ++changed;
      code = i + 1;
    }
  }
  return changed == 1 ? code : 0;
}

double Component(const nx2Vector& v, int i) { return i == 0 ? v.x : v.y; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

bool nxBase::WarnWrongType(const char* operation, int index, int usedType) const {
  nxWarning(nxString(operation) + ": Wrong type for parameter: " +
            nxbase_detail::Quoted(ParamName(index)) + " in class: " + RegisteredClassName() +
            ". Expected type " + nxString().SetInt(ParamType(index), "%d") + ", got type " +
            nxString().SetInt(usedType, "%d"));
  return false;
}

bool nxBase::WarnUnknownParam(const char* operation, const char* name) const {
  nxWarning(nxString(operation) + ": Unknown parameter: " + nxbase_detail::Quoted(name) +
            " in class: " + RegisteredClassName());
  return false;
}

bool nxBase::GetParam(int index, int& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamInt) return WarnWrongType("GetParam", index, kNxParamInt);
  out = nxbase_detail::Member<int>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, double& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamDouble) return WarnWrongType("GetParam", index, kNxParamDouble);
  out = nxbase_detail::Member<double>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, float& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) == kNxParamFloat) {
    out = nxbase_detail::Member<float>(ParamPtr(index));
  } else if (ParamType(index) == kNxParamDouble) {
    out = static_cast<float>(nxbase_detail::Member<double>(ParamPtr(index)));
  } else {
    return WarnWrongType("GetParam", index, kNxParamFloat);
  }
  return true;
}

bool nxBase::GetParam(int index, nxVector& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamVector) return WarnWrongType("GetParam", index, kNxParamVector);
  out = nxbase_detail::Member<nxVector>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, nxManRgb& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFCol) return WarnWrongType("GetParam", index, kNxParamFCol);
  const nxManRgb& stored = nxbase_detail::Member<nxManRgb>(ParamPtr(index));
  out.r = stored.r;
  out.g = stored.g;
  out.b = stored.b;
  if (stored.tag != 0) out.tag = stored.tag;
  return true;
}

bool nxBase::GetParam(int index, nxString& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) == kNxParamString) {
    out = nxbase_detail::Member<nxString>(ParamPtr(index));
  } else if (ParamType(index) == kNxParamFile) {
    out = nxbase_detail::Member<nxFile>(ParamPtr(index)).LinkString();
  } else {
    return WarnWrongType("GetParam", index, kNxParamString);
  }
  return true;
}

bool nxBase::GetParam(int index, nxPtr& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamPtr) return WarnWrongType("GetParam", index, kNxParamPtr);
  out = nxbase_detail::Member<nxPtr>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, unsigned char& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamBool) return WarnWrongType("GetParam", index, kNxParamBool);
  out = nxbase_detail::Member<unsigned char>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, nxFile& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFile) return WarnWrongType("GetParam", index, kNxParamFile);
  // Cleared first so that the copy between owners is not reported.
  out.SetOwner(nullptr, -1);
  out = nxbase_detail::Member<nxFile>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, nx2Vector& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParam2Vector) {
    return WarnWrongType("GetParam", index, kNxParam2Vector);
  }
  out = nxbase_detail::Member<nx2Vector>(ParamPtr(index));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

template <class T, class Equal, class Store, class Undo>
bool nxBase::WriteValue(int index, const T& value, nxBase* changer, bool forced, Equal equal,
                        Store store, Undo undo) {
  T* member = static_cast<T*>(ParamPtr(index));
  const bool same = equal(*member, value);
  if (!forced && same) return false;
  AcquireWrite(index, changer);
  if (!same) {
    if (NoTokenCurrent()) undo(*member);
    store(*member, value);
    SetParamKeyIfPreferred(index);
  }
  if (ParamChangeNotification(index)) CallParamChanged(index, changer, false);
  ReleaseWrite();
  return true;
}

namespace {
template <class T>
bool Equal(const T& a, const T& b) {
  return a == b;
}
template <class T>
void Assign(T& member, const T& value) {
  member = value;
}
}  // namespace

bool nxBase::SetParam(int index, const int& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamInt) return WarnWrongType("SetParam", index, kNxParamInt);
  return WriteValue(index, value, changer, forced, Equal<int>, Assign<int>, [&](const int& old) {
    if (nxUndoNodeParamInt) nxUndoNodeParamInt(this, index, &old, changer);
  });
}

bool nxBase::SetParam(int index, const double& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) == kNxParamFloat) {
    return SetParam(index, static_cast<float>(value), changer, forced);
  }
  if (ParamType(index) != kNxParamDouble) return WarnWrongType("SetParam", index, kNxParamDouble);
  return WriteValue(index, value, changer, forced, Equal<double>, Assign<double>,
                    [&](const double& old) {
                      if (nxUndoNodeParamDouble) nxUndoNodeParamDouble(this, index, &old, changer);
                    });
}

bool nxBase::SetParam(int index, const float& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) == kNxParamDouble) {
    return SetParam(index, static_cast<double>(value), changer, forced);
  }
  if (ParamType(index) == kNxParamFCol) {
    WarnWrongType("SetParam", index, kNxParamFloat);
    return SetParam(index, nxManRgb(value, value, value, 0), changer, forced);
  }
  if (ParamType(index) != kNxParamFloat) return WarnWrongType("SetParam", index, kNxParamFloat);
  return WriteValue(index, value, changer, forced, Equal<float>, Assign<float>,
                    [&](const float& old) {
                      const double wide = old;
                      if (nxUndoNodeParamDouble) nxUndoNodeParamDouble(this, index, &wide, changer);
                    });
}

bool nxBase::SetParam(int index, const nxVector& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamVector) return WarnWrongType("SetParam", index, kNxParamVector);
  return WriteValue(index, value, changer, forced, Equal<nxVector>, Assign<nxVector>,
                    [&](const nxVector& old) {
                      const int32_t component = ChangedComponent(old, value, 3);
                      if (nxUndoNodeParamVector) {
                        nxUndoNodeParamVector(this, index, &old, &component, changer);
                      }
                    });
}

bool nxBase::SetParam(int index, const nxManRgb& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFCol) return WarnWrongType("SetParam", index, kNxParamFCol);
  auto equal = [](const nxManRgb& a, const nxManRgb& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && (a.tag == b.tag || a.tag == 0 || b.tag == 0);
  };
  auto store = [](nxManRgb& member, const nxManRgb& v) {
    member.r = v.r;
    member.g = v.g;
    member.b = v.b;
    if (v.tag != 0) member.tag = v.tag;
  };
  return WriteValue(index, value, changer, forced, equal, store, [&](const nxManRgb& old) {
    if (nxUndoNodeParamFCol) nxUndoNodeParamFCol(this, index, &old, changer);
  });
}

bool nxBase::SetParam(int index, const nxPtr& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamPtr) return WarnWrongType("SetParam", index, kNxParamPtr);
  return WriteValue(index, value, changer, forced, Equal<nxPtr>, Assign<nxPtr>,
                    [&](const nxPtr& old) {
                      if (nxUndoNodeParamPtr) nxUndoNodeParamPtr(this, index, &old, changer);
                    });
}

bool nxBase::SetParam(int index, const unsigned char& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamBool) return WarnWrongType("SetParam", index, kNxParamBool);
  return WriteValue(index, value, changer, forced, Equal<unsigned char>, Assign<unsigned char>,
                    [&](const unsigned char& old) {
                      if (nxUndoNodeParamBool) nxUndoNodeParamBool(this, index, &old, changer);
                    });
}

bool nxBase::SetParam(int index, const nx2Vector& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParam2Vector) {
    return WarnWrongType("SetParam", index, kNxParam2Vector);
  }
  return WriteValue(index, value, changer, forced, Equal<nx2Vector>, Assign<nx2Vector>,
                    [&](const nx2Vector& old) {
                      int32_t component = 0;
                      int changed = 0;
                      for (int i = 0; i < 2; ++i) {
                        if (!(Component(old, i) == Component(value, i))) {
                          ++changed;
                          component = i + 1;
                        }
                      }
                      if (changed != 1) component = 0;
                      if (nxUndoNodeParam2Vector) {
                        nxUndoNodeParam2Vector(this, index, &old, &component, changer);
                      }
                    });
}

void nxBase::RefuseCircularLink(const nxBase* found, int index) const {
  nxInfoMsg(found->Name() + " couldn't be connected to the " + ParamDisplayName(index) +
            " input of " + Name() +
            " because this would cause a circular path in the node network.");
}

bool nxBase::SetParam(int index, const nxString& textIn, nxBase* changer) {
  if (!ValidIndex(index)) return false;
  nxString text = textIn;
  const int type = ParamType(index);
  if (IsNameParam(index)) {
    if (text.Length() == 0) text += "_1";
    while (NodeInScope(text, this, nullptr)) text += "_1";
  }
  if (type == kNxParamString) {
    nxString* member = static_cast<nxString*>(ParamPtr(index));
    const nxString old = *member;
    AcquireWrite(index, changer);
    if (text != old) {
      *member = text;
      if (IsNameParam(index)) NameStored(old);
      if (NoTokenCurrent() && nxUndoNodeParamString) {
        nxUndoNodeParamString(this, index, &old, changer);
      }
      if (IsNameParam(index)) SendAMessage(kNxNodeRenamedMessage, this);
      SetParamKeyIfPreferred(index);
    }
    if (ParamChangeNotification(index)) CallParamChanged(index, changer, false);
    ReleaseWrite();
    return true;
  }
  if (type != kNxParamFile) return WarnWrongType("SetParam", index, kNxParamString);

  nxFile* file = static_cast<nxFile*>(ParamPtr(index));
  const nxString old = file->LinkString();
  bool change = false;
  bool store = true;
  if (file->IsNodeLink()) {
    nxBase* found = NodeByPath(text);
    if (found && found->IsCircularLink(this)) {
      RefuseCircularLink(found, index);
      return false;
    }
    // Between two paths that name no node the target stays none, but what the node asks for
    // changed: its handlers must hear of it (to report the missing input, or to drop what the
    // old path had made).
    if (found != file->LinkedNode(true) || (!found && text != old)) {
      change = true;
      AcquireWrite(index, changer);
    } else if (text == old) {
      store = false;
    }
  } else if (text == old) {
    store = false;
  } else {
    change = true;
    AcquireWrite(index, changer);
  }
  if (store) {
    if (NoTokenCurrent() && nxUndoNodeParamString) {
      nxUndoNodeParamString(this, index, &old, changer);
    }
    file->SetLinkString(text);
  }
  SetParamKeyIfPreferred(index);
  if (change) {
    if (ParamChangeNotification(index)) CallParamChanged(index, changer, false);
    ReleaseWrite();
  } else if (ParamChangeNotification(index)) {
    CallParamChanged(index, changer, true);
  }
  return true;
}

bool nxBase::SetParam(int index, const nxFile& value, nxBase* changer) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFile) return WarnWrongType("SetParam", index, kNxParamFile);
  nxFile copy(value);
  copy.SetOwner(this, index);
  if (copy.IsNodeLink()) {
    nxBase* target = copy.LinkedNode(true);
    if (target && target->IsCircularLink(this)) {
      RefuseCircularLink(target, index);
      return false;
    }
  }
  AcquireWrite(index, changer);
  nxFile* stored = static_cast<nxFile*>(ParamPtr(index));
  if (NoTokenCurrent() && nxUndoNodeParamFile) nxUndoNodeParamFile(this, index, stored, changer);
  // The old target must forget this node before the assignment replaces its pointer.
  stored->Reset(stored->LinkString(), stored->OpenMode());
  stored->SetOwner(this, index);
  *stored = copy;
  // The copy came without being listed: resolving again lists the stored value.
  copy.SetOwner(nullptr, -1);
  stored->SetHasChanged(true);
  SetParamKeyIfPreferred(index);
  if (ParamChangeNotification(index)) CallParamChanged(index, changer, false);
  ReleaseWrite();
  return true;
}

bool nxBase::SetParam(const char* name, const nxString& text, nxBase* changer) {
  int index = 0;
  if (!FindParam(index, name)) return WarnUnknownParam("SetParam", name);
  return SetParam(index, text, changer);
}

bool nxBase::SetParam(const char* name, const nxFile& value, nxBase* changer) {
  int index = 0;
  if (!FindParam(index, name)) return WarnUnknownParam("SetParam", name);
  return SetParam(index, value, changer);
}

void nxBase::CallParamChanged(int index, nxBase* changer, bool skipHandlers) {
  if (!ValidIndex(index)) return;
  if (!skipHandlers) {
    if (IsNameParam(index) || ParamName(index).BeginsWith("gui_", true)) {
      OnGuiParamChanged(index, changer);
    } else {
      OnParamChanged(index, changer);
    }
  }
  if (report_) report_->OnObjectParamChanged(this, index, changer);
  if (guiActions_) guiActions_->ParamChanged(ParamName(index));
}

void nxBase::OnParamChanged(int index, nxBase* changer) {
  for (const Output& output : CopyOutputs()) {
    if (IsLiveNode(output.node)) output.node->OnDependencyParamChanged(this, index, this, changer);
  }
  if (parent_) parent_->OnChildParamChanged(this, index, changer);
}

void nxBase::OnGuiParamChanged(int index, nxBase* changer) {
  if (IsNameParam(index)) {
    for (const Output& output : CopyOutputs()) {
      if (!IsLiveNode(output.node)) continue;
      const bool near = output.node == parent_ || output.node->parent_ == parent_;
      output.node->SetParam(output.index, near ? Name() : NameAndPath(), this);
    }
  }
  if (parent_) parent_->OnChildGuiParamChanged(this, index, changer);
}

void nxBase::OnDependencyParamChanged(nxBase* origin, int index, nxBase* via, nxBase* changer) {
  for (const Output& output : CopyOutputs()) {
    if (IsLiveNode(output.node))
      output.node->OnDependencyParamChanged(origin, index, this, changer);
  }
}
