// Posting, sending, retrieving, translating and dispatching messages, and the default
// window procedure.
#include <algorithm>
#include <cstring>

#include "vexui/port/Clock.h"
#include "vexui/port/InputInternal.h"
#include "vexui/port/MessageQueue.h"
#include "vexui/port/Surface.h"
#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"
#include "vexui/port/WindowRegistry.h"

namespace VexUI::Port {

namespace {

WindowRegistry& Reg() { return WindowRegistry::Get(); }

// Copies the procedure out under the registry lock and calls it only after the lock is released,
// so the procedure runs without the registry lock held and may itself send, create or destroy
// windows; a handle that is not found, or a window with no procedure, gives 0.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Runs every message other threads sent to this thread, oldest first, including any that arrive
// while a procedure runs, and hands each result to the waiting sender's queue; a notification has
// no sender and its result is dropped.
void DispatchSentMessages(MessageQueue& queue) {
  while (auto sent = queue.TakeSent()) {
    LRESULT r = CallProc(sent->hwnd, sent->message, sent->wParam, sent->lParam);
    if (sent->sender) sent->sender->CompleteSend(sent, r);
  }
}

// Walks from `hwnd` up its parent chain; true when `filter` is `hwnd` itself or one of its
// ancestors, false for a handle not found.
bool IsSelfOrChild(HWND filter, HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  for (WindowData* w = Reg().Find(hwnd); w; w = w->parent ? Reg().Find(w->parent) : nullptr) {
    if (w->hwnd == filter) return true;
    if (!w->parent) break;
  }
  return false;
}

// Queues a send for another thread's window; null when the window is gone or belongs to
// the calling thread (`sameThread` tells which).
std::shared_ptr<SentMessage> QueueSend(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       bool wait, bool& sameThread) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  // An unknown window leaves `sameThread` false, so a null return with `sameThread` false means
  // the window is gone.
  sameThread = w && w->thread == std::this_thread::get_id();
  if (!w || sameThread) return nullptr;
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = msg;
  sent->wParam = wParam;
  sent->lParam = lParam;
  // Only a waiting send names its sender, so the target thread completes it through CompleteSend;
  // a notification's sender stays null.
  if (wait) sent->sender = MessageQueue::ForThisThread();
  // Queued under the registry lock, so a concurrent DestroyWindow either ran before (the
  // window is not found) or will complete this send with 0.
  w->queue->QueueSent(sent);
  return sent;
}

// Only Backspace, Tab, Enter, Escape and Ctrl+letter give a character here, the others 0. A
// negative GetKeyState is taken as held down, so Ctrl+C gives 'C' - 'A' + 1 = 3, while Ctrl+Alt+C
// gives nothing.
char32_t CharForKey(UINT vk) {
  switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0)
    return vk - 'A' + 1;  // Ctrl+letter gives the control character
  return 0;
}

}  // namespace

// A null window posts a thread message to the calling thread's queue and always succeeds;
// otherwise the message goes to the queue of the window's thread, and a dead handle gives false.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(Clock::NowMs());
  if (!hwnd) {
    MessageQueue::ForThisThread()->Post(m);
    return true;
  }
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return false;
  w->queue->Post(m);
  return true;
}

// On the window's own thread the procedure is called directly; otherwise the send is queued to the
// target thread and this thread blocks until it completes, giving 0 for a window that is gone.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool sameThread;
  auto sent = QueueSend(hwnd, msg, wParam, lParam, true, sameThread);
  if (sameThread) return CallProc(hwnd, msg, wParam, lParam);
  if (!sent) return 0;
  // Set by QueueSend because `wait` is true: the calling thread's queue, on which the result
  // arrives.
  MessageQueue& me = *sent->sender;
  LRESULT result = 0;
  // A thread blocked here still answers messages other threads send to it, so two
  // threads sending to each other do not deadlock.
  while (!me.IsDone(sent, result)) {
    DispatchSentMessages(me);
    // Checked again so the loop ends as soon as the send completed while other threads' sends were
    // being handled.
    if (me.IsDone(sent, result)) break;
    me.WaitForSendOrSent(sent);
  }
  return result;
}

// Does not wait for the result. It is true when the procedure ran on this thread or the message
// was queued, and false for a window that is gone.
bool SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool sameThread;
  auto sent = QueueSend(hwnd, msg, wParam, lParam, false, sameThread);
  if (sameThread) {
    CallProc(hwnd, msg, wParam, lParam);
    return true;
  }
  return sent != nullptr;
}

// Sets a flag rather than queueing, so repeated calls give a single WM_QUIT carrying the last
// code.
void PostQuitMessage(int exitCode) { MessageQueue::ForThisThread()->PostQuit(exitCode); }

// Events are pumped into the queues first and sent messages run before anything is taken, so a
// sent message is never returned here. Candidates that went stale are then skipped until one is
// left.
bool PeekMessage(MSG& msg, HWND filter, UINT first, UINT last, UINT flags) {
  auto queue = MessageQueue::ForThisThread();
  Backend::Get().PumpEvents();
  DispatchSentMessages(*queue);
  bool remove = (flags & PM_REMOVE) != 0;
  // With a filter window, messages of its descendants match too.
  auto matches = [filter](HWND h) { return IsSelfOrChild(filter, h); };
  for (;;) {
    if (!queue->Take(msg, filter, first, last, remove, matches)) return false;
    if (msg.message == WM_QUIT) return true;
    if (msg.message == WM_PAINT) {
      RECT r;
      // A paint whose window has no update region left is dropped from the paint list, since Take
      // keeps returning it otherwise.
      if (!GetUpdateRect(msg.hwnd, r)) {
        queue->RemovePaint(msg.hwnd);
        continue;
      }
    } else if (msg.message == WM_TIMER && msg.hwnd) {
      if (msg.wParam == kHoverTimerId) {
        if (!InputInternal::MakeHoverMessage(msg)) continue;
      } else {
        // The timer's callback is put in lParam for DispatchMessage; a timer killed after it fell
        // due is skipped.
        std::lock_guard lock(Reg().Lock());
        WindowData* w = Reg().Find(msg.hwnd);
        auto it = w ? w->timers.find(msg.wParam) : decltype(w->timers)::iterator{};
        if (!w || it == w->timers.end()) continue;  // killed after it fired
        msg.lParam = reinterpret_cast<LPARAM>(it->second.callback);
      }
      // Timer messages carry the time they are retrieved, not the time they fell due.
      msg.time = static_cast<DWORD>(Clock::NowMs());
    } else if (msg.hwnd && !IsWindow(msg.hwnd)) {
      continue;  // a message for a window that died meanwhile is dropped
    }
    // Input bookkeeping such as the key state advances only when a message is removed, so a
    // PM_NOREMOVE peek leaves it as it was.
    if (remove) InputInternal::OnMessageRetrieved(*queue, msg);
    return true;
  }
}

// Blocks until a message arrives; 0 for WM_QUIT and 1 for anything else.
int GetMessage(MSG& msg, HWND filter, UINT first, UINT last) {
  while (!PeekMessage(msg, filter, first, last, PM_REMOVE)) WaitMessage();
  return msg.message == WM_QUIT ? 0 : 1;
}

void WaitMessage() { MessageQueue::ForThisThread()->Wait(); }

bool TranslateMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  char32_t ch = CharForKey(static_cast<UINT>(msg.wParam));
  if (!ch) return false;
  MSG c = msg;
  c.message = WM_CHAR;
  c.wParam = ch;
  // Put in front of every posted message, so the character is the next message retrieved after the
  // key press. A WM_SYSKEYDOWN yields WM_CHAR too.
  MessageQueue::ForThisThread()->PostFront(c);
  return true;
}

LRESULT DispatchMessage(const MSG& msg) {
  // A timer whose callback PeekMessage placed in lParam calls that callback instead of the window
  // procedure, passing the message time as its last argument.
  if (msg.message == WM_TIMER && msg.lParam) {
    reinterpret_cast<TIMERPROC>(msg.lParam)(msg.hwnd, WM_TIMER, msg.wParam, msg.time);
    return 0;
  }
  // Thread messages have no procedure to go to and give 0.
  if (!msg.hwnd) return 0;
  return CallProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// Handles what is available now without waiting and returns the number dispatched. WM_QUIT ends
// the run and is not counted.
int PumpPending() {
  MSG msg;
  int count = 0;
  while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the loop that owns it
      break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    ++count;
  }
  return count;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Stores the creation name as the window text; 1 is returned whether or not a name was given.
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) {
        std::lock_guard lock(Reg().Lock());
        if (WindowData* w = Reg().Find(hwnd)) w->text = cs->lpszName;
      }
      return 1;
    }
    case WM_SETTEXT: {
      std::lock_guard lock(Reg().Lock());
      WindowData* w = Reg().Find(hwnd);
      if (!w) return 0;
      // A null lParam clears the text.
      w->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      return 1;
    }
    case WM_GETTEXT: {
      std::wstring text = GetWindowText(hwnd);
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      // wParam is the buffer size in characters, terminator included. For text "Hello" and wParam
      // 4, n = min(5, 3) = 3, so "Hel" is copied and 3 returned.
      if (!buffer || wParam == 0) return 0;
      size_t n = std::min<size_t>(text.size(), wParam - 1);
      std::wmemcpy(buffer, text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return std::max(GetWindowTextLength(hwnd), 0);
    case WM_SETICON:
      // lParam: the picture (a Surface); the native window shows the large icon (wParam 1).
      if (wParam == 1 && lParam) SetWindowIcon(hwnd, *reinterpret_cast<const Surface*>(lParam));
      return 0;
    case WM_PAINT:
      // Validating the whole window empties its update region, so PeekMessage then drops the
      // pending paint.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_CLOSE:
      // A procedure that handles WM_CLOSE itself keeps the window alive.
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off, so 0xF063 counts as SC_CLOSE. SC_CLOSE goes through
      // WM_CLOSE, so the window's procedure can still refuse.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is the context code (Alt held): Alt+F4 in any window closes its root
      // window.
      if (wParam == VK_F4 && (lParam & (1 << 29)))
        SendMessage(GetRootWindow(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_NCLBUTTONDOWN:
      // A press on the caption starts move tracking from the pressed point.
      if (wParam == HTCAPTION)
        InputInternal::BeginMoveTracking(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_ACTIVATE:
      // Activation gives the window the focus unless it is minimized.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_MOUSEACTIVATE:
      return 1;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!pos) return 0;
      // MAKELPARAM keeps 16 bits of each coordinate: x = -10 travels as 0xFFF6, and GET_X_LPARAM
      // reads it back as -10.
      if (!(pos->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
      if (!(pos->flags & SWP_NOSIZE))
        SendMessage(hwnd, WM_SIZE, IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(pos->cx, pos->cy));
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace VexUI::Port
