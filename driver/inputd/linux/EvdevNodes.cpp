// The machine's input nodes.
#include "driver/inputd/linux/EvdevNodes.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

#include "driver/inputd/linux/EvdevKeySource.h"
#include "driver/inputd/linux/UinputClone.h"

namespace Inputd {
namespace {

// Matches names that start with "event": "event3" passes, "mouse0" and "js0" do not.
bool IsEventNode(const char* name) { return std::string(name).rfind("event", 0) == 0; }

}  // namespace

EvdevNodes::EvdevNodes(std::string inputDir, std::string uinputPath)
    : m_dir(std::move(inputDir)), m_uinput(std::move(uinputPath)) {
  // Without inotify, m_inotify stays -1. WatchFd then reports -1, and nodes are only found through
  // the directory listing.
  m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // IN_ATTRIB: udev may give a node its permissions after it appeared; a node that could not
  // be opened at first is tried again then.
  if (m_inotify >= 0 && inotify_add_watch(m_inotify, m_dir.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0) {
    // A directory that cannot be watched makes the inotify descriptor useless, so it is closed and
    // marked absent.
    close(m_inotify);
    m_inotify = -1;
  }
}

EvdevNodes::~EvdevNodes() {
  if (m_inotify >= 0) close(m_inotify);
}

std::vector<std::string> EvdevNodes::TakeNewNodes(bool everyNode) {
  std::vector<std::string> nodes;
  if (m_inotify >= 0) {
    // The buffer is aligned for inotify_event so the records can be read in place; the loop ends
    // when the non-blocking read has nothing left.
    alignas(inotify_event) char buf[4096];
    for (;;) {
      const ssize_t n = read(m_inotify, buf, sizeof buf);
      if (n <= 0) break;
      // Each record is its header plus `len` name bytes. Records without a name are skipped
      // because they concern the watched directory itself.
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        if (ev->len && IsEventNode(ev->name)) nodes.push_back(m_dir + "/" + ev->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
  }
  // The directory listing replaces what inotify gave, because it already holds every current node.
  // The inotify queue was still drained above, so those events do not come back on the next call.
  if (everyNode || !m_listed) {
    m_listed = true;
    nodes.clear();
    if (DIR* dir = opendir(m_dir.c_str())) {
      while (const dirent* entry = readdir(dir))
        if (IsEventNode(entry->d_name)) nodes.push_back(m_dir + "/" + entry->d_name);
      closedir(dir);
    }
  }
  // A node reported by both IN_CREATE and a later IN_ATTRIB is returned once.
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  return nodes;
}

std::unique_ptr<IKeySource> EvdevNodes::Open(const std::string& path) { return EvdevKeySource::Open(path); }

std::unique_ptr<IPassThroughSink> EvdevNodes::Clone(IKeySource& source, const std::string& name) {
  // Cloning needs the libevdev description, so any source that is not an EvdevKeySource gets no
  // clone.
  const auto* keyboard = dynamic_cast<EvdevKeySource*>(&source);
  if (!keyboard) return nullptr;
  return UinputClone::Create(keyboard->Device(), name, m_uinput);
}

}  // namespace Inputd
