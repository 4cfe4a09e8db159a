// The blocked-words list: six Latin words and nine Chinese strings of one or two
// characters. The Chinese entries avoid single characters that also occur in harmless
// words.
#include "app/shell/BlockedWords.h"

namespace {

constexpr const wchar_t* kBlockedWords[] = {
    L"fuck", L"shit", L"bitch", L"asshole", L"bastard", L"cunt",
    L"傻逼", L"妈的", L"他妈", L"贱人", L"混蛋", L"婊子", L"狗屎", L"去死", L"屌",
};
static_assert(sizeof kBlockedWords / sizeof kBlockedWords[0] == 15);

}  // namespace

bool ContainsBlockedWord(const std::wstring& text) {
  std::wstring lower = text;
  for (wchar_t& c : lower)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  for (const wchar_t* word : kBlockedWords)
    if (lower.find(word) != std::wstring::npos) return true;
  return false;
}
