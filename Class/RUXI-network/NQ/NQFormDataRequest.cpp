/*
 * Collects form fields and file parts and turns them into a POST body just before the request is
 * sent. The setters only fill two lists; buildPostBody checks the named files, picks the
 * URL-encoded or multipart form, appends the bytes through the base class and then lets the base
 * class finish the body. Replacing setters first erase the entries of the same key and then use
 * the adding ones. Changes made to the lists after the body is built do not reach it.
 */
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"

#include <algorithm>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"

namespace {

// Text placed inside a quoted header parameter: quotes and line breaks escaped.
std::string quotedParameter(const std::string& s) {
  // A raw quote would end the parameter and a raw line break would end the header line, so a"b
  // becomes a%22b.
  std::string out;
  for (char c : s) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

NQFormDataRequest::NQFormDataRequest(const fnd::URL& newURL) : NQHTTPRequest(newURL) { setRequestMethod("POST"); }

std::shared_ptr<NQFormDataRequest> NQFormDataRequest::requestWithURL(const fnd::URL& newURL) {
  return std::make_shared<NQFormDataRequest>(newURL);
}

void NQFormDataRequest::addPostValueForKey(const fnd::Value& value, const std::string& key) {
  if (key.empty()) return;
  postData_.push_back(Field{key, value.isString() ? value.string() : value.description()});
}

void NQFormDataRequest::setPostValueForKey(const fnd::Value& value, const std::string& key) {
  if (value.isNil()) return;
  // Erased before adding, so the new value goes to the end of the list and does not keep the old
  // field's place. The nil check comes first so that nil leaves the earlier fields standing.
  std::erase_if(postData_, [&](const Field& f) { return f.key == key; });
  addPostValueForKey(value, key);
}

void NQFormDataRequest::setDataForKey(const fnd::Bytes& data, const std::string& key) {
  std::erase_if(fileData_, [&](const FilePart& f) { return f.key == key; });
  addDataWithFileNameAndContentTypeForKey(data, "file", "application/octet-stream", key);
}

void NQFormDataRequest::addDataWithFileNameAndContentTypeForKey(const fnd::Bytes& data, const std::string& fileName,
                                                                const std::string& contentType,
                                                                const std::string& key) {
  // The empty file path marks this as an in-memory part: it skips the existence check, and the
  // multipart builder takes its bytes from data.
  FilePart part{key, fileName, contentType.empty() ? "application/octet-stream" : contentType, {}, data};
  fileData_.push_back(std::move(part));
}

void NQFormDataRequest::setFileForKey(const std::string& filePath, const std::string& key) {
  std::erase_if(fileData_, [&](const FilePart& f) { return f.key == key; });
  addFileWithFileNameAndContentTypeForKey(filePath, fnd::lastPathComponent(filePath), "", key);
}

void NQFormDataRequest::addFileWithFileNameAndContentTypeForKey(const std::string& filePath,
                                                                const std::string& fileName,
                                                                const std::string& contentType,
                                                                const std::string& key) {
  std::string type = contentType;
  // An explicit type wins; otherwise the path decides, with plain octets as the last resort.
  if (type.empty()) type = mimeTypeForFileAtPath(filePath).value_or("application/octet-stream");
  fileData_.push_back(FilePart{key, fileName, type, filePath, {}});
}

void NQFormDataRequest::buildPostBody() {
  // A second call must not append the same fields to the body again.
  if (haveBuiltPostBody()) return;
  // Every named file must be there before anything is sent.
  for (const auto& part : fileData_) {
    if (!part.filePath.empty() && !fnd::FileManager::fileExists(part.filePath)) {
      // Returning here leaves the body unbuilt; main looks at the stored error right after this
      // call and stops before a message is made.
      failWithError(fnd::Error::make(
          NQHTTPRequestErrorDomain, NQErrorFileManagement,
          fnd::Dictionary{{fnd::kLocalizedDescriptionKey, fnd::format("No file exists at %@", part.filePath)}}));
      return;
    }
  }
  if (!fileData_.empty()) {
    // Set before the first append, so that the parts go to disk from the start and large files
    // need not be held in memory.
    setShouldStreamPostDataFromDisk(true);
    buildMultipartFormDataPostBody();
  } else if (!postData_.empty()) {
    buildURLEncodedPostBody();
  }
  NQHTTPRequest::buildPostBody();
}

void NQFormDataRequest::buildURLEncodedPostBody() {
  addRequestHeaderValue("Content-Type", fnd::format("application/x-www-form-urlencoded; charset=%@", stringEncoding_));
  std::string body;
  for (const auto& field : postData_) {
    // The separator goes before each field but the first: a=1 and b=2 give "a=1&b=2". Keys and
    // values are encoded, so an & inside a value cannot be taken for a separator.
    if (!body.empty()) body += '&';
    body += fnd::percentEncode(field.key) + '=' + fnd::percentEncode(field.value);
  }
  appendPostData(std::string_view(body));
}

void NQFormDataRequest::buildMultipartFormDataPostBody() {
  const std::string boundary = "0xKhTmLbOuNdArY-" + fnd::uuidString();
  addRequestHeaderValue("Content-Type",
                        fnd::format("multipart/form-data; charset=%@; boundary=%@", stringEncoding_, boundary));
  // The line break in front belongs to the delimiter and not to the part before it, so a part's
  // bytes arrive without an added line end.
  const std::string separator = "\r\n--" + boundary + "\r\n";
  appendPostData(std::string_view("--" + boundary + "\r\n"));
  size_t index = 0;
  const size_t total = postData_.size() + fileData_.size();
  for (const auto& field : postData_) {
    // The view points into a temporary string that lives until the end of this statement, so
    // appendPostData has to use the bytes before it returns.
    appendPostData(std::string_view(
        fnd::format("Content-Disposition: form-data; name=\"%@\"\r\n\r\n", quotedParameter(field.key))));
    appendPostData(std::string_view(field.value));
    // The separator stands between parts only. With 2 fields and 1 file total is 3: it follows
    // parts 1 and 2, and the closing boundary follows part 3.
    if (++index != total) appendPostData(std::string_view(separator));
  }
  for (const auto& part : fileData_) {
    appendPostData(std::string_view(fnd::format("Content-Disposition: form-data; name=\"%@\"; filename=\"%@\"\r\n",
                                                quotedParameter(part.key), quotedParameter(part.fileName))));
    appendPostData(std::string_view(fnd::format("Content-Type: %@\r\n\r\n", part.contentType)));
    if (!part.filePath.empty()) {
      appendPostDataFromFile(part.filePath);
    } else {
      appendPostData(part.data);
    }
    if (++index != total) appendPostData(std::string_view(separator));
  }
  appendPostData(std::string_view("\r\n--" + boundary + "--\r\n"));
}

NQHTTPRequestRef NQFormDataRequest::makeRequestOfSameKind(const fnd::URL& newURL) const {
  return std::make_shared<NQFormDataRequest>(newURL);
}

void NQFormDataRequest::copySettingsInto(NQHTTPRequest& copy) const {
  NQHTTPRequest::copySettingsInto(copy);
  // The base settings are copied for any kind of request; the form lists are added only when the
  // copy is a form request too.
  if (auto* form = dynamic_cast<NQFormDataRequest*>(&copy)) {
    form->postData_ = postData_;
    form->fileData_ = fileData_;
    form->stringEncoding_ = stringEncoding_;
  }
}
