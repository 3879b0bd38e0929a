/*
 * Builds Reply values. Each factory sets a status, a content type and a body. Text and HTML given
 * in UTF-8 are sent as CP950, and pure ASCII skips the conversion. File replies leave the body
 * empty and carry a path instead. ContentTypeOf maps a served file's extension to its type.
 */
#include "service/Reply.h"

#include "common/FileUtil.h"
#include "common/TextCodec.h"

namespace kestrel::service {

namespace {

// Any byte of 0x80 or above makes the text non-ASCII.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string ToCp950(std::string_view utf8) {
  // ASCII bytes are identical in CP950, so the text is copied unchanged.
  return IsAscii(utf8) ? std::string(utf8) : Utf8ToCp950(utf8);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

Reply Reply::Text(std::string_view utf8) {
  Reply reply;
  // The content type stays at the default, kCp950Text.
  reply.body = ToCp950(utf8);
  return reply;
}

Reply Reply::Utf8Text(std::string utf8) {
  Reply reply;
  reply.contentType = kUtf8Text;
  // The body is sent exactly as given, with no conversion.
  reply.body = std::move(utf8);
  return reply;
}

Reply Reply::Html(std::string_view utf8) {
  Reply reply;
  reply.contentType = kCp950Html;
  reply.body = ToCp950(utf8);
  return reply;
}

Reply Reply::File(std::filesystem::path path, std::string contentType) {
  Reply reply;
  // The body stays empty; the file's bytes are sent instead.
  reply.file = std::move(path);
  reply.contentType = std::move(contentType);
  return reply;
}

Reply Reply::NotFound() {
  Reply reply;
  reply.status = 404;
  reply.contentType = "text/html; charset=US-ASCII";
  reply.body =
      "<!DOCTYPE html>\n<html><head><title>404 Page Not Found</title></head>\n"
      "<body><h1>Page Not Found</h1><p>The requested page or file does not exist.</p>"
      "</body></html>\n";
  return reply;
}

Reply Reply::Status(int status, std::string_view reason) {
  Reply reply;
  reply.status = status;
  reply.contentType = "text/plain; charset=US-ASCII";
  // The reason is followed by a newline, so "Bad Request" becomes "Bad Request\n".
  reply.body = std::string(reason) + "\n";
  return reply;
}

Reply Reply::Busy() {
  // The body is the plain "ERROR" text in CP950; only the status differs from an ordinary Text
  // reply.
  Reply reply = Text("ERROR");
  reply.status = 503;
  return reply;
}

std::string ContentTypeOf(std::string_view fileName) {
  // Extensions are matched ignoring case, so "Day.GIF" gives image/gif; any other name gives
  // application/octet-stream.
  if (EndsWithIgnoreCase(fileName, ".zip")) return "application/zip";
  if (EndsWithIgnoreCase(fileName, ".gif")) return "image/gif";
  if (EndsWithIgnoreCase(fileName, ".txt") || EndsWithIgnoreCase(fileName, ".dat"))
    return kUtf8Text;
  return "application/octet-stream";
}

}  // namespace kestrel::service
