// Certificate: an X.509 certificate read from DER.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace net {

class Certificate : public fnd::Object {
 public:
  // nullptr when the bytes are not one DER certificate.
  static std::shared_ptr<Certificate> fromDER(const fnd::Bytes& der);
  // nullptr when the text holds no PEM certificate (the first one is taken).
  static std::shared_ptr<Certificate> fromPEM(const std::string& pem);

  const fnd::Bytes& der() const { return der_; }
  // The subject's common name, else the whole subject, one line.
  std::string subjectSummary() const;
  // Lower-case hex SHA-256 of the DER bytes.
  std::string sha256Hex() const;

  bool isEqual(const fnd::Object& other) const override;
  size_t hash() const override;
  std::string description() const override;
  std::string className() const override { return "Certificate"; }

 private:
  Certificate() = default;
  fnd::Bytes der_;
};

using CertificateRef = std::shared_ptr<Certificate>;

}  // namespace net
