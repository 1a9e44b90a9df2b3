// Lines and words of note texts.
#include "lvlib/networkview/ng_text_layout.h"

void ngTextLine::AddWord(const ngTextWord& word) {
  words.push_back(word);
  width += word.width;
}

void ngTextLine::Clear() {
  width = 0.0f;
  words.clear();
}

void ngTextLayout::SetText(const nxString& value) {
  const nxString expanded = nxStringReplace(value, nxString("\t"), nxString("    "));
  if (expanded == text) return;
  text = expanded;
  Rebuild();
  measured = false;
}

void ngTextLayout::Rebuild() {
  lines.clear();
  const char* chars = text.Str();
  const int n = static_cast<int>(text.Length());
  ngTextLine line;
  line.lineHeight = lineHeight;
  bool inWord = false;
  int start = 0;
  auto endWord = [&](int end) {
    if (inWord && end >= 0) line.AddWord(ngTextWord{0.0f, start, end});
    inWord = false;
  };
  for (int i = 0; i < n; ++i) {
    const char c = chars[i];
    if (c == ' ') {
      endWord(i - 1);
      line.AddWord(ngTextWord{0.0f, i, i});
    } else if (c == '\n' || c == '\r') {
      // A carriage return ending the text ends neither the line nor a word.
      if (c == '\r' && i == n - 1) continue;
      endWord(i - 1);
      if (c == '\r' && chars[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.Clear();
    } else if (!inWord) {
      start = i;
      inWord = true;
    }
  }
  endWord(n - 1);
  lines.push_back(line);
}
