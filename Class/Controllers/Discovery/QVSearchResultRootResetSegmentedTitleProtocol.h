// QVSearchResultRootResetSegmentedTitleProtocol: the result pager takes a
// segment's new title (its count of hits and its label) from the segment.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

class QVSearchResultRootResetSegmentedTitleProtocol {
 public:
  virtual ~QVSearchResultRootResetSegmentedTitleProtocol() = default;
  virtual void updateSearchResultRootViewControllerSegmentedTitleCaller(
      const std::string& title, const std::shared_ptr<ui::ViewController>& caller) = 0;

  // "%@%@": the count of hits ("99+" from 99 on) then the label.
  static std::string segmentTitle(int64_t totalCount, const std::string& label);
  // Reports the page's title to its parent when the parent takes titles.
  static void reportTitle(const std::shared_ptr<ui::ViewController>& page, int64_t totalCount,
                          const std::string& label);
};
