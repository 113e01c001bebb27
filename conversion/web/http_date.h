// Dates as HTTP sends them (Last-Modified).
#pragma once

#include <string>

namespace web {

// The IMF-fixdate of `seconds` since 1970-01-01 00:00:00 UTC, e.g.
// "Sun, 06 Nov 1994 08:49:37 GMT"; years 1970 to 9999.
std::string HttpDate(long long seconds);

// The latest second an IMF-fixdate can spell: 9999-12-31 23:59:59.
constexpr long long kLastHttpSecond = 253402300799LL;

}  // namespace web
