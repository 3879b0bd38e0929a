#pragma once

#include "service/AttemptThrottle.h"
#include "service/ServiceContext.h"

namespace kestrel::service {

// Login, session code, user data, logout and unlock.
//
// Login replies, only the four codes the trainer knows: "3" accepted; "0" id or
// password missing or wrong; "1" the account is held under another session
// code; "2" locked after too many wrong passwords, or expired. A session code
// that is not six digits counts as no code: it matches no hold and holds
// nothing, so a damaged code on the client's side never bars the account.
//
// Unlock: "ID" names the account and "pwd" is its own password; or "by" names
// an instructor who teaches the account's class and "pwd" is the instructor's.
// "OK" or "ERROR"; an address whose attempts keep failing must wait longer
// each time.
class AccountPages {
 public:
  explicit AccountPages(ServiceContext& context)
      : context_(context), unlockAttempts_(context.now) {}
  void Register(PageTable& pages);

  Reply Login(const RequestTarget& request);
  Reply WriteValidCode(const RequestTarget& request);
  Reply UserData(const RequestTarget& request);
  Reply Logout(const RequestTarget& request);
  Reply Unlock(const RequestTarget& request);

 private:
  bool UnlockByInstructor(const std::string& id, const std::string& instructor,
                          const std::string& password);

  ServiceContext& context_;
  AttemptThrottle unlockAttempts_;
};

}  // namespace kestrel::service
