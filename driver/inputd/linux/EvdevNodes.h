// EvdevNodes: the input nodes of this machine for keymora-inputd.
//
// Provides: the event nodes of an input folder (/dev/input) at start and as they appear,
// watched with inotify, which works with or without a udev daemon (devtmpfs makes the nodes);
// opening them as EvdevKeySource; clones on uinput. Removal is seen on the node itself (its
// reads fail), so nothing here watches for it.
// Does not provide: joysticks, mice or any node other than event*.
#pragma once

#include <string>

#include "driver/inputd/InputNodes.h"

namespace Inputd {

class EvdevNodes : public IInputNodes {
 public:
  EvdevNodes(std::string inputDir, std::string uinputPath);
  ~EvdevNodes() override;
  EvdevNodes(const EvdevNodes&) = delete;
  EvdevNodes& operator=(const EvdevNodes&) = delete;

  int WatchFd() const override { return m_inotify; }
  std::vector<std::string> TakeNewNodes(bool everyNode) override;
  std::unique_ptr<IKeySource> Open(const std::string& path) override;
  std::unique_ptr<IPassThroughSink> Clone(IKeySource& source, const std::string& name) override;

 private:
  std::string m_dir;
  std::string m_uinput;
  int m_inotify = -1;
  bool m_listed = false;
};

}  // namespace Inputd
