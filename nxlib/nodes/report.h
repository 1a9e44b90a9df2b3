// Reporting of errors, warnings and messages: the standard streams and the host's dialog hooks.
#pragma once

#include <atomic>
#include <cstdint>

#include "nxlib/foundation/string.h"

class nxBase;

#pragma pack(push, 1)
// Record handed with a report to the host's dialog hooks; shared with the host and plug-ins, so
// packed. The library writes only `answer` (0 when no dialog hook took the report).
struct nxErrorWarningData {
  int32_t reserved = 0;  // every caller sets 0
  nxBase* node = nullptr;
  uint32_t answer = 0;
};
#pragma pack(pop)

using nxReportCallback = void (*)(const char* text, nxErrorWarningData* data);

// Dialog hooks of the host; null in a command-line run.
extern nxReportCallback nxCallBackError;
extern nxReportCallback nxCallBackWarning;
extern nxReportCallback nxCallBackInfoMsg;
// While non-zero, reports also go to the dialog hooks. Read afresh by every report on any thread.
extern std::atomic<int32_t> nxDoDlgBoxes;

// One whole line each, flushed; safe to call from many threads at once.
void nxOutError(const char* text);  // "ERROR: " + text on standard error
void nxOutError(const nxString& text);
void nxOutWarning(const char* text);  // "Warning: " + text on standard output
void nxOutWarning(const nxString& text);
void nxOutMsg(const char* text);  // text on standard output
void nxOutMsg(const nxString& text);

// Print, then hand to the host's hook when dialogs are on; otherwise clear data->answer.
void nxError(const char* text);
void nxError(const char* text, nxErrorWarningData* data);
void nxError(const nxString& text);
void nxError(const nxString& text, nxErrorWarningData* data);
void nxWarning(const char* text);
void nxWarning(const char* text, nxErrorWarningData* data);
void nxWarning(const nxString& text);
void nxWarning(const nxString& text, nxErrorWarningData* data);
void nxInfoMsg(const char* text);
void nxInfoMsg(const char* text, nxErrorWarningData* data);
void nxInfoMsg(const nxString& text);
void nxInfoMsg(const nxString& text, nxErrorWarningData* data);
