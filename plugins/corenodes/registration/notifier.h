// The notifier: a pass-through debugging node that beeps, warns, prints or appends a log line
// whenever its trigger is non-zero, with value tokens in its message templates.
#pragma once

#include "nxlib/nodes/file.h"
#include "plugins/corenodes/registration/debug_value_node.h"

class Notifier : public DebugValueNode {
 public:
  Notifier();

  void DoNotify(nxShadingInterface& si);
  // Replaces the tokens of the template in result by the node's name and the values given.
  void FormatMessage(nxString& result, bool hasColour, nxFCol colour, bool hasScalar, float scalar,
                     bool hasVector, nxVector vector) const;

  // Every occurrence of token, scanning on after each replacement so that a replacement holding
  // its own token is not expanded again; an empty text or token changes nothing.
  static void ReplaceToken(nxString& text, const nxString& token, const nxString& replacement);
  static void ReplaceToken(nxString& text, const nxString& token, const nxString& prefix,
                           double number);
  // "rgb= " and the components, separated by ", ".
  static void ReplaceToken(nxString& text, const nxString& token, const nxFCol& colour);
  // "xyz= " and the components, separated by ", ".
  static void ReplaceToken(nxString& text, const nxString& token, const nxVector& vector);

  // --- Parameters after the shared ones
  unsigned char showWarningMessage = 0;
  nxString warningMessage;
  unsigned char writeMessageToConsole = 0;
  nxString consoleMessage;
  unsigned char writeMessageToFile = 0;
  nxFileForWrite file;
  nxString messageToWrite;

 protected:
  void Act(nxShadingInterface& si) override { DoNotify(si); }
};

nxBase* Notifier_Create();
void Notifier_Destroy(nxBase* node);
