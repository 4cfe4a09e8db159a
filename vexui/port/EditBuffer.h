// EditBuffer: the text model of the platform layer's editor: the text, the selection (an
// anchor and a caret, in characters), the length limit, the modified flag and one level
// of undo. It knows nothing of windows or drawing.
//
// A line break is "\r\n", as the editor's text has it; positions never fall between its
// two characters, and the steps and deletions of one character take the pair as one.
//
// Threads: the editor's window thread only.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

namespace VexUI::Port {

class EditBuffer {
 public:
  // How an edit joins the undo step before it: consecutive typing (or consecutive
  // deleting) at the caret is one step, as a user takes it; anything else is a step of its
  // own.
  enum class Kind { Typing, Deleting, Other };
  // What a replacement did: whether the text changed, and whether the limit cut the text.
  struct Result {
    bool changed = false;
    bool truncated = false;
  };

  static constexpr int kMaxLimit = 0x7FFFFFFE;
  static constexpr int kDefaultLimit = 32767;

  const std::wstring& Text() const { return m_text; }
  int Length() const { return static_cast<int>(m_text.size()); }
  int Anchor() const { return m_anchor; }
  int Caret() const { return m_caret; }
  int SelStart() const { return std::min(m_anchor, m_caret); }
  int SelEnd() const { return std::max(m_anchor, m_caret); }
  bool HasSelection() const { return m_anchor != m_caret; }
  std::wstring SelectedText() const;

  // Replaces the whole text without limit or undo and clears the modified flag; the caret
  // goes to 0.
  void SetText(const std::wstring& text);
  // Clamps both to the text and off the middle of a line break; -1 is the end.
  void SetSel(int anchor, int caret);
  void SelectAll() { SetSel(0, -1); }

  int GetLimit() const { return m_limit; }
  // 0 or less sets the maximum. The text already there is kept, also when longer.
  void SetLimit(int limit) { m_limit = limit > 0 ? limit : kMaxLimit; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // Replaces the selection by as much of `text` as the limit leaves room for and puts the
  // caret after it. Without `undoable` the undo step is emptied instead of recorded.
  Result Replace(const std::wstring& text, Kind kind, bool undoable = true);
  // Backspace and Delete: the selection, else the character before (after) the caret.
  bool DeleteBackward();
  bool DeleteForward();

  bool CanUndo() const { return m_hasUndo; }
  // Swaps the text and selection with the undo step, so a second undo redoes.
  bool Undo();
  void EmptyUndo();

  // Steps over one character (a line break as one), clamped to the text.
  int PrevPos(int pos) const;
  int NextPos(int pos) const;
  // Ctrl+Left and Ctrl+Right: the start of the word before, the start of the next word.
  int WordLeft(int pos) const;
  int WordRight(int pos) const;
  // The run of characters of one kind (word, spaces or punctuation) at `pos`, the one
  // before it at the end of the text.
  std::pair<int, int> WordAt(int pos) const;

 private:
  int Clamp(int pos) const;
  void Snapshot(Kind kind);

  std::wstring m_text;
  int m_anchor = 0;
  int m_caret = 0;
  int m_limit = kDefaultLimit;
  bool m_modified = false;
  // The undo step and the run of edits it started.
  bool m_hasUndo = false;
  std::wstring m_undoText;
  int m_undoAnchor = 0;
  int m_undoCaret = 0;
  bool m_inRun = false;
  Kind m_runKind = Kind::Other;
  int m_runCaret = 0;
};

}  // namespace VexUI::Port
