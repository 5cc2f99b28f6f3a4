// JXTextView: a text view that tells its delegate when its content height
// changes (a width change alone tells nobody) and offers only cut, copy,
// paste, select and select all in its edit menu.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/TextView.h"

class JXTextView;

class JXTextViewDelegate {
 public:
  virtual ~JXTextViewDelegate() = default;
  virtual void textViewDidChangeContentSize(JXTextView& textView, ui::Size contentSize) {}
};

class JXTextView : public ui::TextView {
 public:
  explicit JXTextView(const ui::Rect& frame = {}) : ui::TextView(frame) {}
  std::shared_ptr<JXTextViewDelegate> qvdelegate() const { return qvdelegate_.lock(); }
  void setQvdelegate(const std::shared_ptr<JXTextViewDelegate>& d) { qvdelegate_ = d; }

  void setContentSize(ui::Size size) override;
  bool canPerformAction(const std::string& action) const override;
  RUXI_CLASS(JXTextView, ui::TextView)

 private:
  std::weak_ptr<JXTextViewDelegate> qvdelegate_;
};
