// User reports of errors and warnings.
#include "lvlib/mainwindow/report.h"

#include "nxlib/nodes/report.h"

// Message boxes are inert on Linux and never allowed on the command line, so a report is its
// printed line.
void apReportError(const nxString& text) { nxOutError(text); }

void apReportWarning(const nxString& text) { nxOutWarning(text); }
