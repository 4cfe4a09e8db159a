// One configured keyboard under the filter.
#include "driver/inputd/KeyboardFilter.h"

#include "driver/inputd/FilterCore.h"
#include "driver/inputd/InputNodes.h"
#include "driver/inputd/KeyUsage.h"

namespace Inputd {
namespace {

constexpr size_t kMaxNameBytes = 79;  // the kernel's device names hold 80 bytes with the end
constexpr const char* kCloneMark = " (pass-through)";

input_event Event(uint16_t type, uint16_t code, int32_t value) {
  input_event e{};
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}

}  // namespace

KeyboardFilter::KeyboardFilter(int device, std::unique_ptr<IKeySource> source, IInputNodes& nodes, FilterCore& core)
    : m_device(device), m_source(std::move(source)), m_nodes(nodes), m_core(core) {}

KeyboardFilter::~KeyboardFilter() = default;

std::string KeyboardFilter::CloneName(const std::string& name) {
  const std::string mark = kCloneMark;
  std::string base = name.substr(0, kMaxNameBytes - mark.size());
  // A cut before a continuation byte drops the whole character it falls into.
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  if (base.size() < name.size() && continuation(name[base.size()])) {
    while (!base.empty() && continuation(base.back())) base.pop_back();
    if (!base.empty()) base.pop_back();  // its lead byte
  }
  return base + mark;
}

bool KeyboardFilter::Start() {
  KeyBits down;
  // A key held now was pressed for the system; grabbing would keep its release from it.
  if (m_source->KeysDown(down) && down.any()) return true;
  return TryGrab();
}

bool KeyboardFilter::TryGrab() {
  m_clone = m_nodes.Clone(*m_source, CloneName(m_source->Name()));
  if (!m_clone || !m_source->Grab()) {
    m_clone.reset();
    return false;
  }
  m_grabbed = true;
  // What was queued before the grab has reached the system already.
  std::vector<input_event> stale;
  m_source->Read(stale);
  m_frame.clear();
  m_dropping = false;
  // A key pressed between the look and the grab goes through the filter now.
  Resync();
  return true;
}

bool KeyboardFilter::OnReadable() {
  m_read.clear();
  if (m_source->Read(m_read) == IKeySource::ReadResult::kGone) return false;
  if (!m_grabbed) {
    // Events of an ungrabbed keyboard belong to the system; wait until its keys are up.
    KeyBits down;
    if (m_source->KeysDown(down) && !down.any()) return TryGrab();
    return true;
  }
  for (const input_event& e : m_read) {
    if (e.type == EV_SYN && e.code == SYN_DROPPED) {
      // The kernel lost events: this frame and the rest up to the next report are void.
      m_frame.clear();
      m_dropping = true;
      continue;
    }
    if (e.type == EV_SYN && e.code == SYN_REPORT) {
      if (m_dropping) {
        m_dropping = false;
        Resync();
      } else {
        HandleFrame();
      }
      continue;
    }
    if (!m_dropping) m_frame.push_back(e);
  }
  return true;
}

void KeyboardFilter::HandleFrame() {
  const input_event* scan = nullptr;
  for (const input_event& e : m_frame) {
    if (e.type == EV_MSC && e.code == MSC_SCAN) {
      scan = &e;
      continue;
    }
    if (e.type == EV_KEY) {
      m_scan = scan;
      const int usage = scan ? UsageFromScan(scan->value) : UsageFromKeyCode(e.code);
      Key(e.code, usage, e.value);
      m_scan = nullptr;
      scan = nullptr;
      continue;
    }
    // The keyboard's LED events echo what the clone asked for; passed back to the clone they
    // would ask again, and two quick changes would bounce between the two without end.
    if (e.type == EV_LED) continue;
    m_out.push_back(e);
  }
  m_frame.clear();
  Flush();
}

void KeyboardFilter::Key(int code, int usage, int value) {
  if (value == 0) m_down.erase(code);
  else if (value == 1) m_down[code] = usage;
  m_core.Key(m_device, code, usage, value);
}

void KeyboardFilter::PassThrough(int code, int value) {
  // The clone has the keyboard's repeat capability, so the input core repeats its held keys
  // itself; passing the keyboard's repeats on as well would double them.
  if (value == 2) return;
  if (m_scan) m_out.push_back(*m_scan);
  m_out.push_back(Event(EV_KEY, static_cast<uint16_t>(code), value));
}

void KeyboardFilter::Resync() {
  KeyBits down;
  if (!m_source->KeysDown(down)) return;
  const std::map<int, int> believed = m_down;
  for (const auto& [code, usage] : believed)
    if (!down.test(static_cast<size_t>(code))) Key(code, usage, 0);
  for (size_t code = 0; code < down.size(); ++code)
    if (down.test(code) && !believed.count(static_cast<int>(code)))
      Key(static_cast<int>(code), UsageFromKeyCode(static_cast<int>(code)), 1);
  Flush();
}

void KeyboardFilter::Flush() {
  if (m_out.empty() || !m_clone) {
    m_out.clear();
    return;
  }
  m_out.push_back(Event(EV_SYN, SYN_REPORT, 0));
  m_clone->Emit(m_out);
  m_out.clear();
}

void KeyboardFilter::OnCloneReadable() {
  if (!m_clone) return;
  uint16_t code;
  int32_t value;
  while (m_clone->ReadLed(code, value)) m_source->SetLed(code, value);
}

}  // namespace Inputd
