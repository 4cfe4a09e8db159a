// IInputNodes: where keymora-inputd finds keyboards: the input nodes present at start and
// those that appear later, how one is opened, and how a grabbed one is cloned for
// pass-through. The daemon's real nodes are EvdevNodes (/dev/input and uinput).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/inputd/KeySource.h"

namespace Inputd {

class IInputNodes {
 public:
  virtual ~IInputNodes() = default;
  // Readable when nodes may have appeared; -1 when nodes never appear later.
  virtual int WatchFd() const = 0;
  // The nodes that appeared since the last call; with `everyNode` (and at the first call)
  // every node present.
  virtual std::vector<std::string> TakeNewNodes(bool everyNode) = 0;
  // Opens a node without grabbing it; null when it cannot be opened or is no input node.
  virtual std::unique_ptr<IKeySource> Open(const std::string& path) = 0;
  // A clone of `source` with its capabilities, named `name`; null on failure.
  virtual std::unique_ptr<IPassThroughSink> Clone(IKeySource& source, const std::string& name) = 0;
};

}  // namespace Inputd
