// JXPublishIndexTopCellItem: the one row of the publish home, as high as the
// screen. It carries the job, whether the job arrived as a reopened draft (the
// drafts box button is hidden then) and the server's music-search constant
// "xm_forbidden" (unset: the search button shows; a picture address: the search
// button hides and the banner loads the picture; empty: the search button shows).
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"

class QVPostSession;

class JXPublishIndexTopCellItem : public JXBaseCellItem {
 public:
  RUXI_CLASS(JXPublishIndexTopCellItem, JXBaseCellItem)

  void initSettings() override;

  const std::shared_ptr<QVPostSession>& session() const { return session_; }
  void setSession(std::shared_ptr<QVPostSession> s) { session_ = std::move(s); }
  bool editingDraft() const { return editingDraft_; }
  void setEditingDraft(bool v) { editingDraft_ = v; }
  const std::optional<std::string>& xm_forbidden() const { return xm_forbidden_; }
  void setXm_forbidden(std::optional<std::string> v) { xm_forbidden_ = std::move(v); }

 private:
  std::shared_ptr<QVPostSession> session_;
  bool editingDraft_ = false;
  std::optional<std::string> xm_forbidden_;
};
