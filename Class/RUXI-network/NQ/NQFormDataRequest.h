// NQFormDataRequest: the request kind that posts form fields and files. Without
// file parts its fields go URL-encoded; with file parts the body is multipart
// form data written to a temporary file and streamed from there.
//
// Fields go out in the order they were added; in a multipart body every plain
// field comes first, then the file parts in the order added. Set everything
// before starting the request.
#pragma once

#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/ClassRegistry.h"

class NQFormDataRequest : public NQHTTPRequest {
 public:
  // The method is "POST".
  explicit NQFormDataRequest(const fnd::URL& newURL);
  static std::shared_ptr<NQFormDataRequest> requestWithURL(const fnd::URL& newURL);
  RUXI_CLASS(NQFormDataRequest, NQHTTPRequest)

  // One more field of that name (names may repeat); an empty key adds nothing.
  void addPostValueForKey(const fnd::Value& value, const std::string& key);
  // Replaces every earlier field of that name; a nil value does nothing.
  void setPostValueForKey(const fnd::Value& value, const std::string& key);
  // A file part from data: file name "file", type "application/octet-stream";
  // earlier file parts of the key are removed.
  void setDataForKey(const fnd::Bytes& data, const std::string& key);
  void addDataWithFileNameAndContentTypeForKey(const fnd::Bytes& data, const std::string& fileName,
                                               const std::string& contentType, const std::string& key);
  // A file part read from the file when the body is built: the path's last
  // component as file name, the type found for its extension. A missing file
  // fails the request.
  void setFileForKey(const std::string& filePath, const std::string& key);
  void addFileWithFileNameAndContentTypeForKey(const std::string& filePath, const std::string& fileName,
                                               const std::string& contentType, const std::string& key);

  // IANA name of the text encoding of fields (default "utf-8").
  const std::string& stringEncoding() const { return stringEncoding_; }
  void setStringEncoding(const std::string& encoding) { stringEncoding_ = encoding; }

  void buildPostBody() override;

 protected:
  NQHTTPRequestRef makeRequestOfSameKind(const fnd::URL& newURL) const override;
  void copySettingsInto(NQHTTPRequest& copy) const override;

 private:
  struct Field {
    std::string key;
    std::string value;
  };
  struct FilePart {
    std::string key;
    std::string fileName;
    std::string contentType;
    std::string filePath;  // read from here when set
    fnd::Bytes data;       // else these bytes
  };
  void buildURLEncodedPostBody();
  void buildMultipartFormDataPostBody();

  std::vector<Field> postData_;
  std::vector<FilePart> fileData_;
  std::string stringEncoding_ = "utf-8";
};
