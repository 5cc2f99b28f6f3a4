// Replies and helpers of the search suites: reply bodies in the product's
// envelope, the search screen opened as the channels page opens it, and the
// search bar's parts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"

namespace searchtest {

std::string envelope(const std::string& response);
// Hot channels "热门1".."热门n".
std::string hotChannels(int n);
// A page of n channels ("频道<first>".., post count = the number), the total and whether more follow.
std::string channelPage(int first, int n, bool hasMore, long total);
// A page of n people ("人<first>"..) and the total.
std::string peoplePage(int first, int n, long total);
std::string suggestions(const std::vector<std::string>& texts);
// The value of a query key in a request target, decoded by Python's parse_qs.
std::string queryValueByPython(const std::string& target, const std::string& key);

}  // namespace searchtest
