#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel::service {

// What one request may send before the service answers it. The trainer's
// requests are a request line of a few hundred bytes and three header lines.
struct HeadLimits {
  size_t maxRequestLine = 8192;   // longer: 414
  size_t maxHeaderLines = 64;     // more: 431
  size_t maxHeaderLine = 8192;    // any one line longer: 431
  size_t maxHeaderBytes = 16384;  // all header lines together: 431
  size_t maxBody = 8192;          // a declared Content-Length above it: 413
};

// How far the bytes received on a connection make up one request.
struct HeadScan {
  enum State { kIncomplete, kComplete, kRefused };
  State state = kIncomplete;
  int status = 0;         // kRefused: the status to answer with
  size_t headLength = 0;  // kComplete: request line and headers, blank line included
  size_t bodyLength = 0;  // kComplete: the declared body that follows the head
};

// Looks at the start of `bytes` (what a connection has sent since its last
// request) without keeping anything. Refuses as soon as a limit is passed, so a
// client never gets to send more than the limits before it is answered: 414
// for a long request line, 431 for too many or too long header lines, 413 for
// a body over the limit, 400 for a malformed Content-Length, 411 for a body in
// a transfer coding (the service reads no body it cannot size in advance).
HeadScan ScanRequestHead(std::string_view bytes, const HeadLimits& limits = {});

// "Request Header Fields Too Large" and the like; "Error" for statuses not known.
const char* ReasonPhrase(int status);
// A whole reply to a refused request: the status with a short text, and
// "Connection: close".
std::string RefusalResponse(int status);

}  // namespace kestrel::service
