// Reporting of errors, warnings and messages to the standard streams and the host's hooks.
#include "nxlib/nodes/report.h"

#include <cstdio>
#include <cstring>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/nodes/error_count.h"

nxReportCallback nxCallBackError = nullptr;
nxReportCallback nxCallBackWarning = nullptr;
nxReportCallback nxCallBackInfoMsg = nullptr;
std::atomic<int32_t> nxDoDlgBoxes{1};

namespace {

constexpr const char* kErrorPrefix = "ERROR: ";
constexpr const char* kWarningPrefix = "Warning: ";

// The stream's own lock keeps each line whole against every other writer of that stream,
// nxPrintMessage included, without a lock of ours. A log piped to a reader that has gone loses
// its lines; the process goes on (the first line is written while libraries start, before main).
void WriteLine(FILE* stream, const char* prefix, const char* text) {
  nxCatchBrokenPipeSignal();
  flockfile(stream);
  std::fputs(prefix, stream);
  if (text) std::fputs(text, stream);
  std::fputc('\n', stream);
  std::fflush(stream);
  funlockfile(stream);
}

void Report(void (*print)(const char*), nxReportCallback hook, const char* text,
            nxErrorWarningData* data) {
  print(text);
  if (nxDoDlgBoxes.load() != 0 && hook) {
    hook(text, data);
    return;
  }
  if (data) data->answer = 0;
}

}  // namespace

void nxOutError(const char* text) {
  nxCountErrorLine();
  WriteLine(stderr, kErrorPrefix, text);
}
void nxOutError(const nxString& text) { nxOutError(text.Str()); }
void nxOutWarning(const char* text) { WriteLine(stdout, kWarningPrefix, text); }
void nxOutWarning(const nxString& text) { nxOutWarning(text.Str()); }
void nxOutMsg(const char* text) { WriteLine(stdout, "", text); }
void nxOutMsg(const nxString& text) { nxOutMsg(text.Str()); }

void nxError(const char* text) { nxError(text, nullptr); }
void nxError(const char* text, nxErrorWarningData* data) {
  Report(nxOutError, nxCallBackError, text, data);
}
void nxError(const nxString& text) { nxError(text.Str(), nullptr); }
void nxError(const nxString& text, nxErrorWarningData* data) { nxError(text.Str(), data); }

void nxWarning(const char* text) { nxWarning(text, nullptr); }
void nxWarning(const char* text, nxErrorWarningData* data) {
  Report(nxOutWarning, nxCallBackWarning, text, data);
}
void nxWarning(const nxString& text) { nxWarning(text.Str(), nullptr); }
void nxWarning(const nxString& text, nxErrorWarningData* data) { nxWarning(text.Str(), data); }

void nxInfoMsg(const char* text) { nxInfoMsg(text, nullptr); }
void nxInfoMsg(const char* text, nxErrorWarningData* data) {
  Report(nxOutMsg, nxCallBackInfoMsg, text, data);
}
void nxInfoMsg(const nxString& text) { nxInfoMsg(text.Str(), nullptr); }
void nxInfoMsg(const nxString& text, nxErrorWarningData* data) { nxInfoMsg(text.Str(), data); }
