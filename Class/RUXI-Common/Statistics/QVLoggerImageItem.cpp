/*
 * Formats one image download's debug text from the inherited key and three plain figures.
 */
#include "Class/RUXI-Common/Statistics/QVLoggerImageItem.h"

#include "Platform/Foundation/Format.h"

std::optional<std::string> QVLoggerImageItem::loggerString() const {
  return fnd::format("DidLoad:%@\nSize:%.3fkb Http:%.3f WebP:%.3f", imageUrl(), imageSize_, dowloadTimeSpent_,
                     webpTimeSpent_);
}
