// voiceCommentPlaying: the player's object of a row that carries a voice
// comment (a comment row of the post screen, a message row of the
// notifications list): the clip is the audio of the row's entry, played on the
// normal level, and its states go to the voice button of the cell that last
// showed the row, only while that cell still shows it (a cell reused for
// another row keeps its own button).
//
// Row gives entry() (the comment or message, with audioItem()) and
// showingCell() (a cell with cellItem() and audioCommentButton()).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/RUXI-Common/Media/Player/QVOwnedPlaying.h"

template <class Row, class Entry>
std::shared_ptr<QVFeedPlaying> voiceCommentPlaying(const std::shared_ptr<Row>& row,
                                                   std::shared_ptr<Entry> (Row::*entry)() const) {
  using Playing = QVOwnedClipPlaying<Row>;
  return std::make_shared<Playing>(
      row, typename Playing::Hooks{.audio = [entry](Row& r) -> std::shared_ptr<QVAudioItem> {
                                     auto shown = (r.*entry)();
                                     return shown ? shown->audioItem() : nullptr;
                                   },
                                   .stateDidChange =
                                       [](Row& r, unsigned long state) {
                                         auto cell = r.showingCell();
                                         if (cell && cell->cellItem().get() == &r)
                                           cell->audioCommentButton()->updateWithPlayerState(state);
                                       }});
}
