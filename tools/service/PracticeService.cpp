/*
 * Builds one data folder's service. The constructor sets up the warning sink, the data folder and
 * the hasher, and seeds the random generator. Open checks the folder and the database file, then
 * creates each component in turn from references to the ones before it. The ServiceContext bundles
 * these with a calendar, a clock and a random index callback, and the router is built last on that
 * context.
 */
#include "service/PracticeService.h"

#include <iostream>

namespace kestrel::service {

namespace fs = std::filesystem;

namespace {

// The default warning sink writes each warning to standard error with the service prefix.
WarningSink StandardError() {
  return [](const std::string& text) { std::cerr << "kestrel-service: " << text << std::endl; };
}

}  // namespace

// Members are initialised in declaration order, so log_ is set before data_ is given it.
PracticeService::PracticeService(const fs::path& folder, ServiceOptions options)
    : log_(options.log ? options.log : StandardError()),
      data_(folder, log_),
      hasher_(options.hashCost, options.checksWaiting) {
  // A fixed seed makes every random choice repeatable.
  if (options.randomSeed) {
    random_.seed(*options.randomSeed);
  } else {
    std::random_device device;
    random_.seed(device());
  }
}

std::unique_ptr<PracticeService> PracticeService::Open(const fs::path& folder,
                                                       ServiceOptions options, std::string* error) {
  std::error_code ec;
  // Any error from the filesystem check counts as "not a directory".
  if (!fs::is_directory(folder, ec)) {
    if (error != nullptr) *error = "no data folder " + folder.string();
    return nullptr;
  }
  const fs::path file = folder / DataFolder::kDatabaseName;
  // With createDatabase set, a missing file is left to Database::Open to create.
  if (!options.createDatabase && !fs::exists(file, ec)) {
    if (error != nullptr)
      *error = "no database in " + folder.string() + ": run \"kestrel-service init --data " +
               folder.string() + "\" first";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<PracticeService> service(new PracticeService(folder, options));
  service->database_ = Database::Open(file, error);
  // On failure, error holds what Database::Open wrote, and the half-built service is destroyed.
  if (!service->database_) return nullptr;
  // This is only a warning; the service still opens.
  if (Database::ReadableByOthers(file))
    service->log_(file.string() + " holds password hashes and others may read it: make it 0600");
  service->accounts_ = std::make_unique<AccountStore>(*service->database_, service->hasher_);
  service->classroom_ = std::make_unique<Classroom>(*service->database_);
  service->pictures_ = std::make_unique<PictureCache>(service->data_);
  // The raw pointer is valid for as long as the context lives, because the service owns context_.
  PracticeService* self = service.get();
  service->context_ = std::make_unique<ServiceContext>(
      ServiceContext{service->data_, *service->accounts_, *service->classroom_, *service->pictures_,
                     options.today ? options.today : std::function<Date()>(Today),
                     [self](size_t count) { return self->RandomIndex(count); },
                     options.now ? options.now : std::chrono::steady_clock::now});
  service->router_ = std::make_unique<ServiceRouter>(*service->context_, service->log_);
  return service;
}

size_t PracticeService::RandomIndex(size_t count) {
  std::lock_guard lock(randomMutex_);
  // The draw is inclusive at both ends: a count of 5 gives 0 to 4. mt19937 has no locking of its
  // own, so the mutex serialises the draws.
  return std::uniform_int_distribution<size_t>(0, count - 1)(random_);
}

}  // namespace kestrel::service
