// apCommandQueue: the commands the command line queues for after the project is open.
#pragma once

#include <vector>

#include "nxlib/foundation/string.h"

// One queued command: the option name, then its arguments ("-exportvdb", layer path, file).
using apCommand = std::vector<nxString>;

// Commands in the order given on the command line; apMain owns the queue and runs it.
using apCommandQueue = std::vector<apCommand>;
