// AttributedLabel: a label whose text carries links: links added by range
// (addLinkToURL) or found in the text (URLs, when link detection is on), drawn
// with linkAttributes (activeLinkAttributes while a finger is on the link),
// tappable (the delegate hears attributedLabelDidSelectLinkWithURL when a touch
// begins and ends on the same link), and placed in the bounds by a vertical
// alignment (centre, top, bottom). Ranges are UTF-16 units.
//
// Unlike a plain label it takes touches, and it draws the lines that fit the
// bounds from the top, centre or bottom.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Label.h"

namespace ui {

class AttributedLabel;

enum class AttributedLabelVerticalAlignment { Center = 0, Top = 1, Bottom = 2 };

class AttributedLabelDelegate {
 public:
  virtual ~AttributedLabelDelegate();
  virtual void attributedLabelDidSelectLinkWithURL(AttributedLabel& label, const std::string& url) {}
};

class AttributedLabel : public Label {
 public:
  struct Link {
    std::string url;
    TextRange range;
    bool operator==(const Link&) const = default;
  };

  AttributedLabel();
  explicit AttributedLabel(const Rect& frame);
  ~AttributedLabel() override;

  // Plain text: links are found again when detection is on; added links go.
  void setText(const std::string& text) override;
  // The text with the label's font, colour and alignment, then changed by
  // configure (which may add attributes), as the attributed text.
  void setTextAfterInheritingLabelAttributesAndConfiguringWithBlock(
      const std::string& text, const std::function<AttributedString(AttributedString)>& configure);
  void addLinkToURLWithRange(const std::string& url, TextRange range);
  const std::vector<Link>& links() const { return links_; }

  // Finds http, https and www links in new text (off by default).
  bool detectsLinks() const { return detectsLinks_; }
  void setDetectsLinks(bool d);

  // Blue and underlined unless set.
  const TextAttributes& linkAttributes() const { return linkAttributes_; }
  void setLinkAttributes(const TextAttributes& a);
  // Applied over the link attributes while the link is touched (nothing by default).
  const TextAttributes& activeLinkAttributes() const { return activeLinkAttributes_; }
  void setActiveLinkAttributes(const TextAttributes& a);

  AttributedLabelVerticalAlignment verticalAlignment() const { return verticalAlignment_; }
  void setVerticalAlignment(AttributedLabelVerticalAlignment a);

  std::shared_ptr<AttributedLabelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<AttributedLabelDelegate>& d) { delegate_ = d; }

  // The link under a point of the bounds (none between or beside the glyphs).
  std::optional<Link> linkAtPoint(Point p) const;
  // The UTF-16 index of the character under a point, if any.
  std::optional<size_t> characterIndexAtPoint(Point p) const;
  // The link being touched now.
  const std::optional<Link>& activeLink() const { return activeLink_; }
  // The text as drawn: the label's, with the link attributes over the links.
  AttributedString displayedText() const;

  void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  Rect textRectForBounds(const Rect& bounds, int numberOfLines) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "AttributedLabel"; }

 private:
  // Lines that fit the height and the top they start at.
  TextLayout fittedLayout(double* top) const;
  void detect();
  std::vector<Link> links_;
  TextAttributes linkAttributes_;
  TextAttributes activeLinkAttributes_;
  std::optional<Link> activeLink_;
  AttributedLabelVerticalAlignment verticalAlignment_ = AttributedLabelVerticalAlignment::Center;
  std::weak_ptr<AttributedLabelDelegate> delegate_;
  bool detectsLinks_ = false;
  // What the last draw drew, good while the look (displayGeneration()), the
  // bounds and the text measurer stay the same.
  struct Drawn {
    bool valid = false;
    uint64_t generation = 0;
    const void* measurer = nullptr;
    Rect bounds;
    TextLayout layout;
    double top = 0;
    AttributedString text;
    ShapedText shaped;
  };
  Drawn drawn_;
};

}  // namespace ui
