/*
 * Sends an entry's own text to the shared overlay, which ignores nil.
 */
#include "QVCore/VyCore/Core/QVLoggerItem.h"

#include "QVCore/VyCore/Core/QVLogger.h"

void QVLoggerItem::flushLog() const { QVLogger::getInstance()->appendLog(loggerString()); }
