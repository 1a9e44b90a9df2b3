// The file-dialog filter entry over a deep copy of the framework's item.
#include "lvlib/mainwindow/file_filter_item.h"

#include <string>

#include "orvane/files/file_filter_item.h"

// Wraps one owned framework item and forwards to it, converting between nxString and std::string
// and between int and the framework's unsigned numbers. Construction, copying and assignment from
// another item allocate a fresh framework item, so a change to one wrapper never shows in another.
apFileFilterItem::apFileFilterItem() : item_(std::make_unique<Orvane::OVFileFilterItem>()) {}

apFileFilterItem::apFileFilterItem(const apFileFilterItem& other)
    : item_(std::make_unique<Orvane::OVFileFilterItem>(*other.item_)) {}

apFileFilterItem::apFileFilterItem(const Orvane::OVFileFilterItem& other)
    : item_(std::make_unique<Orvane::OVFileFilterItem>(other)) {}

apFileFilterItem& apFileFilterItem::operator=(const apFileFilterItem& other) {
  // The new copy is made before the old item is released, so a failed copy leaves this one
  // unchanged.
  if (this != &other) item_ = std::make_unique<Orvane::OVFileFilterItem>(*other.item_);
  return *this;
}

apFileFilterItem& apFileFilterItem::operator=(const Orvane::OVFileFilterItem& other) {
  // The argument may be the very item held here, obtained through Implementation(). It is then
  // kept, and pointers to it stay valid.
  if (item_.get() != &other) item_ = std::make_unique<Orvane::OVFileFilterItem>(other);
  return *this;
}

// Defined here because the header only declares the framework type, and deleting it needs the full
// definition.
apFileFilterItem::~apFileFilterItem() = default;

void apFileFilterItem::SetDescription(const nxString& text) {
  // Passing the length keeps text after an embedded null byte.
  item_->SetDescription(std::string(text.Str(), text.Length()));
}

nxString apFileFilterItem::GetDescription() const { return nxString(item_->GetDescription()); }

void apFileFilterItem::AddExtension(const nxString& ext) {
  item_->AddExtension(std::string(ext.Str(), ext.Length()));
}

int apFileFilterItem::GetNumExtensions() const {
  return static_cast<int>(item_->GetNumExtensions());
}

bool apFileFilterItem::GetExtension(int index, nxString& out) const {
  out = nxString();
  // Checked before the cast, which would turn -1 into a huge index.
  if (index < 0) return false;
  std::string text;
  if (!item_->GetExtension(static_cast<size_t>(index), text)) return false;
  out = nxString(text);
  return true;
}

void apFileFilterItem::ClearExtensions() { item_->ClearExtensions(); }

void apFileFilterItem::MakeGeneric(int kind) { item_->MakeGeneric(static_cast<uint32_t>(kind)); }

bool apFileFilterItem::AreYouGeneric() const { return item_->AreYouGeneric(); }

bool apFileFilterItem::IsThisYou(nxString extension) const {
  return item_->IsThisYou(std::string(extension.Str(), extension.Length()));
}

void apFileFilterItem::SetID(int id) { item_->SetKind(static_cast<uint32_t>(id)); }

int apFileFilterItem::GetID() const { return static_cast<int>(item_->GetKind()); }

void apFileFilterItem::CreateImplementationArray(std::vector<apFileFilterItem>& items,
                                                 std::vector<Orvane::OVFileFilterItem>& out) {
  for (const apFileFilterItem& item : items) out.push_back(*item.item_);
}
