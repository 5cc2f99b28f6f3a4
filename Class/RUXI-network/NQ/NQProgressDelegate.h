// NQProgressDelegate: a receiver of a request's upload or download progress.
// Every operation is optional and announced through respondsToSelector(); a
// progress view that only answers "setProgress:" gets values from 0 to 1 and
// none of the byte counts.
//
// Calls arrive on the main thread. Requests hold progress receivers weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class NQHTTPRequest;
using NQHTTPRequestRef = std::shared_ptr<NQHTTPRequest>;

inline constexpr const char* kNQSetProgressSelector = "setProgress:";
inline constexpr const char* kNQRequestDidReceiveBytesSelector = "request:didReceiveBytes:";
inline constexpr const char* kNQRequestDidSendBytesSelector = "request:didSendBytes:";
inline constexpr const char* kNQRequestIncrementDownloadSizeBySelector = "request:incrementDownloadSizeBy:";
inline constexpr const char* kNQRequestIncrementUploadSizeBySelector = "request:incrementUploadSizeBy:";

class NQProgressDelegate {
 public:
  virtual ~NQProgressDelegate() = default;

  virtual bool respondsToSelector(std::string_view selector) const { return false; }

  virtual void setProgress(float progress) {}
  // Byte counts since the previous report; negative when progress is taken back.
  virtual void requestDidReceiveBytes(const NQHTTPRequestRef& request, int64_t bytes) {}
  virtual void requestDidSendBytes(const NQHTTPRequestRef& request, int64_t bytes) {}
  // Changes of the expected total.
  virtual void requestIncrementDownloadSizeBy(const NQHTTPRequestRef& request, int64_t newLength) {}
  virtual void requestIncrementUploadSizeBy(const NQHTTPRequestRef& request, int64_t newLength) {}
};
