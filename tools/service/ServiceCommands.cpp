/*
 * Implements the command-line front end. RunServiceCommand parses the arguments, requires a known
 * command and --data, and hands off to Init, Serve or User. Each of these opens a PracticeService
 * on the folder. The exit status is 0 on success, 1 on failure and 2 on a usage error, and any
 * exception becomes 1 with its message.
 */
#include "service/ServiceCommands.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "service/PracticeService.h"
#include "service/ServiceServer.h"
#include "service/TextLines.h"

namespace kestrel::service {

namespace fs = std::filesystem;

namespace {

// The usage text is printed after every usage error.
constexpr const char* kUsage =
    "usage: kestrel-service init --data DIR\n"
    "       kestrel-service serve --data DIR [--listen ADDR:PORT] [--threads N] [--log]\n"
    "       kestrel-service user add --data DIR ID PASSWORD [--rights R] [--expiry YYYY/MM/DD] "
    "[--class NAME]\n"
    "       kestrel-service user passwd|rights|class|expiry --data DIR ID VALUE\n"
    "       kestrel-service user unlock --data DIR ID\n"
    "       kestrel-service user list --data DIR\n"
    "A PASSWORD of - is read from standard input.\n";

// positional keeps the non-option words in order; options keeps the valued options by name. error
// holds the last problem met, because parsing goes on after it.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  bool cheapHash = false;
  bool logRequests = false;
  std::string error;
};

Arguments Parse(const std::vector<std::string>& args) {
  // Each of these options takes the next argument as its value.
  static const char* kValued[] = {"--data",   "--listen", "--threads",
                                  "--rights", "--expiry", "--class"};
  Arguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--cheap-hash") {
      parsed.cheapHash = true;
    } else if (arg == "--log") {
      parsed.logRequests = true;
    } else if (arg.rfind("--", 0) == 0) {
      bool known = false;
      for (const char* name : kValued) known = known || arg == name;
      if (!known) {
        parsed.error = "unknown option " + arg;
      } else if (i + 1 >= args.size()) {
        parsed.error = arg + " needs a value";
      } else {
        // The value is consumed even when it begins with "--". A repeated option keeps its last
        // value.
        parsed.options[arg] = args[++i];
      }
    } else {
      parsed.positional.push_back(arg);
    }
  }
  return parsed;
}

// "ADDR:PORT"; ":PORT" keeps the default loopback address.
bool SplitListen(const std::string& text, std::string& host, int& port) {
  // The last colon splits the text: "[::1]:8080" gives "[::1]", whose brackets are stripped to
  // "::1", and port 8080.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = colon == 0 ? "127.0.0.1" : text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string digits = text.substr(colon + 1);
  const auto number = ParseInteger(digits);
  // A leading + or - is refused even when ParseInteger would accept it.
  if (!number || *number < 0 || *number > 65535 || digits.front() == '+' || digits.front() == '-')
    return false;
  port = static_cast<int>(*number);
  return true;
}

bool IsLoopback(const std::string& host) {
  // The check is textual only: any "127." address counts, and any host name other than localhost
  // does not.
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// What the data folder offers, and what it names but lacks, so that a faulty
// generator run shows at start.
void Summarise(PracticeService& service, std::ostream& out, std::ostream& err) {
  DataFolder& data = service.data();
  const auto catalogue = data.catalogue();
  const auto training = data.training();
  size_t missing = 0;
  // Counts the catalogue days that have no day archive.
  for (const CatalogueDay& day : catalogue->days())
    if (!data.HasDayArchive(day.date)) ++missing;
  out << "kestrel-service: " << catalogue->days().size() << " trading days in the catalogue ("
      << missing << " without a day archive), " << training->size() << " training days, version "
      << data.config()->VersionReply() << std::endl;
  // Problems go to err, while the summary line goes to out.
  for (const TrainingDay& day : *training) {
    if (!data.ServedFile(ServedFolder::kTrainingAndUpdates, day.notesFile))
      err << "kestrel-service: training day " << FormatDate(day.date) << ": no notes file DB/"
          << day.notesFile << "\n";
    if (!data.HasDayArchive(day.date))
      err << "kestrel-service: training day " << FormatDate(day.date) << ": no day archive\n";
  }
}

ServiceOptions OptionsFor(const Arguments& args, std::ostream& err, bool create) {
  ServiceOptions options;
  options.hashCost =
      args.cheapHash ? PasswordHasher::Cost::kCheap : PasswordHasher::Cost::kInteractive;
  options.createDatabase = create;
  // The sink holds err by reference, so it is valid only while err lives. Each caller's service is
  // destroyed before the caller returns.
  options.log = [&err](const std::string& text) {
    err << "kestrel-service: " << text << std::endl;
  };
  return options;
}

int Init(const Arguments& args, std::ostream& out, std::ostream& err) {
  // RunServiceCommand has already required --data, so at() finds it.
  const fs::path folder = args.options.at("--data");
  std::error_code ec;
  // Failures are reported through ec rather than thrown.
  fs::create_directories(folder, ec);
  for (const char* sub : {"DATA", "TICKDATA", "DB", "TREND"})
    fs::create_directories(folder / sub, ec);
  if (ec) {
    err << "kestrel-service: cannot create " << folder.string() << ": " << ec.message() << "\n";
    return 1;
  }
  std::string error;
  // create is true here, so the database may be made.
  auto service = PracticeService::Open(folder, OptionsFor(args, err, true), &error);
  if (!service) {
    err << "kestrel-service: " << error << "\n";
    return 1;
  }
  const int added = service->accounts().SeedPracticeAccounts();
  out << "kestrel-service: database " << (folder / DataFolder::kDatabaseName).string() << " ready; "
      << added << " practice account(s) added\n";
  return 0;
}

int Serve(const Arguments& args, std::ostream& out, std::ostream& err) {
  std::string host;
  int port = 0;
  const auto listen = args.options.find("--listen");
  // Without --listen, the text in kDefaultListen is split instead.
  if (!SplitListen(listen != args.options.end() ? listen->second : kDefaultListen, host, port)) {
    err << "kestrel-service: --listen takes ADDR:PORT\n" << kUsage;
    return 2;
  }
  ServerOptions serverOptions;
  if (auto threads = args.options.find("--threads"); threads != args.options.end()) {
    const auto count = ParseInteger(threads->second);
    if (!count || *count < 1 || *count > 1024) {
      err << "kestrel-service: --threads takes 1 to 1024\n";
      return 2;
    }
    serverOptions.threads = static_cast<size_t>(*count);
  }
  serverOptions.logRequests = args.logRequests;
  // Request log lines go to out.
  serverOptions.log = [&out](const std::string& line) { out << line << std::endl; };

  // Termination signals are taken by one thread that stops the server; every
  // other thread (the server's pool included) inherits the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocking happens before the service and server exist, so every thread started later inherits
  // the mask, and the signals reach only sigwait.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  const fs::path folder = args.options.at("--data");
  ServiceOptions options = OptionsFor(args, err, false);
  // Requests waiting for a password check hold a thread each: a quarter at most.
  options.checksWaiting =
      std::clamp(static_cast<int>(serverOptions.threads / 4), 1, PasswordHasher::kChecksWaiting);
  std::string error;
  auto service = PracticeService::Open(folder, options, &error);
  if (!service) {
    err << "kestrel-service: " << error << "\n";
    return 1;
  }
  ServiceServer server(service->router(), serverOptions);
  // Binding comes before the summary, so a taken port ends the command before anything is served.
  if (std::string bindError = server.Bind(host, port); !bindError.empty()) {
    err << "kestrel-service: " << bindError << "\n";
    return 1;
  }
  if (!IsLoopback(host))
    err << "kestrel-service: listening on " << host << ": other computers can reach the service\n";
  Summarise(*service, out, err);
  out << "kestrel-service: serving " << folder.string() << " on http://" << host << ":"
      << server.port() << std::endl;

  // sigwait takes a blocked SIGINT or SIGTERM synchronously; Stop then makes Run return.
  std::thread watcher([&server, signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
  });
  const bool ok = server.Run();
  // If Run returned for another reason, the watcher is still in sigwait. This SIGTERM wakes it so
  // join cannot hang, and the watcher then calls Stop once more.
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  out << "kestrel-service: stopped" << std::endl;
  return ok ? 0 : 1;
}

int User(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
  // The expected word counts are "user list" (2), "user unlock ID" (3), and "user VERB ID VALUE"
  // (4) for the other verbs.
  const std::vector<std::string>& p = args.positional;  // "user", verb, ...
  const std::string verb = p.size() > 1 ? p[1] : "";
  const size_t wanted = verb == "list" ? 2 : verb == "unlock" ? 3 : 4;
  const bool knownVerb = verb == "add" || verb == "passwd" || verb == "rights" || verb == "class" ||
                         verb == "expiry" || verb == "unlock" || verb == "list";
  if (!knownVerb || p.size() != wanted) {
    err << kUsage;
    return 2;
  }
  std::string error;
  auto service =
      PracticeService::Open(args.options.at("--data"), OptionsFor(args, err, false), &error);
  if (!service) {
    err << "kestrel-service: " << error << "\n";
    return 1;
  }
  AccountStore& accounts = service->accounts();
  if (verb == "list") {
    // Each account is one line: id, rights, expiry and class, then the logged-in and locked marks
    // when set.
    for (const Account& a : accounts.List()) {
      out << a.id << " rights=" << a.rights << " expiry=" << a.expiry << " class=" << a.className
          << (a.loggedIn ? " logged-in" : "") << (a.locked ? " locked" : "") << "\n";
    }
    return 0;
  }
  const std::string& id = p[2];
  if (verb == "unlock") {
    // The comma operator prints the message and then returns 0.
    if (accounts.Unlock(id)) return out << "kestrel-service: " << id << " unlocked\n", 0;
    err << "kestrel-service: no account " << id << "\n";
    return 1;
  }
  std::string value = p[3];
  // A value of "-" reads one line from standard input and strips a trailing CR. Only add and
  // passwd do this; for the other verbs "-" is kept literally.
  if ((verb == "add" || verb == "passwd") && value == "-") {
    std::getline(in, value);
    if (!value.empty() && value.back() == '\r') value.pop_back();
  }
  // Returns the option's value, or the fallback when it was not given.
  auto option = [&](const char* name, const char* fallback) {
    auto it = args.options.find(name);
    return it != args.options.end() ? it->second : std::string(fallback);
  };
  if (verb == "add") {
    // The defaults are rights "1", expiry 2099/12/31 and no class. The verbs other than add ignore
    // these options.
    error = accounts.Add(id, value, option("--rights", "1"), option("--expiry", "2099/12/31"),
                         option("--class", ""));
  } else if (verb == "passwd") {
    error = accounts.SetPassword(id, value);
  } else if (verb == "rights") {
    error = accounts.SetRights(id, value);
  } else if (verb == "class") {
    error = accounts.SetClass(id, value);
  } else {
    error = accounts.SetExpiry(id, value);
  }
  // Every AccountStore call here returns an empty string on success and the message otherwise.
  if (!error.empty()) {
    err << "kestrel-service: " << error << "\n";
    return 1;
  }
  out << "kestrel-service: " << verb << " " << id << " done\n";
  return 0;
}

}  // namespace

int RunServiceCommand(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  const Arguments args = Parse(argv);
  if (!args.error.empty()) {
    err << "kestrel-service: " << args.error << "\n" << kUsage;
    return 2;
  }
  const std::string command = args.positional.empty() ? "" : args.positional.front();
  // The command is the first positional word.
  if (command != "init" && command != "serve" && command != "user") {
    err << kUsage;
    return 2;
  }
  if (!args.options.count("--data")) {
    err << "kestrel-service: --data DIR is required\n" << kUsage;
    return 2;
  }
  // init and serve take no further positional words; User checks its own count.
  if (command != "user" && args.positional.size() != 1) {
    err << kUsage;
    return 2;
  }
  // An exception from any command becomes exit status 1, with its message on err.
  try {
    if (command == "init") return Init(args, out, err);
    if (command == "serve") return Serve(args, out, err);
    return User(args, in, out, err);
  } catch (const std::exception& e) {
    err << "kestrel-service: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace kestrel::service
