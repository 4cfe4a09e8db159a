// LoginSessions: who may use keymora-inputd's filter, from systemd-logind through sd-login.
//
// Provides: root always; otherwise the user of the session the seat "seat0" shows now, when
// that session is local; a descriptor that wakes the daemon when sessions or seats change.
// Does not provide: other seats. Without logind (no /run/systemd/seats) only root may connect.
#pragma once

#include "driver/inputd/SessionPolicy.h"

struct sd_login_monitor;

namespace Inputd {

class LoginSessions : public ISessionPolicy {
 public:
  LoginSessions();
  ~LoginSessions() override;
  LoginSessions(const LoginSessions&) = delete;
  LoginSessions& operator=(const LoginSessions&) = delete;

  bool MayConnect(uid_t uid) override { return IsActive(uid); }
  bool IsActive(uid_t uid) override;
  int Fd() const override;
  void Flush() override;

 private:
  sd_login_monitor* m_monitor = nullptr;
};

}  // namespace Inputd
