/*
 * Keeps accounts in the accounts table and applies the rules around them. Every public call takes
 * the database lock for its own statements. Administrative setters validate their input first and
 * report failures as text. Authenticate, Login, WriteSessionCode and Logout carry the sign-in
 * flow: a password check that counts failures toward the lock, then the one-place session hold.
 * Unknown ids are checked against the newest stored hash, so they cost about as much as a known
 * one.
 */
#include "service/AccountStore.h"

namespace kestrel::service {

namespace {

// True for an empty text, so callers that need at least one character check the length themselves.
bool AllOf(std::string_view text, bool (*allowed)(char)) {
  for (char c : text)
    if (!allowed(c)) return false;
  return true;
}

// Tests ASCII ranges directly, so the result does not depend on the locale.
bool IsAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The column order matches the indices ReadAccount reads (0 to 6). Load reads the hash from column
// 7.
constexpr const char* kSelectAccount =
    "SELECT id, rights, expiry, class, session_code, logged_in, locked, pwhash "
    "FROM accounts WHERE id = ?1";

Account ReadAccount(const Statement& row) {
  Account account;
  account.id = row.Text(0);
  account.rights = row.Text(1);
  account.expiry = row.Text(2);
  account.className = row.Text(3);
  account.sessionCode = row.Text(4);
  account.loggedIn = row.Int(5) != 0;
  account.locked = row.Int(6) != 0;
  return account;
}

}  // namespace

// An expiry that does not parse counts as expired. The expiry day itself is still valid: the
// account expires only once today is later.
bool Account::ExpiredOn(const Date& today) const {
  const auto last = ParseDate(expiry);
  return !last || *last < today;
}

bool AccountStore::IsValidId(std::string_view id) {
  return !id.empty() && id.size() <= 32 && AllOf(id, [](char c) {
    return IsAlnum(c) || c == '_' || c == '-' || c == '.' || c == '@';
  });
}

bool AccountStore::IsValidPassword(std::string_view password) {
  return !password.empty() && password.size() <= 64 && AllOf(password, [](char c) {
    return c > ' ' && c < 0x7F && c != '&' && c != '#' && c != '%';
  });
}

bool AccountStore::IsValidRights(std::string_view rights) {
  return rights.size() == 1 && IsAlnum(rights[0]);
}

bool AccountStore::IsValidClassName(std::string_view name) {
  return name.size() <= 32 &&
         AllOf(name, [](char c) { return IsAlnum(c) || c == '_' || c == '-'; });
}

std::string AccountStore::Add(std::string_view id, std::string_view password,
                              std::string_view rights, std::string_view expiry,
                              std::string_view className) {
  // Checks run in this order, and only the first failure is reported.
  if (!IsValidId(id)) return "invalid account id (1-32 of A-Z a-z 0-9 _ - . @)";
  if (!IsValidPassword(password))
    return "invalid password (1-64 printable ASCII characters, no blank, &, # or %)";
  if (!IsValidRights(rights)) return "invalid rights code (one letter or digit)";
  const auto date = ParseDate(expiry);
  if (!date) return "invalid expiry date (YYYY/MM/DD)";
  if (!IsValidClassName(className)) return "invalid class name (0-32 of A-Z a-z 0-9 _ -)";
  // The hash is computed before the lock is taken, so a slow hash does not hold up other database
  // calls.
  const std::string hash = hasher_.Hash(password);
  if (hash.empty()) return "cannot hash the password (out of memory)";
  // The lock is held from the insert through Changes(), so the change count belongs to this
  // statement and not to another thread's.
  auto lock = db_.Lock();
  Statement insert = db_.Prepare(
      "INSERT OR IGNORE INTO accounts (id, pwhash, rights, expiry, class) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  insert.Bind(1, id).Bind(2, hash).Bind(3, rights).Bind(4, FormatDate(*date)).Bind(5, className);
  insert.Step();
  // INSERT OR IGNORE changes no row when the id exists, and that is how a duplicate is detected.
  if (db_.Changes() == 0) return "account " + std::string(id) + " exists already";
  return {};
}

// Parameter ?2 is bound only when a value is given. Unlock and Logout pass just the id.
bool AccountStore::UpdateOne(const char* sql, std::string_view id,
                             std::optional<std::string_view> value) {
  auto lock = db_.Lock();
  Statement update = db_.Prepare(sql);
  update.Bind(1, id);
  if (value) update.Bind(2, *value);
  update.Step();
  return db_.Changes() > 0;
}

std::string AccountStore::SetPassword(std::string_view id, std::string_view password) {
  if (!IsValidPassword(password))
    return "invalid password (1-64 printable ASCII characters, no blank, &, # or %)";
  const std::string hash = hasher_.Hash(password);
  if (hash.empty()) return "cannot hash the password (out of memory)";
  if (!UpdateOne("UPDATE accounts SET pwhash = ?2 WHERE id = ?1", id, hash))
    return "no account " + std::string(id);
  return {};
}

std::string AccountStore::SetRights(std::string_view id, std::string_view rights) {
  if (!IsValidRights(rights)) return "invalid rights code (one letter or digit)";
  if (!UpdateOne("UPDATE accounts SET rights = ?2 WHERE id = ?1", id, rights))
    return "no account " + std::string(id);
  return {};
}

std::string AccountStore::SetClass(std::string_view id, std::string_view className) {
  if (!IsValidClassName(className)) return "invalid class name (0-32 of A-Z a-z 0-9 _ -)";
  if (!UpdateOne("UPDATE accounts SET class = ?2 WHERE id = ?1", id, className))
    return "no account " + std::string(id);
  return {};
}

std::string AccountStore::SetExpiry(std::string_view id, std::string_view expiry) {
  const auto date = ParseDate(expiry);
  if (!date) return "invalid expiry date (YYYY/MM/DD)";
  // The date is stored in the form FormatDate writes, not as the caller typed it.
  if (!UpdateOne("UPDATE accounts SET expiry = ?2 WHERE id = ?1", id, FormatDate(*date)))
    return "no account " + std::string(id);
  return {};
}

// Also clears logged_in and the session code, so the next login is not held by an earlier session.
bool AccountStore::Unlock(std::string_view id) {
  return UpdateOne(
      "UPDATE accounts SET locked = 0, failed_logins = 0, logged_in = 0, session_code = '' "
      "WHERE id = ?1",
      id);
}

std::optional<Account> AccountStore::Find(std::string_view id) {
  auto lock = db_.Lock();
  Statement select = db_.Prepare(kSelectAccount);
  select.Bind(1, id);
  if (!select.Step()) return std::nullopt;
  return ReadAccount(select);
}

std::vector<Account> AccountStore::List() {
  auto lock = db_.Lock();
  Statement select = db_.Prepare(
      "SELECT id, rights, expiry, class, session_code, logged_in, locked FROM accounts "
      "ORDER BY id");
  std::vector<Account> accounts;
  while (select.Step()) accounts.push_back(ReadAccount(select));
  return accounts;
}

int AccountStore::SeedPracticeAccounts() {
  struct Seed {
    const char* id;
    const char* password;
    const char* rights;
    const char* className;
  };
  // Every seed expires on 2099/12/31. The students share class "A" with the teacher, so the
  // teacher can unlock them.
  static constexpr Seed kSeeds[] = {
      {"demo", "demo", "1", ""},         {"teacher", "teacher", "4", "A"},
      {"student1", "student", "3", "A"}, {"student2", "student", "3", "A"},
      {"student3", "student", "3", "A"},
  };
  int added = 0;
  for (const Seed& seed : kSeeds) {
    // Existing ids are skipped, so a second run adds 0 and leaves their passwords alone. The count
    // includes only adds that returned no error.
    if (Find(seed.id)) continue;
    if (Add(seed.id, seed.password, seed.rights, "2099/12/31", seed.className).empty()) ++added;
  }
  return added;
}

// On a miss, account is left as it was and the empty return tells the caller. This relies on
// stored hashes never being empty.
std::string AccountStore::Load(std::string_view id, Account& account) {
  auto lock = db_.Lock();
  Statement select = db_.Prepare(kSelectAccount);
  select.Bind(1, id);
  if (!select.Step()) return {};
  account = ReadAccount(select);
  return select.Text(7);
}

// The account with the highest rowid, the one inserted last. An empty table gives an empty text.
std::string AccountStore::NewestStoredHash() {
  auto lock = db_.Lock();
  Statement select = db_.Prepare("SELECT pwhash FROM accounts ORDER BY rowid DESC LIMIT 1");
  return select.Step() ? select.Text(0) : std::string();
}

void AccountStore::CountFailure(std::string_view id) {
  auto lock = db_.Lock();
  Statement fail = db_.Prepare(
      "UPDATE accounts SET failed_logins = failed_logins + 1, "
      "locked = (failed_logins + 1 >= ?2) WHERE id = ?1");
  fail.Bind(1, id).Bind(2, int64_t{kMaxFailedLogins});
  fail.Step();
}

bool AccountStore::UnlockByOwner(std::string_view id, std::string_view password) {
  if (id.empty() || password.empty()) return false;
  Account account;
  const std::string stored = Load(id, account);
  // An unknown id still runs a verification against a real stored hash, so its timing matches a
  // wrong password.
  if (stored.empty()) {
    hasher_.VerifyNothing(password, NewestStoredHash());
    return false;
  }
  // Unlike Authenticate, this verifies a locked account's password. A wrong one keeps the count at
  // 5 or above, so the account stays locked.
  if (!hasher_.Verify(stored, password)) {
    CountFailure(id);
    return false;
  }
  return Unlock(id);
}

Auth AccountStore::Authenticate(std::string_view id, std::string_view password) {
  Auth auth;
  // An empty id or password returns status kBlank without touching the database or the hasher.
  if (id.empty() || password.empty()) return auth;
  const std::string stored = Load(id, auth.account);
  if (stored.empty()) {
    hasher_.VerifyNothing(password, NewestStoredHash());
    auth.status = AuthStatus::kUnknown;
    return auth;
  }
  // A locked account returns before Verify, so no hash is checked and no further failure is
  // counted.
  if (auth.account.locked) {
    auth.status = AuthStatus::kLocked;
    return auth;
  }
  if (!hasher_.Verify(stored, password)) {
    CountFailure(id);
    auth.status = AuthStatus::kWrongPassword;
    return auth;
  }
  auto lock = db_.Lock();
  Statement reset =
      db_.Prepare("UPDATE accounts SET failed_logins = 0 WHERE id = ?1 AND failed_logins <> 0");
  reset.Bind(1, id);
  reset.Step();
  auth.status = AuthStatus::kOk;
  return auth;
}

LoginOutcome AccountStore::Login(std::string_view id, std::string_view code) {
  auto lock = db_.Lock();
  // The read and the update run under one lock and one transaction, so two logins cannot both see
  // the account free.
  Database::Transaction transaction(db_);
  {
    Statement select = db_.Prepare(kSelectAccount);
    select.Bind(1, id);
    // A vanished account is reported as held, the only refusal this function has.
    if (!select.Step()) return LoginOutcome::kHeldElsewhere;
    const Account account = ReadAccount(select);
    // Refused only when logged in, holding a non-empty code and the new code differs. Example:
    // stored "123456" refuses "654321" and "", but accepts "123456".
    if (account.loggedIn && !account.sessionCode.empty() && account.sessionCode != code)
      return LoginOutcome::kHeldElsewhere;
  }
  {
    // The new code replaces the old one, even when empty, which leaves the account logged in but
    // held by nothing.
    Statement update =
        db_.Prepare("UPDATE accounts SET logged_in = 1, session_code = ?2 WHERE id = ?1");
    update.Bind(1, id).Bind(2, code);
    update.Step();
  }
  transaction.Commit();
  return LoginOutcome::kAccepted;
}

bool AccountStore::WriteSessionCode(std::string_view id, std::string_view code) {
  // The logged_in condition makes the change count 0 for a logged-out account, and that gives
  // false.
  return UpdateOne("UPDATE accounts SET session_code = ?2 WHERE id = ?1 AND logged_in = 1", id,
                   code);
}

void AccountStore::Logout(std::string_view id) {
  // The session code stays stored, but with logged_in 0 the next Login accepts any code.
  UpdateOne("UPDATE accounts SET logged_in = 0 WHERE id = ?1", id);
}

}  // namespace kestrel::service
