// The slot table of windows and the table of window classes.
#include "vexui/port/WindowRegistry.h"

#include <algorithm>

namespace VexUI::Port {

namespace {
// Packs the generation into the high 32 bits and index + 1 into the low 32 bits, so a low half of
// zero never names a slot; for example, index 0 with generation 1 gives 0x100000001.
HWND MakeHandle(uint32_t index, uint32_t generation) {
  return reinterpret_cast<HWND>((static_cast<uintptr_t>(generation) << 32) | (index + 1));
}
}  // namespace

WindowRegistry& WindowRegistry::Get() {
  static WindowRegistry* registry = new WindowRegistry;  // lives until the process ends
  return *registry;
}

// Returns null for a low half of zero, an index past the table, an empty slot, or a generation
// that no longer matches, which is how stale handles are caught.
WindowData* WindowRegistry::Find(HWND hwnd) {
  auto v = reinterpret_cast<uintptr_t>(hwnd);
  uint32_t index = static_cast<uint32_t>(v & 0xFFFFFFFF);
  if (index == 0 || index > m_slots.size()) return nullptr;
  Slot& s = m_slots[index - 1];
  if (!s.data || s.generation != static_cast<uint32_t>(v >> 32)) return nullptr;
  return s.data.get();
}

// Reuses the most recently freed slot first; Remove bumped its generation, so the new handle
// differs from every handle the slot gave out before.
HWND WindowRegistry::Add(std::unique_ptr<WindowData> data) {
  uint32_t index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    index = static_cast<uint32_t>(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& s = m_slots[index];
  HWND h = MakeHandle(index, s.generation);
  data->hwnd = h;
  s.data = std::move(data);
  return h;
}

void WindowRegistry::Remove(HWND hwnd) {
  // Validating through Find first makes unknown or stale handles a no-op; only then is the index
  // recomputed from the low half.
  if (!Find(hwnd)) return;
  uint32_t index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) & 0xFFFFFFFF) - 1;
  Slot& s = m_slots[index];
  s.data.reset();
  ++s.generation;  // every handle to the old window is now stale
  m_free.push_back(index);
  RemoveTopLevel(hwnd);
}

void WindowRegistry::RaiseTopLevel(HWND hwnd) {
  // Erasing first keeps each handle at most once in the z-order before it goes to the top.
  RemoveTopLevel(hwnd);
  m_zOrder.push_back(hwnd);
}

void WindowRegistry::RemoveTopLevel(HWND hwnd) { std::erase(m_zOrder, hwnd); }

// Results come in slot order, not z-order, and skip windows already marked as destroying.
std::vector<HWND> WindowRegistry::OwnedBy(HWND owner) {
  std::vector<HWND> out;
  for (auto& s : m_slots)
    if (s.data && s.data->owner == owner && !s.data->destroying) out.push_back(s.data->hwnd);
  return out;
}

// Climbs parent links and stops at a parent that is no longer registered, returning the last
// window found; returns null only when hwnd itself is unknown.
HWND WindowRegistry::Root(HWND hwnd) {
  WindowData* w = Find(hwnd);
  while (w && w->parent) {
    WindowData* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

POINT WindowRegistry::ClientOrigin(HWND hwnd) {
  POINT p;
  // Adds each window's rect offset while walking up, ending at the first window without a parent,
  // whose rect is in screen coordinates.
  for (WindowData* w = Find(hwnd); w; w = w->parent ? Find(w->parent) : nullptr) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    if (!w->parent) break;
  }
  return p;
}

std::vector<HWND> WindowRegistry::WindowsOfThread(std::thread::id thread) {
  std::vector<HWND> out;
  for (auto& s : m_slots)
    if (s.data && s.data->thread == thread) out.push_back(s.data->hwnd);
  return out;
}

std::shared_ptr<ClassData> WindowRegistry::FindClass(const std::wstring& name,
                                                     bool systemOnly) {
  // A system class hides an application class of the same name, even when systemOnly is false.
  if (auto it = m_systemClasses.find(name); it != m_systemClasses.end()) return it->second;
  if (systemOnly) return nullptr;
  if (auto it = m_classes.find(name); it != m_classes.end()) return it->second;
  return nullptr;
}

ATOM WindowRegistry::AddClass(const ClassData& cls, bool system) {
  auto& table = system ? m_systemClasses : m_classes;
  // A duplicate name in the same table yields 0; the other table may still hold that name, and
  // atoms are never reused.
  if (table.count(cls.name)) return 0;
  table[cls.name] = std::make_shared<ClassData>(cls);
  return m_nextAtom++;
}

// Only application classes can be removed; windows sharing the ClassData keep it alive.
bool WindowRegistry::RemoveClass(const std::wstring& name) { return m_classes.erase(name) > 0; }

WindowData* WindowRegistry::DeepestVisibleChild(WindowData* w, POINT& p) {
  // Children later in the list are above the earlier ones.
  for (bool descended = true; descended;) {
    descended = false;
    // Scans children from top to bottom, skipping stale handles and hidden children along with
    // their descendants. A hit moves p into that child's coordinates, so (30,40) over a child at
    // (10,20) becomes (20,20), and the search repeats one level down.
    for (auto c = w->children.rbegin(); c != w->children.rend(); ++c) {
      WindowData* child = Find(*c);
      if (child && (child->style & WS_VISIBLE) && PtInRect(child->rect, p)) {
        p.x -= child->rect.left;
        p.y -= child->rect.top;
        w = child;
        descended = true;
        break;
      }
    }
  }
  return w;
}

}  // namespace VexUI::Port
