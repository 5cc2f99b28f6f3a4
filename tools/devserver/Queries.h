// The service's queries whose plans must stay searches by index as the data
// grows: a conversation, the session list, the unread counts and the marking
// read every poll runs, gifts received and a post's likes. They live here so
// the service and the test that explains their plans read the same text.
#pragma once

namespace devserver::sql {

// The messages between ?1 and ?2 that ?1 still sees, newest first.
inline constexpr char kConversation[] =
    "SELECT id FROM messages WHERE (sender=?1 AND receiver=?2 AND sender_deleted=0) OR (sender=?2 AND"
    " receiver=?1 AND receiver_deleted=0) ORDER BY create_time DESC, id DESC";
// The newest message between ?1 and ?2 that ?1 still sees.
inline constexpr char kConversationLatest[] =
    "SELECT id FROM messages WHERE (sender=?1 AND receiver=?2 AND sender_deleted=0) OR (sender=?2 AND"
    " receiver=?1 AND receiver_deleted=0) ORDER BY create_time DESC, id DESC LIMIT 1";
// The people ?1 has a conversation with, the latest first.
inline constexpr char kSessions[] =
    "SELECT peer FROM (SELECT CASE WHEN sender=?1 THEN receiver ELSE sender END AS peer, MAX(create_time) AS t"
    " FROM messages WHERE (sender=?1 AND sender_deleted=0) OR (receiver=?1 AND receiver_deleted=0) GROUP BY"
    " peer) ORDER BY t DESC, peer";
// The messages from ?1 to ?2 that ?2 has not read.
inline constexpr char kSessionUnread[] =
    "SELECT COUNT(*) FROM messages WHERE sender=?1 AND receiver=?2 AND unread=1 AND receiver_deleted=0";
// Reading a conversation: the messages from ?1 to ?2 become read. Rows already
// read are left alone, so a poll with nothing new writes nothing.
inline constexpr char kMarkRead[] = "UPDATE messages SET unread=0 WHERE sender=?1 AND receiver=?2 AND unread=1";
// Every message ?1 has not read.
inline constexpr char kUnreadPrivate[] =
    "SELECT COUNT(*) FROM messages WHERE receiver=?1 AND unread=1 AND receiver_deleted=0";
// The gifts ?1 received.
inline constexpr char kReceivedGifts[] = "SELECT COUNT(*) FROM gift_sends WHERE receiver=?1";
// Person ?1 with the viewer ?2's relations and the person's counters.
inline constexpr char kPersonFull[] =
    "SELECT name, signature, avatar, background, verified, verify_info, register_time, source, mobile,"
    " EXISTS(SELECT 1 FROM follows WHERE follower=?2 AND followee=u.id),"
    " EXISTS(SELECT 1 FROM follows WHERE follower=u.id AND followee=?2),"
    " (SELECT COUNT(*) FROM follows WHERE followee=u.id), (SELECT COUNT(*) FROM follows WHERE follower=u.id),"
    " (SELECT COUNT(*) FROM gift_sends WHERE receiver=u.id), (SELECT COUNT(*) FROM albums WHERE user_id=u.id),"
    " (SELECT COALESCE(SUM(played),0) FROM posts WHERE user_id=u.id AND deleted=0),"
    " (SELECT COUNT(*) FROM posts WHERE user_id=u.id AND deleted=0)"
    " FROM users u WHERE id=?1";
// Post ?1 with its counters, its last five likers and whether the viewer ?2 likes it.
inline constexpr char kPost[] =
    "SELECT user_id, caption, image, audio, audio_length, create_time, played, viewed, latitude, longitude, poi,"
    " EXISTS(SELECT 1 FROM likes WHERE user_id=?2 AND post_id=p.id), (SELECT COUNT(*) FROM likes WHERE post_id=p.id),"
    " (SELECT COUNT(*) FROM comments WHERE post_id=p.id AND deleted=0),"
    " (SELECT group_concat(user_id) FROM"
    " (SELECT user_id FROM likes WHERE post_id=p.id ORDER BY create_time DESC LIMIT 5)), title"
    " FROM posts p WHERE id=?1 AND deleted=0";

}  // namespace devserver::sql
