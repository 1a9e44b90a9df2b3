// nxObjectWriter's construction.
#include "nxlib/scene/object_writer.h"

// Must be complete before the destructor below, where unique_ptr deletes it.
struct nxObjectWriter::Private {};

nxObjectWriter::nxObjectWriter() : private_(std::make_unique<Private>()) { DeclareTrue(kTag); }

nxObjectWriter::~nxObjectWriter() = default;
