// QVPostLiking: a like or an unlike of a post, as the feed lists, the post
// screen and the full-screen player send it. The change shows at once on the
// shared post (its favored flag, its count and the signed-in person among its
// likers); the request then runs to its end even when the screen goes
// (QVFeedActionRequest), and a refusal undoes the change on the post before
// the caller's completion hears the outcome.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

class QVPostItem;
class WSQVFavorPostRequestModel;
class WSQVUnFavorPostRequestModel;

namespace postliking {

using Completion = std::function<void(bool succeeded)>;

// The change alone: liked or not, the count one up or down (never below
// zero), the signed-in person added to or taken from the likers.
void apply(QVPostItem& post, bool liked);

// Applies the like and sends it; answers the model sent.
std::shared_ptr<WSQVFavorPostRequestModel> like(const std::shared_ptr<QVPostItem>& post, Completion done = nullptr);
// Applies the unlike and sends it; answers the model sent.
std::shared_ptr<WSQVUnFavorPostRequestModel> unlike(const std::shared_ptr<QVPostItem>& post, Completion done = nullptr);

}  // namespace postliking
