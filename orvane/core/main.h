// The framework's entry: OVMain and the exit condition it returns.
#pragma once

#include <cstdint>

namespace Orvane {

// Takes the application singleton, prints every argument (the program path included) as its
// own line, runs the application's start-up and answers the exit condition. An exception
// that leaves start-up is reported as an "ERROR: " line on standard error and, unless a
// failing exit condition was stored, the answer is 1.
int32_t OVMain(int argc, char** argv);

void OVMainSetExitCondition(int32_t code);

namespace details {
// 0 until OVMainSetExitCondition stores another value.
extern int32_t gMainExitCondition;
}  // namespace details

}  // namespace Orvane
