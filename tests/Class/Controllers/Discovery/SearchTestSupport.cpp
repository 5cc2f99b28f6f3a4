/*
 * Builds JSON reply bodies as plain strings, with numbered entries so that a test can predict each
 * name and id. The list builders put a comma before every entry but the first and pass the result
 * through one shared envelope. Reading a query value back is left to Python, so the check does not
 * rest on the client's own URL code.
 */
#include "tests/Class/Controllers/Discovery/SearchTestSupport.h"

#include "Platform/Foundation/Format.h"
#include "tests/support/TestSupport.h"

namespace searchtest {

// The argument is pasted in unquoted, so it must already be a complete JSON value.
std::string envelope(const std::string& response) {
  return "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":" + response + "}";
}

std::string hotChannels(int n) {
  std::string list;
  for (int i = 1; i <= n; ++i) list += fnd::format("%@{\"tag\":\"热门%d\"}", i > 1 ? "," : "", i);
  return envelope("{\"tags\":{\"list\":[" + list + "]}}");
}

// For example, first 21 and n 20 give channels 21 to 40 and the cursor "c41", which is sent even
// when hasMore is false.
std::string channelPage(int first, int n, bool hasMore, long total) {
  std::string list;
  for (int i = first; i < first + n; ++i)
    list += fnd::format("%@{\"tag\":\"频道%d\",\"count\":%d}", i > first ? "," : "", i, i);
  return envelope("{\"tags\":{\"list\":[" + list + "],\"hasMore\":" + (hasMore ? "true" : "false") +
                  ",\"nextCursorId\":\"c" + std::to_string(first + n) + "\"},\"totalHits\":" + std::to_string(total) +
                  "}");
}

// Entry 5 has the id "r5" while its user has "p5", so mixing up the two ids shows.
std::string peoplePage(int first, int n, long total) {
  std::string list;
  for (int i = first; i < first + n; ++i)
    list +=
        fnd::format("%@{\"id\":\"r%d\",\"user\":{\"id\":\"p%d\",\"name\":\"人%d\"}}", i > first ? "," : "", i, i, i);
  return envelope("{\"users\":{\"list\":[" + list + "],\"hasMore\":false},\"totalHits\":" + std::to_string(total) +
                  "}");
}

// Texts go in unescaped and must hold no quote or backslash.
std::string suggestions(const std::vector<std::string>& texts) {
  std::string list;
  for (size_t i = 0; i < texts.size(); ++i) list += fnd::format("%@{\"text\":\"%@\"}", i ? "," : "", texts[i]);
  return envelope("{\"texts\":{\"list\":[" + list + "]}}");
}

// With a repeated key the first value counts. Python's print ends with a newline, which the loop
// strips.
std::string queryValueByPython(const std::string& target, const std::string& key) {
  std::string out;
  testsupport::runCommand(
      "python3 -c \"import sys,urllib.parse as u; q=u.urlsplit(sys.argv[1]).query; "
      "print(u.parse_qs(q)[sys.argv[2]][0])\" '" +
          target + "' '" + key + "'",
      &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace searchtest
