// Sessions from sd-login.
#include "driver/inputd/linux/LoginSessions.h"

#include <systemd/sd-login.h>

#include <cstdlib>

namespace Inputd {

LoginSessions::LoginSessions() {
  if (sd_login_monitor_new(nullptr, &m_monitor) < 0) m_monitor = nullptr;
}

LoginSessions::~LoginSessions() {
  if (m_monitor) sd_login_monitor_unref(m_monitor);
}

bool LoginSessions::IsActive(uid_t uid) {
  if (uid == 0) return true;
  char* session = nullptr;
  uid_t active = 0;
  if (sd_seat_get_active("seat0", &session, &active) < 0 || !session) return false;
  // A remote session cannot be the seat's, but a seat's session says so itself.
  const bool local = sd_session_is_remote(session) == 0;
  std::free(session);
  return local && active == uid;
}

int LoginSessions::Fd() const { return m_monitor ? sd_login_monitor_get_fd(m_monitor) : -1; }

void LoginSessions::Flush() {
  if (m_monitor) sd_login_monitor_flush(m_monitor);
}

}  // namespace Inputd
