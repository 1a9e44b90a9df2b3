// The notifier's parameters, notification steps, message tokens and the shared log lock.
#include "plugins/corenodes/registration/notifier.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Serialises every notifier's log lines, so that lines of many threads never interleave.
std::mutex& LogMutex() {
  // Built on first use, which the language makes safe even when several threads arrive together.
  // There is one lock for all log files, so notifiers with different files also wait for each
  // other.
  static std::mutex mutex;
  return mutex;
}

// The default output of a formatted stream: six significant digits, the shorter notation.
std::string Number(double value) {
  // With six significant digits the longest results, such as -1.23457e+308, take far less than the
  // buffer. 1234567 becomes 1.23457e+06 and 0.25 stays 0.25.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

// The base gets the names of its two switches and declares the shared parameters first, so the
// ones below follow them in the list.
Notifier::Notifier() : DebugValueNode("only_notify_during_full_renders", "only_notify_once") {
  Param(showWarningMessage, "show_warning_message", 0);
  Gui(kNxGuiIndent);
  Param(warningMessage, "warning_message", "Your message here");
  Gui(kNxGuiUnindent);
  Param(writeMessageToConsole, "write_message_to_console", 0);
  Gui(kNxGuiIndent);
  Param(consoleMessage, "console_message", "Your message here");
  Gui(kNxGuiUnindent);
  Param(writeMessageToFile, "write_message_to_file", 0);
  Gui(kNxGuiIndent);
  Param(file, "file", "Notifier Log.txt");
  file.SetIsHidden();
  Param(messageToWrite, "message_to_write", "Your message here");
  Gui(kNxGuiUnindent);
  // Closes the label group that the base class opened ahead of its own output parameters; there is
  // no matching begin in this constructor.
  Gui(kNxGuiEndLabelGroup);
}

void Notifier::ReplaceToken(nxString& text, const nxString& token, const nxString& replacement) {
  // An empty token has to be turned away here: it would be found at every position and the loop
  // below would never end.
  if (text.Length() == 0 || token.Length() == 0) return;
  std::string s(text.Str(), text.Length());
  const std::string t(token.Str(), token.Length());
  const std::string r(replacement.Str(), replacement.Length());
  // The search goes on behind the inserted text. With the token $NAME and the replacement x$NAMEy,
  // "[$NAME]" becomes "[x$NAMEy]" and the scan resumes at the "]"; resuming at the insertion would
  // find the token again without end.
  for (size_t at = s.find(t); at != std::string::npos; at = s.find(t, at + r.size()))
    s.replace(at, t.size(), r);
  text = nxString(s);
}

void Notifier::ReplaceToken(nxString& text, const nxString& token, const nxString& prefix,
                            double number) {
  ReplaceToken(text, token, nxString(std::string(prefix.Str(), prefix.Length()) + Number(number)));
}

void Notifier::ReplaceToken(nxString& text, const nxString& token, const nxFCol& colour) {
  ReplaceToken(
      text, token,
      nxString("rgb= " + Number(colour.r) + ", " + Number(colour.g) + ", " + Number(colour.b)));
}

void Notifier::ReplaceToken(nxString& text, const nxString& token, const nxVector& vector) {
  ReplaceToken(
      text, token,
      nxString("xyz= " + Number(vector.x) + ", " + Number(vector.y) + ", " + Number(vector.z)));
}

void Notifier::FormatMessage(nxString& result, bool hasColour, nxFCol colour, bool hasScalar,
                             float scalar, bool hasVector, nxVector vector) const {
  // The order of the replacements is part of the result: the name goes in first, so a token inside
  // it is expanded by the later steps. A node named s$SCAL with the scalar 0.5 gives "s0.5".
  ReplaceToken(result, "$NAME", Name());
  if (hasColour) {
    // The "#" marks the whole value and keeps this token from being the beginning of $COLR, $COLG
    // or $COLB, so the four can be replaced in sequence.
    ReplaceToken(result, "$COL#", colour);
    ReplaceToken(result, "$COLR", "r=", colour.r);
    ReplaceToken(result, "$COLG", "g=", colour.g);
    ReplaceToken(result, "$COLB", "b=", colour.b);
  } else {
    ReplaceToken(result, "$COL#", "rgb = ???");
    ReplaceToken(result, "$COLR", "r=???");
    ReplaceToken(result, "$COLG", "g=???");
    ReplaceToken(result, "$COLB", "b=???");
  }
  if (hasScalar) {
    ReplaceToken(result, "$SCAL", "", scalar);
  } else {
    ReplaceToken(result, "$SCAL", "???");
  }
  if (hasVector) {
    ReplaceToken(result, "$VEC#", vector);
    // Narrowed to float before formatting, unlike the whole vector above, so the last digit can
    // differ: 0.1234565 gives 0.123457 here and 0.123456 there.
    ReplaceToken(result, "$VECX", "x=", static_cast<float>(vector.x));
    ReplaceToken(result, "$VECY", "y=", static_cast<float>(vector.y));
    ReplaceToken(result, "$VECZ", "z=", static_cast<float>(vector.z));
  } else {
    ReplaceToken(result, "$VEC#", "xyz= ???");
    ReplaceToken(result, "$VECX", "x=???");
    ReplaceToken(result, "$VECY", "y=???");
    ReplaceToken(result, "$VECZ", "z=???");
  }
  // Comes last, so a $NEWL that arrived with the node's name also becomes a line break.
  ReplaceToken(result, "$NEWL", "\n");
}

void Notifier::DoNotify(nxShadingInterface& si) {
  const Inputs in = ResolveInputs();
  // Leaves before any message input is evaluated, so an untriggered call costs only the trigger
  // check and does not mark the node as having acted.
  if (!Triggered(si, in.trigger)) return;
  nxFCol colour;
  float scalar = 0.0f;
  nxVector vector;
  // Each linked input is evaluated once and its value serves all the messages; an input without a
  // link is passed on as missing and shows as question marks.
  if (in.colour) colour = in.colour->FColValue(si);
  if (in.scalar) scalar = in.scalar->FloatValue(si);
  if (in.vector) vector = in.vector->VectorValue(si);
  const auto format = [&](const nxString& templ) {
    // Works on a copy, so the parameter keeps its tokens for the next notification.
    nxString text = templ;
    FormatMessage(text, in.colour != nullptr, colour, in.scalar != nullptr, scalar,
                  in.vector != nullptr, vector);
    return text;
  };
  if (beep) nxBeep();
  // Project texts are passed as texts, never as formats.
  if (showWarningMessage) nxWarning(format(warningMessage));
  if (writeMessageToConsole) nxOutMsg(format(consoleMessage));
  if (writeMessageToFile) {
    // Held until the file is closed again, so text and newline reach the file as one piece. The
    // console and the warning are not under this lock.
    std::lock_guard<std::mutex> lock(LogMutex());
    const nxString path = file.FullPath();
    if (path.Length() > 0) {
      // Appending where the project says is this node's job; one whole line per open.
      if (std::FILE* out = std::fopen(path.Str(), "ab")) {
        const nxString line = format(messageToWrite);
        // Written by length, not as a format, so percent signs in the message stay as they are.
        std::fwrite(line.Str(), 1, line.Length(), out);
        std::fputc('\n', out);
        std::fflush(out);
        std::fclose(out);
      }
    }
  }
  // Reached whether or not a message was switched on or the log could be opened.
  SetActed();
}

nxBase* Notifier_Create() { return CreateNode<Notifier>(); }
void Notifier_Destroy(nxBase* node) { DestroyNode(node); }
