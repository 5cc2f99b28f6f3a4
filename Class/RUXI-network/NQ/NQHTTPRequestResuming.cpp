// Resuming a file download: the size of the partial file kept, the "Range"
// asked for from there, and whether the reply continues the file, replaces it
// or finds it already whole.
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestHeaderFields.h"

#include <optional>
#include <string>

#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/HTTPMessage.h"

namespace {

// "bytes first-last/complete" or "bytes */complete" (RFC 9110 section 14.4);
// a missing number is nullopt, and false when the value is neither form.
bool parseContentRange(const std::string& text, std::optional<uint64_t>* first, std::optional<uint64_t>* complete) {
  std::string value = fnd::trimWhitespace(text);
  if (value.size() < 6 || !fnd::caseInsensitiveEquals(value.substr(0, 6), "bytes ")) return false;
  value = fnd::trimWhitespace(value.substr(6));
  size_t slash = value.find('/');
  if (slash == std::string::npos) return false;
  std::string span = value.substr(0, slash);
  std::string total = value.substr(slash + 1);
  first->reset();
  complete->reset();
  if (total != "*") {
    *complete = parseContentLength(total);
    if (!*complete) return false;
  }
  if (span == "*") return true;
  size_t dash = span.find('-');
  if (dash == std::string::npos) return false;
  *first = parseContentLength(span.substr(0, dash));
  auto last = parseContentLength(span.substr(dash + 1));
  return *first && last && **first <= *last;
}

}  // namespace

bool NQHTTPRequest::decideResumeFromResponse() {
  resumeDisposition_ = ResumeDisposition::StartOver;
  // Only a Range this request set itself to resume its own partial file.
  const bool sentRange = request_ && request_->hasHeaderField("Range");
  if (!sentRange || !allowResumeForFileDownloads_ || partialDownloadSize_ == 0 || downloadDestinationPath_.empty() ||
      isHEADTwin_) {
    return true;
  }
  std::optional<uint64_t> first, complete;
  const bool rangeRead = parseContentRange(headerValue(responseHeaders_, "Content-Range"), &first, &complete);
  if (responseStatusCode_ == 206) {
    // The body must continue the kept bytes exactly.
    if (rangeRead && first && *first == partialDownloadSize_) {
      resumeDisposition_ = ResumeDisposition::Append;
      return true;
    }
  } else if (responseStatusCode_ == 416) {
    // Nothing is left to ask for when the kept bytes are the whole resource.
    if (rangeRead && !first && complete && *complete == partialDownloadSize_) {
      resumeDisposition_ = ResumeDisposition::AlreadyComplete;
      return true;
    }
  } else {
    // Any other reply is the resource itself (or an error page): it never
    // lands after the kept bytes, and the expected size (taken next from the
    // reply's length) no longer counts them.
    partialDownloadSize_ = 0;
    return true;
  }
  cancelLoad();
  failWithError(makeError(
      NQErrorConnectionFailure,
      fnd::format(
          "The server's reply (status %d, Content-Range '%@') does not continue the partial download of %llu bytes",
          responseStatusCode_, headerValue(responseHeaders_, "Content-Range"),
          static_cast<unsigned long long>(partialDownloadSize_))));
  return false;
}

void NQHTTPRequest::updatePartialDownloadSize() {
  if (allowResumeForFileDownloads_ && !downloadDestinationPath_.empty() && !temporaryFileDownloadPath_.empty() &&
      fnd::FileManager::fileExists(temporaryFileDownloadPath_)) {
    fnd::ErrorRef err;
    auto attributes = fnd::FileManager::attributes(temporaryFileDownloadPath_, &err);
    if (!attributes) {
      failWithError(
          fileError(fnd::format("Failed to get attributes for file at path '%@'", temporaryFileDownloadPath_), err));
      return;
    }
    partialDownloadSize_ = attributes->size;
  }
}

bool NQHTTPRequest::updateRangeFromPartialFile() {
  if (!allowResumeForFileDownloads_ || downloadDestinationPath_.empty()) return true;
  partialDownloadSize_ = 0;
  updatePartialDownloadSize();
  if (error_) return false;
  removeHeaderNamed(requestHeaders_, "Range");
  if (request_) request_->removeHeaderField("Range");
  if (partialDownloadSize_ > 0) {
    std::string range = fnd::format("bytes=%llu-", static_cast<unsigned long long>(partialDownloadSize_));
    requestHeaders_.set("Range", range);
    if (request_) request_->setHeaderField("Range", range);
  }
  return true;
}
