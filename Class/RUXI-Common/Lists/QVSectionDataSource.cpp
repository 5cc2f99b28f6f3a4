/*
 * Builds table sections and filters the values added to their rows. Both factories run
 * initWithHeader, which resets titles, heights and rows; a section made with the bare constructor
 * keeps heights of -1 until that call. The array form hands its elements one by one to
 * addCellItem, so a mixed array keeps its cell items in order and drops the rest.
 */
#include "Class/RUXI-Common/Lists/QVSectionDataSource.h"

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"
#include "Platform/UI/View.h"

QVSectionDataSource::QVSectionDataSource() = default;
QVSectionDataSource::~QVSectionDataSource() = default;

void QVSectionDataSource::initWithHeader(std::optional<std::string> header) {
  QVHJBaseItem::init();
  header_ = std::move(header);
  headerHeightPortrait_ = 40;
  headerHeightLandscape_ = 40;
  footer_.reset();
  footerHeightPortrait_ = 0;
  footerHeightLandscape_ = 0;
  rows_.clear();
  portrait_ = true;
}

std::shared_ptr<QVSectionDataSource> QVSectionDataSource::sectionDataSourceWithHeader(
    std::optional<std::string> header) {
  auto section = std::make_shared<QVSectionDataSource>();
  section->initWithHeader(std::move(header));
  return section;
}

std::shared_ptr<QVSectionDataSource> QVSectionDataSource::sectionDataSourceWithoutHeader() {
  auto section = sectionDataSourceWithHeader(std::nullopt);
  // Must follow the factory call, which sets the header heights to 40: a nil header alone would
  // still reserve 40 points.
  section->headerHeightPortrait_ = section->headerHeightLandscape_ = 0;
  section->footerHeightPortrait_ = section->footerHeightLandscape_ = 0;
  return section;
}

void QVSectionDataSource::addCellItem(const fnd::Value& object) {
  if (auto item = object.objectAs<QVHJBaseCellItem>()) rows_.push_back(std::move(item));
}

void QVSectionDataSource::addCellItems(const fnd::Value& object) {
  const fnd::Array* list = object.arrayPtr();
  if (!object.isArray() || !list) return;
  for (const fnd::Value& element : *list) addCellItem(element);
}
