/*
 * Turns a picker choice into keyed values and back. Writing and reading share one pair of virtual
 * methods, encodeWithCoder and initWithCoder, so a subclass's fields travel both in the in-memory
 * dictionary and in the file. filterItemClassChain is the gate for both forms: a class name that
 * doesn't lead up to QVFilterItem is neither written to a file nor instantiated. File reading ends
 * in unarchivedValue, so it passes the same checks.
 */
#include "Class/Controllers/Publish/QVFilterItem.h"

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/UI/Image.h"

namespace {

constexpr const char* kFilterItemClassKey = "$class";
constexpr const char* kFilterItemClassesKey = "$classes";

// An unset string writes no key, while an empty one is written, so the two stay distinct after
// reading.
void setCodedString(fnd::Dictionary& coder, const char* key, const QVFilterItem::OptString& v) {
  if (v) coder.set(key, *v);
}

// A value of another type reads like a missing key.
QVFilterItem::OptString codedString(const fnd::Dictionary& coder, const char* key) {
  const std::string* s = coder.get(key).stringPtr();
  return s ? QVFilterItem::OptString(*s) : std::nullopt;
}

// The class and its ancestors up to QVFilterItem, most derived first; empty
// when the name is not a declared kind of filter item.
fnd::Array filterItemClassChain(const std::string& name) {
  fnd::Array chain;
  std::optional<std::string> at = name;
  // The depth limit ends the walk after 32 names, even if the ancestry were circular. Reaching the
  // limit or running out of ancestors gives the empty result.
  for (int depth = 0; at && !at->empty() && depth < 32; ++depth) {
    chain.push_back(fnd::Value(*at));
    if (*at == QVFilterItem::staticClassName()) return chain;
    at = fnd::classes::superclassName(*at);
  }
  return {};
}

}  // namespace

QVFilterItem::QVFilterItem(OptString filterName, OptString imageName, uint64_t selectionStyle, OptString selector)
    : btnText_(std::move(filterName)),
      btnImageName_(std::move(imageName)),
      selectionStyle_(selectionStyle),
      customSelector_(std::move(selector)) {}

// filterId is not coded, so an item read back has none until it is set again.
void QVFilterItem::encodeWithCoder(fnd::Dictionary& coder) const {
  setCodedString(coder, "BtnText", btnText_);
  setCodedString(coder, "BtnImageUrl", btnImageUrl_);
  setCodedString(coder, "BtnImageName", btnImageName_);
  setCodedString(coder, "BtnPlaceholderImageName", btnPlaceholderImageName_);
  coder.set("SelectionStyle", static_cast<int64_t>(selectionStyle_));
  if (btnImage_) coder.set("BtnImage", fnd::Value::data(btnImage_->pngData()));
  setCodedString(coder, "CustomSelector", customSelector_);
  coder.set("IsNew", isNew_);
}

void QVFilterItem::initWithCoder(const fnd::Dictionary& coder) {
  btnText_ = codedString(coder, "BtnText");
  btnImageUrl_ = codedString(coder, "BtnImageUrl");
  btnImageName_ = codedString(coder, "BtnImageName");
  const fnd::Bytes* image = coder.get("BtnImage").dataPtr();
  btnImage_ = image ? ui::Image::fromData(*image) : nullptr;
  btnPlaceholderImageName_ = codedString(coder, "BtnPlaceholderImageName");
  const fnd::Value& style = coder.get("SelectionStyle");
  // A missing or non-integer style falls back to 0, the style the list view treats as single
  // choice.
  selectionStyle_ = style.isInteger() ? style.uint64Value() : 0;
  const OptString selectorName = codedString(coder, "CustomSelector");
  customSelector_ = selectorName ? customSelectorNamed(*selectorName) : std::nullopt;
  const fnd::Value& isNew = coder.get("IsNew");
  isNew_ = isNew.isBool() && isNew.boolValue();
}

// The image pointer is copied, not the image, so both items share one ui::Image afterwards.
void QVFilterItem::copyValueFrom(const QVFilterItem& other) {
  filterId_ = other.filterId_;
  btnText_ = other.btnText_;
  btnImage_ = other.btnImage_;
  btnImageName_ = other.btnImageName_;
  btnImageUrl_ = other.btnImageUrl_;
  btnPlaceholderImageName_ = other.btnPlaceholderImageName_;
  selectionStyle_ = other.selectionStyle_;
  customSelector_ = other.customSelector_;
  isNew_ = other.isNew_;
}

fnd::Value QVFilterItem::archivedValue() const {
  fnd::Dictionary coder;
  const std::string name = className();
  coder.set(kFilterItemClassKey, name);
  coder.set(kFilterItemClassesKey, fnd::Value(filterItemClassChain(name)));
  encodeWithCoder(coder);
  return fnd::Value(std::move(coder));
}

std::shared_ptr<QVFilterItem> QVFilterItem::unarchivedValue(const fnd::Value& archive) {
  const fnd::Dictionary* coder = archive.dictPtr();
  if (!coder) return nullptr;
  const std::string* name = coder->get(kFilterItemClassKey).stringPtr();
  // The name is checked before anything is made, so no object of an unrelated class is
  // constructed. The chain is worked out anew from the declared classes; the stored "$classes" is
  // not consulted.
  if (!name || filterItemClassChain(*name).empty()) return nullptr;
  auto item = fnd::objectCast<QVFilterItem>(fnd::classes::make(*name));
  if (!item) return nullptr;
  item->initWithCoder(*coder);
  return item;
}

// An action has to be listed here to survive archiving: a name that isn't is still written but
// comes back as no selector.
QVFilterItem::OptString QVFilterItem::customSelectorNamed(const std::string& name) {
  // The actions pickers perform for an action choice.
  static constexpr const char* kFilterItemActions[] = {"uploadMusicButtonTouched"};
  for (const char* action : kFilterItemActions) {
    if (name == action) return name;
  }
  return std::nullopt;
}

bool QVFilterItem::writeToDataFileAtomically(const std::string& path, bool atomically) const {
  fnd::ArchivedObject root;
  const std::string name = className();
  for (const fnd::Value& c : filterItemClassChain(name)) root.classes.push_back(c.string());
  // An undeclared class fails here, before the file is touched.
  if (root.classes.empty()) return false;
  encodeWithCoder(root.fields);
  return fnd::writeKeyedArchiveFile(path, root, atomically);
}

std::shared_ptr<QVFilterItem> QVFilterItem::readFromDataFile(const std::string& path) {
  auto root = fnd::readKeyedArchiveFile(path, [](const std::string& name, const std::vector<std::string>&) {
    return !filterItemClassChain(name).empty();
  });
  if (!root) return nullptr;
  fnd::Dictionary coder = root->fields;
  // The file keeps the class apart from the fields, so the name is put back under the key
  // unarchivedValue looks for. The front entry is the most derived class.
  coder.set(kFilterItemClassKey, root->classes.front());
  return unarchivedValue(fnd::Value(std::move(coder)));
}
