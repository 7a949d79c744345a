// LAN play as the edition and the host see it (see multiplayer.h).
#include "lan/multiplayer.h"

#include <cstdio>
#include <cstring>

#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "edition/high_scores.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

// Ties one LAN session to the menu pages and to the game's frame loop through a single shared
// record. The pages open the session on demand and poll it until it hands over a start blob, which
// raises the restart flag. After the restart the player's settings are saved, the host's are put
// in their place, and inputs are exchanged once per host frame. Each way a game ends runs through
// end_lan_game, which leaves the room and puts the saved settings back.
MultiplayerGlue multiplayer;
const LanSettings* multiplayer_lan_settings = &lan_default_settings;

namespace {

// The name a session opens with when the player has set none.
constexpr const char* default_player_name = "PLAYER";

// An open session is reused as it is, so the name is read only at opening; a name changed later
// takes effect after multiplayer_close_idle has freed the session.
bool open_session()
{
    MultiplayerGlue& m = multiplayer;
    if (m.lan_session) return true;
    const char* name = settings.name[0] ? settings.name : default_player_name;
    m.lan_session = lan_open(multiplayer_lan_settings, name, 1);
    return m.lan_session != nullptr;
}

// A pending session message replaces the kept one.
void take_session_message()
{
    MultiplayerGlue& m = multiplayer;
    if (!m.lan_session) return;
    // With nothing pending the kept text stays, so a message remains on the pages until it is
    // replaced or cleared.
    if (const char* message = lan_take_message(m.lan_session)) m.kept_message = message;
}

bool is_out_of_step(const char* message)
{
    // Compares the text, not the pointer; no message counts as not out of step.
    return message && std::strcmp(message, lan_message_out_of_step) == 0;
}

// The six game settings a room's host decides, from this machine's settings.
int build_settings_blob(uint8_t* out)
{
    HostSettingsBlob blob;
    blob.difficulty = settings.difficulty;
    blob.lives = settings.lives;
    blob.continues = settings.continues;
    blob.demo_sound = settings.demo_sound != 0;
    blob.screen = settings.screen != 0;
    // The wide value comes from wide_kind(), not straight from settings.wide, though the receiving
    // side stores it in settings.wide.
    blob.wide_kind = wide_kind();
    return build_host_settings_blob(blob, out);
}

void apply_settings_blob(const uint8_t* bytes, int length)
{
    HostSettingsBlob blob;
    // A true result from the parser means failure here: all six settings then stay as they were.
    if (parse_host_settings_blob(bytes, length, &blob)) return;
    settings.difficulty = blob.difficulty;
    settings.lives = blob.lives;
    settings.continues = blob.continues;
    settings.demo_sound = blob.demo_sound ? 1 : 0;
    settings.screen = blob.screen ? 1 : 0;
    settings.wide = blob.wide_kind;
}

// A page line for an index that is not listed: "?". False when it is.
bool unlisted_line(int index, int count, char* text, size_t size)
{
    if (index >= 0 && index < count) return false;
    std::snprintf(text, size, "?");
    return true;
}

// The end shared by all three ways a LAN game ends; `message` is the
// session's (none for a quit or a game over).
void end_lan_game(bool leave_to_menu, const char* message)
{
    MultiplayerGlue& m = multiplayer;
    // False only when the game has already gone back by itself, as in multiplayer_end_game.
    if (leave_to_menu) leave_game_to_menu();
    lan_leave_room(m.lan_session);
    // Puts back just the six fields that apply_settings_blob overwrites; anything else changed in
    // settings during the game is kept. This must come before apply_game_options, which would
    // otherwise run with the host's values.
    const Settings& own = m.saved_settings;
    settings.difficulty = own.difficulty;
    settings.lives = own.lives;
    settings.continues = own.continues;
    settings.demo_sound = own.demo_sound;
    settings.screen = own.screen;
    settings.wide = own.wide;
    m.lan_game = 0;
    m.hash_pending = 0;
    m.waited_name[0] = 0;
    m.game_ended = 1;
    apply_game_options();
    settings.settings_changed = 1;
    suspend_high_scores(false);
    log_printf("MULTIPLAYER: the game is over%s%s\n", message ? ": " : "", message ? message : "");
}

// Every roster entry newly marked dropped during the game goes to the log
// once: its name and seat, the LAN frame the game waits at, and how long
// it has waited; the host also knows how long it had not heard it.
void log_new_drops(const LanSession* s)
{
    MultiplayerGlue& m = multiplayer;
    // Starts at 1 because entry 0 is the host. For entry 2 the bit is 4: the first pass that finds
    // it dropped logs it and sets the bit, and later passes skip it until start_multiplayer_game
    // clears the mask.
    for (int i = 1; i < s->roster_count; ++i) {
        const LanPlayer& p = s->roster[i];
        const uint8_t bit = static_cast<uint8_t>(1u << i);
        if (!p.dropped || (m.dropped_logged & bit)) continue;
        m.dropped_logged = static_cast<uint8_t>(m.dropped_logged | bit);
        char silence[48] = "";
        if (lan_is_host(s)) std::snprintf(silence, sizeof silence, ", silent for %u frames", s->frame_counter - p.last_heard);
        log_printf("MULTIPLAYER: %s (player %d) dropped at LAN frame %u, %u frames into the wait%s\n", p.name,
                   p.first_seat + 1, lan_frames_taken(s), m.stalled_frames, silence);
    }
}

}  // namespace

// ---- the pages ----

bool multiplayer_host()
{
    MultiplayerGlue& m = multiplayer;
    m.kept_message = nullptr;
    if (!open_session()) {
        m.kept_message = lan_message_no_network;
        return false;
    }
    lan_host_room(m.lan_session);
    return true;
}

void multiplayer_browse()
{
    MultiplayerGlue& m = multiplayer;
    m.kept_message = nullptr;
    if (!open_session()) {
        m.kept_message = lan_message_no_network;
        return;
    }
    lan_browse_rooms(m.lan_session);
    // Picks up at once whatever the browse call left pending, without waiting for the next poll.
    take_session_message();
}

bool multiplayer_is_browsing()
{
    return lan_state(multiplayer.lan_session) == lan_browsing;
}

bool multiplayer_is_joining()
{
    return lan_state(multiplayer.lan_session) == lan_joining;
}

bool multiplayer_in_room()
{
    const LanState state = lan_state(multiplayer.lan_session);
    return state == lan_joining || state == lan_in_room;
}

bool multiplayer_is_host()
{
    return multiplayer.lan_session && lan_is_host(multiplayer.lan_session);
}

int multiplayer_room_count()
{
    LanRoom rooms[lan_max_rooms];
    return lan_get_rooms(multiplayer.lan_session, rooms);
}

void multiplayer_room_line(int index, char* text, size_t size)
{
    if (!text || size == 0) return;
    LanRoom rooms[lan_max_rooms];
    if (unlisted_line(index, lan_get_rooms(multiplayer.lan_session, rooms), text, size)) return;
    const LanRoom& room = rooms[index];
    std::snprintf(text, size, "%-10s %d OF %d%s", room.name, room.seats_used, lan_seat_count,
                  room.playing ? " PLAYING" : "");
}

bool multiplayer_join(int index)
{
    MultiplayerGlue& m = multiplayer;
    LanRoom rooms[lan_max_rooms];
    // The list is fetched afresh, so the index counts in the session's present order, not in one a
    // page drew earlier. A refused choice returns before the kept message is cleared.
    const int count = lan_get_rooms(m.lan_session, rooms);
    if (index < 0 || index >= count) return false;
    const LanRoom& room = rooms[index];
    if (room.playing || room.seats_used >= lan_seat_count) return false;
    m.kept_message = nullptr;
    return lan_join_room(m.lan_session, &room);
}

int multiplayer_player_count()
{
    LanPlayerView views[lan_max_players];
    return lan_get_players(multiplayer.lan_session, views);
}

void multiplayer_player_line(int index, char* text, size_t size)
{
    if (!text || size == 0) return;
    LanPlayerView views[lan_max_players];
    if (unlisted_line(index, lan_get_players(multiplayer.lan_session, views), text, size)) return;
    const LanPlayerView& view = views[index];
    // For the host's own first entry, named ANNA with first seat 0, this gives "1P", the name
    // padded to ten characters, then " HOST YOU".
    std::snprintf(text, size, "%dP %-10s%s%s%s", view.first_seat + 1, view.name, index == 0 ? " HOST" : "",
                  view.is_self ? " YOU" : "", view.connected ? "" : " WAITING");
}

bool multiplayer_can_start()
{
    const LanSession* session = multiplayer.lan_session;
    // The roster counts the host too, so 2 means at least one other machine has joined.
    return session && lan_is_host(session) && lan_state(session) == lan_in_room &&
           multiplayer_player_count() >= 2;
}

void multiplayer_start_room_game()
{
    uint8_t blob[host_settings_blob_size];
    const int length = build_settings_blob(blob);
    // This only tells the session to start; restart_flag goes up in multiplayer_poll, once the
    // session hands the start settings back.
    if (multiplayer_can_start()) lan_start_game(multiplayer.lan_session, blob, length);
}

void multiplayer_poll()
{
    MultiplayerGlue& m = multiplayer;
    if (!m.lan_session) return;
    // The update runs first, so a message or a start that it brings is picked up in the same call.
    lan_update(m.lan_session);
    take_session_message();
    int length = 0;
    int first_seat = 0;
    if (lan_take_start_settings(m.lan_session, m.lan_start_blob, &length, &first_seat)) {
        m.start_blob_length = length;
        m.first_seat = first_seat;
        m.restart_flag = 1;
    }
}

const char* multiplayer_message()
{
    take_session_message();
    return multiplayer.kept_message;
}

void multiplayer_clear_message()
{
    multiplayer.kept_message = nullptr;
}

void multiplayer_leave()
{
    lan_leave_room(multiplayer.lan_session);
}

void multiplayer_close_idle()
{
    MultiplayerGlue& m = multiplayer;
    if (m.lan_session && lan_state(m.lan_session) == lan_idle) {
        lan_close(m.lan_session);
        m.lan_session = nullptr;
    }
}

// ---- the game ----

void start_multiplayer_game()
{
    MultiplayerGlue& m = multiplayer;
    // Must come before apply_settings_blob; otherwise the host's values would be saved as the
    // player's own and restored at the end of the game.
    m.saved_settings = settings;
    m.restart_flag = 0;
    m.lan_game = 1;
    m.hash_pending = 0;
    m.game_ended = 0;
    m.waited_name[0] = 0;
    m.stalled_frames = 0;
    m.dropped_logged = 0;
    apply_settings_blob(m.lan_start_blob, m.start_blob_length);
    settings.settings_changed = 1;
    reset_edition_to_menu();
    log_printf("MULTIPLAYER: the game starts, player %d\n", m.first_seat + 1);
}

bool is_multiplayer_game()
{
    return multiplayer.lan_game != 0;
}

bool multiplayer_exchange_inputs(uint8_t local_input, bool start_pressed)
{
    MultiplayerGlue& m = multiplayer;
    if (!m.lan_game) return true;
    LanSession* session = m.lan_session;
    // The hash is taken one call late, when the board has run with the inputs applied last time.
    // Clearing the flag keeps the calls of a stall from sending it again.
    if (m.hash_pending) {
        lan_put_frame_hash(session, m.hash_frame, board_state_hash());
        m.hash_pending = 0;
    }
    // A client's room ends when the host has been silent too long; the log
    // says for how long.
    const bool client = !lan_is_host(session);
    // Read before lan_update, which may end the room and with it the roster entry.
    const uint32_t host_heard = client && session->roster_count > 0 ? session->roster[0].last_heard : 0;
    lan_update(session);
    const char* message = lan_take_message(session);
    // Being out of step ends the game even while the session still says it is playing.
    if (lan_state(session) != lan_playing || is_out_of_step(message)) {
        const uint32_t silence = session->frame_counter - host_heard;
        // With the host last heard at 1000, a counter of 1181 gives 181 and is logged; 1180 gives
        // 180 and is not.
        if (client && lan_state(session) != lan_playing && silence > lan_silent_frames)
            log_printf("MULTIPLAYER: the host was silent for %u frames, %u frames into the wait\n", silence,
                       m.stalled_frames);
        m.kept_message = message ? message : lan_message_host_gone;
        end_lan_game(true, m.kept_message);
        // No inputs were applied on this path; lan_game is now 0, so further calls return at the
        // top.
        return true;
    }
    log_new_drops(session);

    const int bytes = session->settings.input_bytes;
    uint8_t local[4] = {0, 0, 0, 0};
    local[0] = local_input;
    if (bytes >= 2) local[1] = start_pressed ? 1 : 0;
    // Offered on every call, stalled ones included. The session refuses when it is already
    // input_delay frames ahead, and that call's input is then dropped; the next call offers its
    // own.
    lan_put_local_inputs(session, local);

    uint8_t seats[lan_seat_count * 4] = {};
    if (!lan_take_frame_inputs(session, seats)) {
        ++m.stalled_frames;
        char name[sizeof m.waited_name] = "";
        if (!lan_get_waited_player(session, name)) name[0] = 0;
        // Logs only when the awaited name changes, so a long wait for one player gives one line.
        // The copy below also stores an empty name, which lets the same player be logged again
        // later.
        if (name[0] && std::strcmp(name, m.waited_name) != 0)
            log_printf("MULTIPLAYER: waiting for %s at LAN frame %u, %u frames into the wait\n", name,
                       lan_frames_taken(session), m.stalled_frames);
        std::memcpy(m.waited_name, name, sizeof name);
        return false;
    }
    m.stalled_frames = 0;
    m.waited_name[0] = 0;
    m.hash_pending = 1;
    // The count already includes the frame just taken: when it reads 1, that frame is number 0.
    m.hash_frame = lan_frames_taken(session) - 1;
    uint8_t bits[lan_seat_count];
    uint8_t start_presses = 0;
    for (int seat = 0; seat < lan_seat_count; ++seat) {
        // Each seat's group is input_bytes long. With 2 bytes, seat 2 has its input at index 4 and
        // its start press at index 5, which sets bit 2 (value 4) in start_presses.
        bits[seat] = seats[seat * bytes];
        if (bytes >= 2 && seats[seat * bytes + 1] != 0) start_presses = static_cast<uint8_t>(start_presses | 1u << seat);
    }
    apply_player_inputs(bits, start_presses);
    return true;
}

void multiplayer_quit_game()
{
    // Keeps a quit outside a LAN game, or a second one, from restoring stale saved settings.
    if (!multiplayer.lan_game) return;
    end_lan_game(true, nullptr);
}

uint32_t multiplayer_hash_frame()
{
    return multiplayer.hash_frame;
}

bool restart_requested()
{
    return multiplayer.restart_flag != 0;
}

void multiplayer_end_game()
{
    if (!multiplayer.lan_game) return;
    end_lan_game(false, nullptr);
}

bool multiplayer_take_game_ended()
{
    const bool ended = multiplayer.game_ended != 0;
    multiplayer.game_ended = 0;
    return ended;
}

const char* multiplayer_waited_name()
{
    const MultiplayerGlue& m = multiplayer;
    // Points into the glue's own buffer, which the next exchange may rewrite, so the text should
    // be used at once.
    return m.lan_game && m.waited_name[0] ? m.waited_name : nullptr;
}
