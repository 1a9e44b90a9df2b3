// The network view's button base.
#include "lvlib/networkview/ng_item.h"

ngItem::~ngItem() = default;
