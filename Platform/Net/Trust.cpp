/*
 * Judges a server's certificate chain with OpenSSL for use by a TLS server. The chain and host
 * name are fixed at creation, and evaluate() builds a new store and context on each call from them
 * and from the anchors and date set so far. Its return value says only that the evaluation ran;
 * the verdict is in the result argument.
 */
#include "Platform/Net/Trust.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "Platform/Net/URLParts.h"

namespace net {

namespace {

// d2i_X509 advances the pointer it is given, hence the local p. The caller owns the result, which
// is null when the DER does not parse.
X509* toX509(const Certificate& c) {
  const unsigned char* p = c.der().data();
  return d2i_X509(nullptr, &p, static_cast<long>(c.der().size()));
}

}  // namespace

std::shared_ptr<Trust> Trust::makeForSSL(std::vector<CertificateRef> chain, std::string hostName) {
  // evaluate() dereferences chain_[0] unchecked and relies on this test; null entries further on
  // are skipped there.
  if (chain.empty() || !chain[0]) return nullptr;
  std::shared_ptr<Trust> t(new Trust());
  t->chain_ = std::move(chain);
  t->host_ = std::move(hostName);
  return t;
}

int Trust::setAnchorCertificates(std::vector<CertificateRef> anchors) {
  for (const auto& a : anchors) {
    if (!a) return kErrSecParamStatus;
  }
  anchors_ = std::move(anchors);
  anchorsSet_ = true;
  anchorsOnly_ = true;
  return kErrSecSuccessStatus;
}

int Trust::evaluate(TrustResult* result) {
  if (!result) return kErrSecParamStatus;
  X509_STORE* store = X509_STORE_new();
  // The system's roots are left out only when anchors were set and are exclusive, so
  // setAnchorCertificatesOnly(true) alone changes nothing.
  if (!anchorsSet_ || !anchorsOnly_) X509_STORE_set_default_paths(store);
  for (const auto& a : anchors_) {
    if (X509* x = toX509(*a)) {
      X509_STORE_add_cert(store, x);
      // The store holds its own reference, whereas the untrusted stack below takes over the one
      // pushed.
      X509_free(x);
    }
  }
  X509* leaf = toX509(*chain_[0]);
  STACK_OF(X509)* untrusted = sk_X509_new_null();
  for (size_t i = 1; i < chain_.size(); ++i) {
    if (!chain_[i]) continue;
    if (X509* x = toX509(*chain_[i])) sk_X509_push(untrusted, x);
  }
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  int ok = 0;
  if (leaf && X509_STORE_CTX_init(ctx, store, leaf, untrusted) == 1) {
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    if (!host_.empty()) {
      if (isIPAddress(host_)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, host_.c_str());
      } else {
        X509_VERIFY_PARAM_set1_host(param, host_.c_str(), host_.size());
      }
    }
    if (verifyDate_ > 0) X509_VERIFY_PARAM_set_time(param, static_cast<time_t>(verifyDate_));
    ok = X509_verify_cert(ctx);
    lastError_ = ok == 1 ? 0 : X509_STORE_CTX_get_error(ctx);
  } else {
    lastError_ = X509_V_ERR_UNSPECIFIED;
  }
  X509_STORE_CTX_free(ctx);
  sk_X509_pop_free(untrusted, X509_free);
  if (leaf) X509_free(leaf);
  X509_STORE_free(store);
  if (ok == 1) {
    *result = TrustResult::Unspecified;
  } else if (!leaf) {
    *result = TrustResult::FatalTrustFailure;
  } else {
    *result = TrustResult::RecoverableTrustFailure;
  }
  return kErrSecSuccessStatus;
}

}  // namespace net
