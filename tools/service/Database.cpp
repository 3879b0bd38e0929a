/*
 * Opens the service's SQLite file after narrowing its permissions, switches it to WAL, creates the
 * schema when user_version is below 1, and then starts a thread with a second connection that runs
 * a passive checkpoint every half second until the Database is destroyed. Prepare caches one
 * prepared handle per SQL pointer for the connection's life, and each Statement resets and unbinds
 * that handle when it goes away. SQLite errors become DatabaseError exceptions, and a Transaction
 * not committed is rolled back.
 */
#include "service/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrel::service {

namespace {

// The file holds password hashes: it is created for its owner alone, and an
// older file readable by others is closed up when its owner runs the service.
// SQLite gives the log and the shared-memory file the mode of the database.
std::string MakePrivate(const std::filesystem::path& file) {
  // O_CREAT with 0600 makes a new file owner-only; an existing one keeps its mode, which the
  // fchmod below narrows when any group or other bit is set.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot open database " + file.string() + ": " + std::strerror(errno);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, 0600);
  ::close(fd);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string companion = file.string() + suffix;
    if (::stat(companion.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
      ::chmod(companion.c_str(), 0600);
  }
  return {};
}

// Students' classroom figures live beside the account; a class row holds what
// the instructor last did.
constexpr const char* kSchema = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS accounts (
  id            TEXT PRIMARY KEY,
  pwhash        TEXT NOT NULL,
  rights        TEXT NOT NULL DEFAULT '1',
  expiry        TEXT NOT NULL DEFAULT '2099/12/31',
  class         TEXT NOT NULL DEFAULT '',
  session_code  TEXT NOT NULL DEFAULT '',
  logged_in     INTEGER NOT NULL DEFAULT 0,
  locked        INTEGER NOT NULL DEFAULT 0,
  failed_logins INTEGER NOT NULL DEFAULT 0,
  state         INTEGER NOT NULL DEFAULT 0,
  day           TEXT NOT NULL DEFAULT '',
  assignment    INTEGER NOT NULL DEFAULT 0,
  lots          INTEGER NOT NULL DEFAULT 0,
  result        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS accounts_by_class ON accounts(class);
CREATE TABLE IF NOT EXISTS classes (
  name        TEXT PRIMARY KEY,
  day         TEXT NOT NULL DEFAULT '',
  assignment  INTEGER NOT NULL DEFAULT 0,
  phase       INTEGER NOT NULL DEFAULT 0
);
PRAGMA user_version = 1;
COMMIT;
)sql";

}  // namespace

std::unique_ptr<Database> Database::Open(const std::filesystem::path& file, std::string* error) {
  if (std::string problem = MakePrivate(file); !problem.empty()) {
    if (error != nullptr) *error = std::move(problem);
    return nullptr;
  }
  sqlite3* handle = nullptr;
  // NOMUTEX drops SQLite's own locking; Lock() keeps the connection to one thread at a time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
    if (error != nullptr)
      *error = "cannot open database " + file.string() + ": " +
               (handle != nullptr ? sqlite3_errmsg(handle) : "out of memory");
    sqlite3_close(handle);
    return nullptr;
  }
  std::unique_ptr<Database> db(new Database(handle));
  sqlite3_busy_timeout(handle, 5000);
  try {
    // WAL keeps committed transactions through a crash of the process; NORMAL
    // syncs at checkpoints only, which is enough for that.
    db->Execute("PRAGMA journal_mode=WAL");
    db->Execute("PRAGMA synchronous=NORMAL");
    // Checkpoints run in the background; this is only the safety net.
    db->Execute("PRAGMA wal_autocheckpoint=20000");
    db->Execute("PRAGMA foreign_keys=ON");
    Statement version = db->Prepare("PRAGMA user_version");
    const bool current = version.Step() && version.Int(0) >= 1;
    // The schema runs as one immediate transaction with IF NOT EXISTS and sets user_version to 1,
    // so later opens skip it.
    if (!current) db->Execute(kSchema);
  } catch (const DatabaseError& e) {
    if (error != nullptr) *error = e.what();
    // Returning drops db, whose destructor closes the handle; no checkpoint thread has been
    // started yet, so there is nothing to join.
    return nullptr;
  }
  db->StartCheckpoints(file);
  return db;
}

bool Database::ReadableByOthers(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0;
}

void Database::StartCheckpoints(const std::filesystem::path& file) {
  checkpointer_ = std::thread([this, file] {
    sqlite3* handle = nullptr;
    // Opened without CREATE; if this fails the thread ends and only wal_autocheckpoint bounds the
    // log.
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      sqlite3_close(handle);
      return;
    }
    sqlite3_busy_timeout(handle, 1000);
    std::unique_lock lock(checkpointMutex_);
    // The predicate makes wait_for return true once stopping_ is set, ending the loop; otherwise
    // each 500 ms timeout runs one checkpoint with the mutex released, so the destructor can set
    // the flag meanwhile.
    while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(500),
                                     [this] { return stopping_; })) {
      lock.unlock();
      // PASSIVE never blocks the service's writers.
      sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
    sqlite3_close(handle);
  });
}

Database::~Database() {
  {
    std::lock_guard lock(checkpointMutex_);
    // Set under the mutex so the thread cannot miss the wake-up between checking the flag and
    // starting to wait.
    stopping_ = true;
  }
  checkpointWake_.notify_all();
  if (checkpointer_.joinable()) checkpointer_.join();
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(handle_);
}

void Database::Fail(std::string_view what) const {
  throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(handle_));
}

Statement Database::Prepare(const char* sql) {
  // Keyed by pointer, not by text: the same literal reuses one prepared handle. Two Statements of
  // the same SQL alive at once share that handle.
  auto [it, inserted] = statements_.try_emplace(sql, nullptr);
  if (inserted) {
    if (sqlite3_prepare_v2(handle_, sql, -1, &it->second, nullptr) != SQLITE_OK) {
      // The empty entry is removed so a later call prepares again instead of returning a null
      // statement.
      statements_.erase(it);
      Fail("prepare");
    }
  }
  return Statement(*this, it->second);
}

void Database::Execute(const char* sql) {
  char* message = nullptr;
  // sqlite3_exec runs each statement of the text in turn, which kSchema needs; the message is
  // copied and freed before the throw.
  if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    throw DatabaseError(text);
  }
}

int Database::Changes() const {
  return sqlite3_changes(handle_);
}

std::string Database::IntegrityCheck() {
  auto lock = Lock();
  Statement check = Prepare("PRAGMA integrity_check");
  std::string result;
  while (check.Step()) result += (result.empty() ? "" : "; ") + check.Text(0);
  return result;
}

Database::Transaction::Transaction(Database& db) : db_(db) {
  // IMMEDIATE takes the write lock at once, so contention surfaces here and not midway through the
  // writes.
  db_.Execute("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
  // Errors are ignored since a destructor must not throw; done_ is set only after COMMIT succeeds,
  // so a failed Commit is rolled back here too.
  if (!done_) sqlite3_exec(db_.handle_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::Commit() {
  db_.Execute("COMMIT");
  done_ = true;
}

// Resetting ends the statement's read, so no snapshot outlives its use.
Statement::~Statement() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Statement& Statement::Bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    db_.Fail("bind");
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.Fail("bind");
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other result, such as busy or a constraint failure, throws; Fail never returns.
  db_.Fail("step");
}

std::string Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // A NULL column reads as empty; the length comes from column_bytes, so embedded zero bytes are
  // kept.
  return text != nullptr
             ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

}  // namespace kestrel::service
