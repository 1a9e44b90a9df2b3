// The library's icon view.
#include "lvlib/library/library_icon_list_view.h"

apLibraryIconListView::~apLibraryIconListView() = default;
