// QVImageUrlSizes: the addresses of one picture in the sizes the service
// makes of it (L, M, A, I, S, T), as a post keeps its photo's and an album its
// cover's; each item reads them from its own reply keys. A post also keeps a
// K size of its own.
#pragma once

#include <optional>
#include <string>

class QVImageUrlSizes {
 public:
  using OptString = std::optional<std::string>;
  const OptString& imageUrlL() const { return imageUrlL_; }
  void setImageUrlL(OptString v) { imageUrlL_ = std::move(v); }
  const OptString& imageUrlM() const { return imageUrlM_; }
  void setImageUrlM(OptString v) { imageUrlM_ = std::move(v); }
  const OptString& imageUrlA() const { return imageUrlA_; }
  void setImageUrlA(OptString v) { imageUrlA_ = std::move(v); }
  const OptString& imageUrlI() const { return imageUrlI_; }
  void setImageUrlI(OptString v) { imageUrlI_ = std::move(v); }
  const OptString& imageUrlS() const { return imageUrlS_; }
  void setImageUrlS(OptString v) { imageUrlS_ = std::move(v); }
  const OptString& imageUrlT() const { return imageUrlT_; }
  void setImageUrlT(OptString v) { imageUrlT_ = std::move(v); }

 protected:
  OptString imageUrlL_, imageUrlM_, imageUrlA_, imageUrlI_, imageUrlS_, imageUrlT_;
};
