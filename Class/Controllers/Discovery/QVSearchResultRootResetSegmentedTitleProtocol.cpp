/*
 * Turns a count of hits and a label into a segment title and hands it to the page's parent, if
 * that parent implements this protocol.
 */
#include "Class/Controllers/Discovery/QVSearchResultRootResetSegmentedTitleProtocol.h"

#include "Platform/Foundation/Format.h"
#include "Platform/UI/ViewController.h"

std::string QVSearchResultRootResetSegmentedTitleProtocol::segmentTitle(int64_t totalCount, const std::string& label) {
  // 98 stays "98" and 99 becomes "99+"; 12 with "用户" reads "12用户".
  const std::string count = totalCount > 98 ? std::string("99+") : fnd::format("%ld", static_cast<long>(totalCount));
  return fnd::format("%@%@", count, label);
}

void QVSearchResultRootResetSegmentedTitleProtocol::reportTitle(const std::shared_ptr<ui::ViewController>& page,
                                                                int64_t totalCount, const std::string& label) {
  if (!page) return;
  auto parent = page->parentViewController();
  // With no parent, or one of another type, the cast gives null and the title is dropped.
  if (auto* pager = dynamic_cast<QVSearchResultRootResetSegmentedTitleProtocol*>(parent.get()))
    pager->updateSearchResultRootViewControllerSegmentedTitleCaller(segmentTitle(totalCount, label), page);
}
