// The engine's controller.
#include "lvlib/networkview/ng_node_controller.h"

ngNodeController::~ngNodeController() = default;
