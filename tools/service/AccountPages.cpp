/*
 * Turns the trainer's account requests into the short text replies it expects. Register maps each
 * page path to a member handler. Each handler reads its query fields, proves the password through
 * the shared AccountStore in the context, and maps the outcome to a reply code. Unlock attempts
 * also pass through the per-address AttemptThrottle, which is asked before any check and told only
 * about failures.
 */
#include "service/AccountPages.h"

namespace kestrel::service {

namespace {

// Exactly six ASCII digits. Anything longer, shorter or with another character is rejected.
bool IsSessionCode(const std::string& code) {
  if (code.size() != 6) return false;
  for (char c : code)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Each lambda captures this, so the AccountPages object must outlive the page table that holds
// them.
void AccountPages::Register(PageTable& pages) {
  pages["/net_Login_Future.php"] = [this](const RequestTarget& r) { return Login(r); };
  pages["/net_WriteValidCode_Future.php"] = [this](const RequestTarget& r) {
    return WriteValidCode(r);
  };
  pages["/net_GetUserData_Future.php"] = [this](const RequestTarget& r) { return UserData(r); };
  pages["/net_Logout_Future.php"] = [this](const RequestTarget& r) { return Logout(r); };
  pages["/net_UnlockUser.asp"] = [this](const RequestTarget& r) { return Unlock(r); };
}

Reply AccountPages::Login(const RequestTarget& request) {
  const Auth auth = context_.accounts.Authenticate(request.Get("id"), request.Get("pwd"));
  // Authenticate reports a lock before it checks the password, so a locked account answers "2"
  // whatever password was sent. Expiry is tested only after the password is proven.
  if (auth.status == AuthStatus::kLocked) return Reply::Text("2");
  if (!auth.ok()) return Reply::Text("0");
  if (auth.account.ExpiredOn(context_.today())) return Reply::Text("2");
  // The first login on a computer sends an empty code; a damaged one is the same.
  std::string code = request.Get("code");
  // An empty code never holds the account, because AccountStore::Login refuses only a non-empty
  // stored code that differs.
  if (!IsSessionCode(code)) code.clear();
  const LoginOutcome outcome = context_.accounts.Login(auth.account.id, code);
  return Reply::Text(outcome == LoginOutcome::kAccepted ? "3" : "1");
}

Reply AccountPages::WriteValidCode(const RequestTarget& request) {
  const Auth auth = context_.accounts.Authenticate(request.Get("id"), request.Get("pwd"));
  const std::string code = request.Get("code");
  // Both the password and the code shape are checked before the store. The store still answers
  // "ERROR" when the account is not logged in.
  if (!auth.ok() || !IsSessionCode(code)) return Reply::Text("ERROR");
  return Reply::Text(context_.accounts.WriteSessionCode(auth.account.id, code) ? "OK" : "ERROR");
}

Reply AccountPages::UserData(const RequestTarget& request) {
  const Auth auth = context_.accounts.Authenticate(request.Get("id"), request.Get("pwd"));
  if (!auth.ok()) return Reply::Text("ERROR");
  // Example reply: "3,2099/12/31" for a student whose account runs to the end of 2099.
  return Reply::Text(auth.account.rights + "," + auth.account.expiry);
}

Reply AccountPages::Logout(const RequestTarget& request) {
  const Auth auth = context_.accounts.Authenticate(request.Get("id"), request.Get("pwd"));
  if (!auth.ok()) return Reply::Text("ERROR");
  context_.accounts.Logout(auth.account.id);
  return Reply::Text("0");
}

// Unlocking also releases the account's one-place hold, so it asks for the
// same proof as using the account, or an instructor's word for a student.
Reply AccountPages::Unlock(const RequestTarget& request) {
  const std::string id = request.Get("ID");
  const std::string instructor = request.Get("by");
  const std::string password = request.Get("pwd");
  // Malformed requests are refused before the throttle is consulted, so they neither wait nor
  // count as failures.
  if (!AccountStore::IsValidId(id) || password.empty()) return Reply::Text("ERROR");
  // While the address waits nothing is checked, so guesses gain nothing.
  if (!unlockAttempts_.Allowed(request.client)) return Reply::Text("ERROR");
  const bool unlocked = instructor.empty() ? context_.accounts.UnlockByOwner(id, password)
                                           : UnlockByInstructor(id, instructor, password);
  // Only a failed unlock is counted. A success leaves the address's record as it was.
  if (!unlocked) unlockAttempts_.Failed(request.client);
  return Reply::Text(unlocked ? "OK" : "ERROR");
}

bool AccountPages::UnlockByInstructor(const std::string& id, const std::string& instructor,
                                      const std::string& password) {
  const Auth auth = context_.accounts.Authenticate(instructor, password);
  // A wrong instructor password counts toward the instructor's own lock through Authenticate. A
  // locked instructor fails here too.
  if (!auth.ok() || auth.account.rights != kInstructorRights || auth.account.className.empty())
    return false;
  const std::optional<Account> student = context_.accounts.Find(id);
  // The student must exist, have student rights and be in the instructor's class. An instructor
  // with no class can unlock no one.
  if (!student || student->rights != kStudentRights || student->className != auth.account.className)
    return false;
  return context_.accounts.Unlock(id);
}

}  // namespace kestrel::service
