// The clipboard through the backend, in the layer's wide strings.
#include "vexui/port/Clipboard.h"

#include "vexui/port/Backend.h"
#include "vexui/port/StringConv.h"

namespace VexUI::Port {

bool SetClipboardText(const std::wstring& text) {
  return Backend::Get().SetClipboardText(Utf8FromWide(text));
}

bool GetClipboardText(std::wstring& text) {
  std::string utf8;
  if (!Backend::Get().GetClipboardText(utf8)) return false;
  text = WideFromUtf8(utf8);
  return true;
}

}  // namespace VexUI::Port
