/*
 * Checks the bytes a connection has sent so far against HeadLimits and is called again as more
 * bytes arrive. It returns an incomplete scan until the CRLF blank line arrives, and a refusal
 * with its status as soon as any limit is passed. A complete scan gives the length of the head and
 * the declared body. RefusalResponse builds the whole reply that closes the connection for a
 * refused status.
 */
#include "service/RequestHead.h"

#include <optional>

#include "common/FileUtil.h"

namespace kestrel::service {

namespace {

HeadScan Refused(int status) {
  HeadScan scan;
  scan.state = HeadScan::kRefused;
  scan.status = status;
  return scan;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// Digits only; nothing when empty or too long for any body.
std::optional<size_t> ParseLength(std::string_view text) {
  // Eighteen digits are at most 999999999999999999, which fits in a 64-bit size_t, so the value
  // cannot overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return value;
}

}  // namespace

HeadScan ScanRequestHead(std::string_view bytes, const HeadLimits& limits) {
  const size_t lineEnd = bytes.find('\n');
  if (lineEnd == std::string_view::npos)
    return bytes.size() > limits.maxRequestLine ? Refused(414) : HeadScan();
  // The length includes the newline: under the 8192 limit, 8191 characters plus "\n" pass.
  if (lineEnd + 1 > limits.maxRequestLine) return Refused(414);

  size_t position = lineEnd + 1;
  size_t lines = 0, headerBytes = 0;
  std::optional<size_t> contentLength;
  while (true) {
    const size_t end = bytes.find('\n', position);
    // The length includes the newline. A line still arriving is measured by what is there, so an
    // over-long line is refused before its end arrives.
    const size_t length = (end == std::string_view::npos ? bytes.size() : end + 1) - position;
    if (length > limits.maxHeaderLine || headerBytes + length > limits.maxHeaderBytes)
      return Refused(431);
    if (end == std::string_view::npos) return HeadScan();
    const std::string_view line = bytes.substr(position, length);
    position = end + 1;
    // Only a CRLF blank line ends the head; it is not counted in lines or headerBytes.
    if (line == "\r\n") break;
    if (++lines > limits.maxHeaderLines) return Refused(431);
    headerBytes += length;

    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;  // the parser behind skips it too
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // Any Transfer-Encoding is refused, whatever its value.
    if (EqualsIgnoreCase(name, "Transfer-Encoding")) return Refused(411);
    if (EqualsIgnoreCase(name, "Content-Length")) {
      const std::optional<size_t> declared = ParseLength(value);
      // A value of all digits but longer than 18 is too large rather than malformed, so it gets
      // 413.
      if (!declared && value.size() > 18 && value.find_first_not_of("0123456789") == value.npos)
        return Refused(413);
      // Repeated Content-Length headers are accepted only when they agree.
      if (!declared || (contentLength && *contentLength != *declared)) return Refused(400);
      if (*declared > limits.maxBody) return Refused(413);
      contentLength = declared;
    }
  }
  HeadScan scan;
  scan.state = HeadScan::kComplete;
  // The head length counts through the blank line: "GET / HTTP/1.1\r\n\r\n" gives 18.
  scan.headLength = position;
  // Without Content-Length, the body is taken as empty.
  scan.bodyLength = contentLength.value_or(0);
  return scan;
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

std::string RefusalResponse(int status) {
  // For 431 the body is "431 Request Header Fields Too Large\n", and Content-Length gives its
  // size.
  const std::string body = std::to_string(status) + " " + ReasonPhrase(status) + "\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) +
         "\r\nContent-Type: text/plain; charset=US-ASCII\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace kestrel::service
