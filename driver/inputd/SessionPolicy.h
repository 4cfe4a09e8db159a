// ISessionPolicy: who may use keymora-inputd's filter and whose session the seat shows. The
// daemon's real policy is LoginSessions (sd-login); tests give the daemon fakes.
#pragma once

#include <sys/types.h>

namespace Inputd {

// Who may use the filter, by user id: root, or the user of the active local session.
class ISessionPolicy {
 public:
  virtual ~ISessionPolicy() = default;
  virtual bool MayConnect(uid_t uid) = 0;
  // Whether `uid`'s session is the one the seat shows now (root always is).
  virtual bool IsActive(uid_t uid) = 0;
  // Readable when sessions changed; -1 when they never change.
  virtual int Fd() const = 0;
  // Takes the change notification after Fd became readable.
  virtual void Flush() = 0;
};

}  // namespace Inputd
