/*
 * Turns one raw GET request target into a Reply. The target is parsed under the limits, then
 * looked up by exact path in the page table that the page groups fill. Failing that, the three
 * file folder prefixes are tried, then the picture prefix, and anything else gets 404. Page
 * exceptions never leave Route: ServiceBusy becomes the busy reply, and any other std::exception
 * is logged by path and answered with 500 "ERROR".
 */
#include "service/ServiceRouter.h"

#include <exception>

#include "service/SlowCheckGate.h"

namespace kestrel::service {

ServiceRouter::ServiceRouter(ServiceContext& context, WarningSink log, TargetLimits limits)
    : context_(context),
      log_(std::move(log)),
      limits_(limits),
      accountPages_(context),
      dayPages_(context),
      historyPages_(context),
      classroomPages_(context) {
  // pages_ is filled only here, in the constructor, so later Route calls only read the table.
  accountPages_.Register(pages_);
  dayPages_.Register(pages_);
  historyPages_.Register(pages_);
  classroomPages_.Register(pages_);
  helpPages_.Register(pages_);
}

Reply ServiceRouter::Route(std::string_view rawTarget, std::string_view client) {
  RequestTarget target;
  // A parse result of 0 means success, 414 means the target broke a length limit, and any other
  // code is answered 400.
  switch (ParseRequestTarget(rawTarget, target, limits_)) {
    case 0: break;
    case 414: return Reply::Status(414, "URI Too Long");
    default: return Reply::Status(400, "Bad Request");
  }
  // The client address is attached after parsing, so pages see where the request came from.
  target.client = client;
  try {
    return Dispatch(target);
  } catch (const ServiceBusy&) {
    return Reply::Busy();
  } catch (const std::exception& e) {
    // The path only: queries carry passwords.
    if (log_) log_("error in " + target.path + ": " + e.what());
    Reply reply = Reply::Text("ERROR");
    reply.status = 500;
    return reply;
  }
}

Reply ServiceRouter::Dispatch(const RequestTarget& target) {
  // Exact pages are tried first, so a page path under a folder prefix still reaches its handler.
  if (auto page = pages_.find(target.path); page != pages_.end()) return page->second(target);

  struct Folder {
    std::string_view prefix;
    ServedFolder folder;
  };
  static constexpr Folder kFolders[] = {
      {"/DATA/", ServedFolder::kDayData},
      {"/TICKDATA/", ServedFolder::kBookData},
      {"/DB/", ServedFolder::kTrainingAndUpdates},
  };
  const std::string_view path = target.path;
  for (const Folder& folder : kFolders) {
    // substr clamps on short paths, so "/DB" is compared whole against "/DB/" and simply fails.
    if (path.substr(0, folder.prefix.size()) != folder.prefix) continue;
    const std::string_view name = path.substr(folder.prefix.size());
    // Once a prefix matches, a missing file answers 404 at once; no other prefix or the picture
    // path is tried.
    if (auto file = context_.data.ServedFile(folder.folder, name))
      return Reply::File(*file, ContentTypeOf(name));
    return Reply::NotFound();
  }
  // Whatever follows this prefix is passed to the history pages as the picture name.
  constexpr std::string_view kPictures = "/HISDATA_6631/";
  if (path.substr(0, kPictures.size()) == kPictures)
    return historyPages_.Picture(path.substr(kPictures.size()));
  return Reply::NotFound();
}

}  // namespace kestrel::service
