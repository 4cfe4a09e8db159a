// The editor's text model.
#include "vexui/port/EditBuffer.h"

namespace VexUI::Port {

namespace {

enum class CharClass { Space, Word, Punctuation };

// Letters and digits of any script, and every character outside ASCII (Chinese text has no
// spaces, so a run of it is one word, as a double click expects).
CharClass ClassOf(wchar_t c) {
  // Line-break characters count as spaces, so word jumps and double clicks pass over line ends
  // like blanks, and the ideographic and no-break spaces do too.
  if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x3000 || c == 0xA0)
    return CharClass::Space;
  // Every code unit from 0x80 up counts as a word character, including punctuation outside ASCII,
  // so "über" and a run of Chinese are each one word.
  if ((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
      c == L'_' || c >= 0x80)
    return CharClass::Word;
  // The remaining ASCII characters (".", "-", "(" …) form runs of their own, so "a.b" is three
  // runs: word, punctuation, word.
  return CharClass::Punctuation;
}

}  // namespace

std::wstring EditBuffer::SelectedText() const {
  return m_text.substr(SelStart(), SelEnd() - SelStart());
}

void EditBuffer::SetText(const std::wstring& text) {
  m_text = text;
  m_anchor = m_caret = 0;
  m_modified = false;
  EmptyUndo();
}

// Negative or too large positions become the end, which is how -1 means the end. In "a\r\nb",
// position 2 lies between "\r" and "\n" and becomes 1.
int EditBuffer::Clamp(int pos) const {
  if (pos < 0 || pos > Length()) pos = Length();
  // Never between the two characters of a line break.
  if (pos > 0 && pos < Length() && m_text[pos - 1] == L'\r' && m_text[pos] == L'\n') --pos;
  return pos;
}

void EditBuffer::SetSel(int anchor, int caret) {
  anchor = Clamp(anchor);
  caret = Clamp(caret);
  // An unchanged selection keeps the undo run going, so re-selecting the same spot does not split
  // a run of typing.
  if (anchor == m_anchor && caret == m_caret) return;
  m_anchor = anchor;
  m_caret = caret;
  m_inRun = false;  // typing after a move starts a new undo step
}

// The undo step is taken only at the start of a run. Typing "a" then "b" at the caret saves the
// text before "a" once, the second Snapshot joins, and Undo removes "ab". A move, a selection,
// Kind::Other or a change of kind starts a new step.
void EditBuffer::Snapshot(Kind kind) {
  bool joins = m_inRun && kind != Kind::Other && m_runKind == kind && !HasSelection() &&
               m_caret == m_runCaret;
  if (!joins) {
    m_undoText = m_text;
    m_undoAnchor = m_anchor;
    m_undoCaret = m_caret;
    m_hasUndo = true;
  }
  m_inRun = true;
  m_runKind = kind;
}

EditBuffer::Result EditBuffer::Replace(const std::wstring& text, Kind kind, bool undoable) {
  Result result;
  int start = SelStart(), end = SelEnd();
  // Room is the limit minus the text that stays after the selection goes, and never below 0. For
  // limit 10, length 8 and a 2-character selection, the room is 4.
  int room = std::max(m_limit - (Length() - (end - start)), 0);
  std::wstring insert = text;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(room);
    // A cut line break would leave a lone "\r".
    if (!insert.empty() && insert.back() == L'\r') insert.pop_back();
    result.truncated = true;
  }
  // At the limit with nothing selected, typing changes nothing and takes no snapshot, but
  // `truncated` is still reported so the caller can send EN_MAXTEXT.
  if (insert.empty() && start == end) return result;
  if (undoable)
    Snapshot(kind);
  else
    EmptyUndo();
  m_text.replace(start, end - start, insert);
  // m_runCaret records where this edit left the caret. The next Snapshot joins the run only if the
  // caret is still there.
  m_anchor = m_caret = m_runCaret = start + static_cast<int>(insert.size());
  m_modified = true;
  result.changed = true;
  return result;
}

bool EditBuffer::DeleteBackward() {
  // Deleting a selection is Kind::Other, an undo step of its own.
  if (HasSelection()) return Replace(L"", Kind::Other).changed;
  int from = PrevPos(m_caret);
  if (from == m_caret) return false;
  Snapshot(Kind::Deleting);
  m_text.erase(from, m_caret - from);
  // Backspace over "\r\n" removes both characters because PrevPos steps over the pair.
  m_anchor = m_caret = m_runCaret = from;
  m_modified = true;
  return true;
}

bool EditBuffer::DeleteForward() {
  if (HasSelection()) return Replace(L"", Kind::Other).changed;
  int to = NextPos(m_caret);
  if (to == m_caret) return false;
  Snapshot(Kind::Deleting);
  m_text.erase(m_caret, to - m_caret);
  // The caret stays in place on a forward delete, so repeated Deletes, or Deletes then Backspaces
  // at the same spot, form one undo step.
  m_runCaret = m_caret;
  m_modified = true;
  return true;
}

// After the swap, the undo slot holds the state before the undo, so a second Undo redoes. Clearing
// m_inRun makes the next edit take a fresh snapshot, which replaces that redo. The text is marked
// modified even when it returns to the saved text.
bool EditBuffer::Undo() {
  if (!m_hasUndo) return false;
  std::swap(m_text, m_undoText);
  std::swap(m_anchor, m_undoAnchor);
  std::swap(m_caret, m_undoCaret);
  m_inRun = false;
  m_modified = true;
  return true;
}

void EditBuffer::EmptyUndo() {
  m_hasUndo = false;
  m_undoText.clear();
  m_undoAnchor = m_undoCaret = 0;
  m_inRun = false;
}

int EditBuffer::PrevPos(int pos) const {
  pos = Clamp(pos);
  // A "\r\n" before the position is stepped over as one character: in "a\r\nb" the step back from
  // 3 goes to 1.
  if (pos >= 2 && m_text[pos - 2] == L'\r' && m_text[pos - 1] == L'\n') return pos - 2;
  return pos > 0 ? pos - 1 : 0;
}

int EditBuffer::NextPos(int pos) const {
  pos = Clamp(pos);
  // Mirrors PrevPos: in "a\r\nb" the step forward from 1 goes to 3. At the end the position stays.
  if (pos + 1 < Length() && m_text[pos] == L'\r' && m_text[pos + 1] == L'\n') return pos + 2;
  return pos < Length() ? pos + 1 : pos;
}

// Skips blanks backwards, then the whole run of one class before them. In "foo  bar", the steps
// back from 8 go to 5, then 0; a run of punctuation counts as a word.
int EditBuffer::WordLeft(int pos) const {
  int p = Clamp(pos);
  while (p > 0 && ClassOf(m_text[p - 1]) == CharClass::Space) --p;
  if (p > 0) {
    CharClass c = ClassOf(m_text[p - 1]);
    while (p > 0 && ClassOf(m_text[p - 1]) == c) --p;
  }
  return p;
}

// Skips the rest of the run at the position, then the blanks after it, landing on the next run. In
// "foo bar" from 0 it gives 4; from inside the blanks it gives 4 as well.
int EditBuffer::WordRight(int pos) const {
  int p = Clamp(pos), n = Length();
  if (p < n && ClassOf(m_text[p]) != CharClass::Space) {
    CharClass c = ClassOf(m_text[p]);
    while (p < n && ClassOf(m_text[p]) == c) ++p;
  }
  while (p < n && ClassOf(m_text[p]) == CharClass::Space) ++p;
  return p;
}

// Empty text gives {0, 0}. Otherwise it takes the class of the character at the position, or of
// the last character at the end, and extends both ways. In "ab  cd", position 1 gives {0, 2} and
// position 2 gives the blanks {2, 4}.
std::pair<int, int> EditBuffer::WordAt(int pos) const {
  int n = Length();
  if (n == 0) return {0, 0};
  int i = Clamp(pos);
  if (i == n) --i;
  CharClass c = ClassOf(m_text[i]);
  int start = i, end = i + 1;
  while (start > 0 && ClassOf(m_text[start - 1]) == c) --start;
  while (end < n && ClassOf(m_text[end]) == c) ++end;
  return {start, end};
}

}  // namespace VexUI::Port
