// Lockstep input exchange: every machine runs the whole game and takes a frame
// only when the inputs of all four seats for it are known. The host collects
// the clients' inputs, completes frames and relays them; every machine reports
// its board hash per frame and the host compares them.
#include "lan/lan_session.h"

#include <cstring>

namespace {

// Frame f's entry, cleared first when its slot holds another frame.
LanInputFrame* entry_for_write(LanInputFrame* ring, uint32_t frame)
{
    // The ring is shared by frames whose numbers leave the same remainder, so writing a frame
    // evicts an older one from its slot.
    LanInputFrame* e = &ring[frame % lan_ring_size];
    // A zeroed slot reads as frame 0, so the used flag is what tells an empty slot from a real
    // entry for frame 0.
    if (!e->used || e->frame != frame) {
        *e = LanInputFrame{};
        e->frame = frame;
        e->used = 1;
    }
    return e;
}

// Looks frame f up without touching the ring. The result is null when the slot is empty or now
// holds another frame, so callers test it before use.
const LanInputFrame* entry_for_read(const LanInputFrame* ring, uint32_t frame)
{
    const LanInputFrame* e = &ring[frame % lan_ring_size];
    return e->used && e->frame == frame ? e : nullptr;
}

// Builds the mask of seats a player holds, one bit per seat. A player with first_seat 1 and 2
// seats gives bits 1 and 2, that is 2 | 4 = 6. It is compared with an entry's present mask.
uint8_t seat_bits(const LanPlayer& p)
{
    uint8_t bits = 0;
    for (int i = 0; i < p.seats; ++i) {
        int seat = p.first_seat + i;
        if (seat >= 0 && seat < lan_seat_count) bits = static_cast<uint8_t>(bits | (1u << seat));
    }
    return bits;
}

// Latches the mismatch for the rest of the game. The early return keeps a message already taken by
// lan_take_message from being raised again; lan_begin_play clears the flag.
void set_out_of_step(LanSession* s)
{
    if (s->out_of_step) return;
    s->out_of_step = 1;
    s->message = lan_message_out_of_step;
}

int input_bytes(const LanSession* s) { return s->settings.input_bytes; }

}  // namespace

// Resets the lockstep state for a new game. The roster, with its seat offsets, must be final
// before the call, because own_first_seat is read from it. lan_start_game calls this on the host
// and lan_handle_start on a client.
void lan_begin_play(LanSession* s)
{
    std::memset(s->local_ring, 0, sizeof s->local_ring);
    std::memset(s->merged_ring, 0, sizeof s->merged_ring);
    for (LanHashSlot& slot : s->host_hashes) slot.present = 0;
    const uint32_t delay = static_cast<uint32_t>(s->settings.input_delay);
    s->frames_taken = 0;
    // The first input_delay frames have no real inputs, so they start out complete with zeroed
    // ones. With a delay of 3, frames 0, 1 and 2 can be taken at once and the first local inputs
    // belong to frame 3.
    s->next_local_frame = delay;
    s->frames_complete = delay;
    for (uint32_t f = 0; f < delay; ++f) {
        entry_for_write(s->local_ring, f);
        entry_for_write(s->merged_ring, f)->complete = 1;
    }
    for (int i = 0; i < s->roster_count; ++i) {
        LanPlayer& p = s->roster[i];
        // The peer fills the opening frames in for itself when it begins play, so relaying starts
        // after them.
        p.ack_frame = delay;
        p.hash_pending = 0;
        p.dropped = 0;
        // Silence from before the game must not count towards the late and silent limits.
        p.last_heard = s->frame_counter;
    }
    int self = lan_find_player(s, s->own_id);
    s->own_first_seat = self >= 0 ? s->roster[self].first_seat : 0;
    s->reported_hash_set = 0;
    s->out_of_step = 0;
    s->waited_player = lan_no_player;
    // Makes lan_take_start_settings succeed once for this game.
    s->start_pending = 1;
    s->state = lan_playing;
}

// Takes the local players' inputs for the next unsent frame, packed as input_bytes per local seat.
// False means nothing was stored, so the caller must offer the inputs again later.
bool lan_put_local_inputs(LanSession* s, const uint8_t* bytes)
{
    if (!s || s->state != lan_playing || !bytes) return false;
    const uint32_t delay = static_cast<uint32_t>(s->settings.input_delay);
    // Local inputs may run at most input_delay frames ahead of the game. With delay 3 and no frame
    // taken, frame 3 is accepted, but frame 4 is refused until a frame has been taken.
    if (s->next_local_frame > s->frames_taken + delay) return false;
    const int b = input_bytes(s);
    LanInputFrame* e = entry_for_write(s->local_ring, s->next_local_frame);
    // lan_store_frame_inputs steps 4 bytes per seat whatever input_bytes is, so the packed bytes
    // are spread out here.
    uint8_t groups[lan_seat_count][4] = {};
    for (int i = 0; i < s->local_seats && i < lan_seat_count; ++i) {
        std::memcpy(e->inputs[i], bytes + i * b, static_cast<size_t>(b));
        std::memcpy(groups[i], bytes + i * b, static_cast<size_t>(b));
    }
    bool host = lan_is_host(s);
    if (host) lan_store_frame_inputs(s, 0, s->next_local_frame, &groups[0][0]);
    // Must come before the send below, which treats next_local_frame as the end of the range to
    // send.
    ++s->next_local_frame;
    if (host) {
        lan_complete_frames(s);
    } else {
        lan_send_client_inputs(s);
    }
    return true;
}

// Host side: files one player's inputs for a frame under that player's seats and marks them
// present. The window test relies on unsigned wrap: frame 5 with frames_complete at 8 gives
// 4294967293, so one comparison rejects both old and far frames. A repeated frame just overwrites
// the same seats.
void lan_store_frame_inputs(LanSession* s, int index, uint32_t frame, const uint8_t* groups)
{
    if (index < 0 || index >= s->roster_count) return;
    // Frames already complete, and those too far ahead, are ignored.
    if (frame - s->frames_complete >= lan_store_window) return;
    const LanPlayer& p = s->roster[index];
    const int b = input_bytes(s);
    LanInputFrame* e = entry_for_write(s->merged_ring, frame);
    for (int i = 0; i < p.seats; ++i) {
        int seat = p.first_seat + i;
        if (seat < 0 || seat >= lan_seat_count) continue;
        std::memcpy(e->inputs[seat], groups + i * 4, static_cast<size_t>(b));
        e->present = static_cast<uint8_t>(e->present | (1u << seat));
    }
}

// Host side: completes frames in order for as long as the next one has inputs from each player
// still in the game, then works out whom the game is waiting for. If the host holds seats 0 and 1
// and a client seat 2, needed is 7, and a frame with present at 3 stops the loop.
void lan_complete_frames(LanSession* s)
{
    uint8_t needed = 0;
    for (int i = 0; i < s->roster_count; ++i) {
        if (!s->roster[i].dropped) needed = static_cast<uint8_t>(needed | seat_bits(s->roster[i]));
    }
    s->waited_player = lan_no_player;
    // With an empty mask the test in the loop would pass for any frame, and frames without inputs
    // would be completed.
    if (needed == 0) return;
    LanInputFrame* e = nullptr;
    // No frame beyond the store window can have inputs yet, so the loop ends
    // within it.
    for (uint32_t n = 0; n <= lan_store_window; ++n) {
        e = entry_for_write(s->merged_ring, s->frames_complete);
        if ((e->present & needed) != needed) break;
        for (int i = 0; i < s->roster_count; ++i) {
            const LanPlayer& p = s->roster[i];
            // A dropped player's seats are zeroed even if some inputs had arrived, and this entry
            // is what gets relayed, so the clients receive the same zeros the host plays.
            if (!p.dropped) continue;
            for (int k = 0; k < p.seats; ++k) {
                int seat = p.first_seat + k;
                if (seat >= 0 && seat < lan_seat_count) std::memset(e->inputs[seat], 0, sizeof e->inputs[seat]);
            }
        }
        e->complete = 1;
        ++s->frames_complete;
        // A null e after the loop means it ran out without meeting an incomplete frame, so there
        // is nobody to wait for.
        e = nullptr;
    }
    if (!e) return;
    for (int i = 0; i < s->roster_count; ++i) {
        const LanPlayer& p = s->roster[i];
        if (p.id == s->own_id || p.dropped) continue;
        uint8_t bits = seat_bits(p);
        if ((e->present & bits) == bits) continue;
        // Missing inputs alone do not name a player; it must also have been silent for more than
        // lan_late_frames. The first such player in roster order is reported.
        if (s->frame_counter - p.last_heard > lan_late_frames) {
            s->waited_player = static_cast<uint8_t>(i);
            break;
        }
    }
}

// Hands the game the next complete frame, seats in order and packed: with 2 input bytes, seat 3
// starts at out + 6. Taking a frame also lets lan_put_local_inputs accept another one.
bool lan_take_frame_inputs(LanSession* s, uint8_t* out)
{
    if (!s || s->state != lan_playing) return false;
    if (s->frames_taken >= s->frames_complete) return false;
    const LanInputFrame* e = entry_for_read(s->merged_ring, s->frames_taken);
    if (!e || !e->complete) return false;
    const int b = input_bytes(s);
    for (int seat = 0; seat < lan_seat_count; ++seat) std::memcpy(out + seat * b, e->inputs[seat], static_cast<size_t>(b));
    ++s->frames_taken;
    return true;
}

uint32_t lan_frames_taken(const LanSession* s) { return s ? s->frames_taken : 0; }

// Reports a wait only once the complete frames are used up, since until then the game can still
// advance. A non-null name must have room for 11 bytes.
bool lan_get_waited_player(const LanSession* s, char* name)
{
    if (!s || s->state != lan_playing) return false;
    if (s->frames_taken < s->frames_complete) return false;
    if (s->waited_player == lan_no_player || s->waited_player >= s->roster_count) return false;
    if (name) std::memcpy(name, s->roster[s->waited_player].name, 11);
    return true;
}

// Records the board hash for a frame. A client keeps just its latest report, which goes out with
// its input datagrams. The host keeps a ring of its own and settles client reports that arrived
// before it reached that frame.
void lan_put_frame_hash(LanSession* s, uint32_t frame, uint64_t hash)
{
    if (!s || s->state != lan_playing) return;
    if (!lan_is_host(s)) {
        s->reported_hash_frame = frame;
        s->reported_hash = hash;
        s->reported_hash_set = 1;
        return;
    }
    LanHashSlot& slot = s->host_hashes[frame % lan_ring_size];
    slot.hash = hash;
    slot.frame = frame;
    slot.present = 1;
    for (int i = 1; i < s->roster_count; ++i) {
        LanPlayer& p = s->roster[i];
        if (!p.hash_pending) continue;
        const LanHashSlot& mine = s->host_hashes[p.hash_frame % lan_ring_size];
        // The host has no hash for that frame in the ring, so the report stays pending for a later
        // call.
        if (!mine.present || mine.frame != p.hash_frame) continue;
        p.hash_pending = 0;
        if (mine.hash != p.hash) set_out_of_step(s);
    }
}

// Relays complete frames to one client, starting from the first it has not acknowledged.
// Unacknowledged frames are repeated in each send, so a lost datagram is made good by a later one.
// It also goes out with no frames, carrying the out-of-step flag and the waited player.
void lan_send_host_inputs(LanSession* s, int index)
{
    if (index < 1 || index >= s->roster_count) return;
    const LanPlayer& p = s->roster[index];
    const int b = input_bytes(s);
    uint32_t first = p.ack_frame;
    if (first + lan_store_window < s->frames_complete) first = s->frames_complete - lan_store_window;
    uint32_t count = s->frames_complete > first ? s->frames_complete - first : 0;
    // The cut drops the newest frames, because the client can only advance from the oldest one it
    // lacks.
    if (count > lan_max_frames_per_datagram) count = lan_max_frames_per_datagram;

    uint8_t inputs[lan_max_frames_per_datagram * lan_seat_count * 4] = {};
    for (uint32_t j = 0; j < count; ++j) {
        const LanInputFrame* e = entry_for_read(s->merged_ring, first + j);
        if (!e) continue;
        for (int seat = 0; seat < lan_seat_count; ++seat) {
            std::memcpy(inputs + (j * lan_seat_count + seat) * b, e->inputs[seat], static_cast<size_t>(b));
        }
    }
    LanDatagram d{};
    d.kind = lan_kind_host_inputs;
    d.sender_id = s->own_id;
    d.room_id = s->room_id;
    d.game_number = s->game_number;
    d.out_of_step = s->out_of_step;
    d.waited_player = s->waited_player;
    d.first_frame = first;
    d.frame_count = static_cast<uint8_t>(count);
    d.inputs = inputs;
    lan_send_datagram(s, s->game_socket, p.address, d);
}

void lan_send_client_inputs(LanSession* s)
{
    const int b = input_bytes(s);
    const int seats = s->local_seats < lan_seat_count ? s->local_seats : lan_seat_count;
    // A frame this client has as complete needs no more inputs from it, so sending starts at the
    // first incomplete one. With next_local_frame 12 and frames_complete 9, frames 9, 10 and 11 go
    // out. Taking the smaller value also keeps the subtraction below from wrapping.
    uint32_t first = s->next_local_frame < s->frames_complete ? s->next_local_frame : s->frames_complete;
    if (s->next_local_frame - first > lan_max_frames_per_datagram) first = s->next_local_frame - lan_max_frames_per_datagram;
    uint32_t count = s->next_local_frame - first;

    uint8_t inputs[lan_max_frames_per_datagram * lan_seat_count * 4] = {};
    for (uint32_t j = 0; j < count; ++j) {
        const LanInputFrame* e = entry_for_read(s->local_ring, first + j);
        if (!e) continue;
        for (int i = 0; i < seats; ++i) {
            std::memcpy(inputs + (j * seats + i) * b, e->inputs[i], static_cast<size_t>(b));
        }
    }
    LanDatagram d{};
    d.kind = lan_kind_client_inputs;
    d.sender_id = s->own_id;
    d.room_id = s->room_id;
    d.game_number = s->game_number;
    // The acknowledgement is the first frame still lacking here, not the last one received.
    d.ack = s->frames_complete;
    d.first_frame = first;
    d.frame_count = static_cast<uint8_t>(count);
    d.local_seats = static_cast<uint8_t>(seats);
    d.inputs = inputs;
    d.hash_flag = s->reported_hash_set ? 1 : 0;
    d.hash_frame = s->reported_hash_frame;
    d.hash = s->reported_hash;
    lan_send_datagram(s, s->game_socket, s->host_address, d);
}

// Host side: takes acknowledgement, inputs and hash from one client's datagram. lan_receive has
// already matched the sender to this roster index.
void lan_read_client_inputs(LanSession* s, int index, const LanDatagram& d)
{
    if (s->state != lan_playing || d.game_number != s->game_number) return;
    if (d.frame_count > lan_max_frames_per_datagram) return;
    LanPlayer& p = s->roster[index];
    // The inputs must be the player's own seats, one group per seat.
    if (d.frame_count > 0 && d.local_seats != p.seats) return;
    p.hash_frame = d.hash_frame;
    p.hash = d.hash;
    // Shows that the client has begun this game; lan_update then stops repeating the start and
    // relays inputs instead.
    p.acked_game = d.game_number;
    // Datagrams can arrive out of order, so the acknowledgement only moves forward, and not past
    // what the host has completed.
    if (d.ack > p.ack_frame && d.ack <= s->frames_complete) p.ack_frame = d.ack;
    if (!p.dropped) {
        const int b = input_bytes(s);
        for (uint32_t j = 0; j < d.frame_count; ++j) {
            uint8_t groups[lan_seat_count][4] = {};
            for (int i = 0; i < p.seats && i < lan_seat_count; ++i) {
                std::memcpy(groups[i], d.inputs + (j * p.seats + i) * b, static_cast<size_t>(b));
            }
            lan_store_frame_inputs(s, index, d.first_frame + j, &groups[0][0]);
        }
    }
    // If the host has already hashed that frame the two are compared now; otherwise
    // lan_put_frame_hash does it later.
    p.hash_pending = d.hash_flag;
    if (p.hash_pending) {
        const LanHashSlot& mine = s->host_hashes[p.hash_frame % lan_ring_size];
        if (mine.present && mine.frame == p.hash_frame) {
            p.hash_pending = 0;
            if (mine.hash != p.hash) set_out_of_step(s);
        }
    }
}

// Client side: stores relayed frames, which arrive whole with the inputs of all seats, and skips
// those already complete or beyond the window.
void lan_read_host_inputs(LanSession* s, const LanDatagram& d)
{
    if (s->state != lan_playing || d.game_number != s->game_number) return;
    if (d.frame_count > lan_max_frames_per_datagram) return;
    const int b = input_bytes(s);
    for (uint32_t j = 0; j < d.frame_count; ++j) {
        uint32_t frame = d.first_frame + j;
        if (frame - s->frames_complete >= lan_store_window) continue;
        LanInputFrame* e = entry_for_write(s->merged_ring, frame);
        for (int seat = 0; seat < lan_seat_count; ++seat) {
            std::memcpy(e->inputs[seat], d.inputs + (j * lan_seat_count + seat) * b, static_cast<size_t>(b));
        }
        e->complete = 1;
    }
    // Frames are counted only without gaps. If frames_complete is 5 and frame 6 is held, nothing
    // moves; once frame 5 arrives the count goes to 7.
    for (uint32_t n = 0; n < lan_ring_size; ++n) {
        const LanInputFrame* e = entry_for_read(s->merged_ring, s->frames_complete);
        if (!e || !e->complete) break;
        ++s->frames_complete;
    }
    s->waited_player = d.waited_player;
    if (d.out_of_step & 1) set_out_of_step(s);
}
