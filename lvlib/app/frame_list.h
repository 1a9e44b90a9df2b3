// Frame ranges ("5", "1-10", "1-10/4") and comma-separated frame lists of the command line.
#pragma once

#include <list>

#include "nxlib/foundation/string.h"

// Most frames one list may hold; a longer list is refused instead of exhausting memory.
constexpr long apMaxFramesInList = 1000000;

// Reads "first-last/step", "first-last" (step 1) or a single frame (first = last, step 1), each
// matching the whole text. Leaves the outputs unchanged and returns false when none matches.
bool apParseFrameRange(const nxString& text, int& first, int& last, int& step);

// Replaces `frames` by the frames of the comma-separated ranges in `text`, in the order given.
// Pieces that do not parse or have step 0 are skipped; true when at least one piece was used.
bool apParseFrameList(const nxString& text, std::list<int>& frames);

// The line the command-line render echoes for its frame list: "Frame list (-f) =" followed by
// each frame after a space.
nxString apFrameListEcho(const std::list<int>& frames);
