// User reports of errors and warnings.
#include "lvlib/mainwindow/report.h"

#include "lvlib/mainwindow/dialogs.h"
#include "nxlib/nodes/report.h"

void apReportError(const nxString& text) {
  nxOutError(text);
  apShowReportBox(2, text);
}

void apReportWarning(const nxString& text) {
  nxOutWarning(text);
  apShowReportBox(1, text);
}
