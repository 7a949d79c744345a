// LAN play: reading and building datagrams, and one lockstep frame of a host
// and three clients over loopback.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lan/lan_session.h"

namespace {

std::vector<uint8_t> host_inputs_datagram()
{
    // 16 frames of 4 players with 2 bytes each, 128 bytes in all; frame_count below has to agree
    // with the 16.
    static uint8_t inputs[16 * 4 * 2];
    for (size_t i = 0; i < sizeof inputs; ++i) inputs[i] = static_cast<uint8_t>(i * 7);
    LanDatagram d{};
    d.kind = lan_kind_host_inputs;
    // Sender and room carry the same id because a room goes by its host's id, as the lockstep
    // benchmark below also has it.
    d.sender_id = 0x01020304u;
    d.room_id = 0x01020304u;
    d.game_number = 1;
    d.waited_player = lan_no_player;
    d.first_frame = 1000;
    d.frame_count = 16;
    d.inputs = inputs;
    uint8_t out[lan_max_datagram];
    int n = lan_build_datagram(lan_default_settings, d, out);
    return std::vector<uint8_t>(out, out + n);
}

void BM_ParseHostInputs(benchmark::State& state)
{
    std::vector<uint8_t> bytes = host_inputs_datagram();
    for (auto _ : state) {
        LanDatagram d;
        const char* error = lan_parse_datagram(lan_default_settings, bytes.data(), static_cast<int>(bytes.size()), &d);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(d.inputs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseHostInputs);

void BM_BuildHostInputs(benchmark::State& state)
{
    std::vector<uint8_t> bytes = host_inputs_datagram();
    // Parsed once before the loop, so that only the building is timed. The inputs are held by
    // pointer, and bytes stays alive beside d until the loop is over.
    LanDatagram d;
    lan_parse_datagram(lan_default_settings, bytes.data(), static_cast<int>(bytes.size()), &d);
    uint8_t out[lan_max_datagram];
    for (auto _ : state) {
        int n = lan_build_datagram(lan_default_settings, d, out);
        benchmark::DoNotOptimize(n);
        // Makes the compiler take the bytes written to out as read, so that the writes are not
        // dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildHostInputs);

uint16_t free_port()
{
    // Port 0 lets the system pick a free port. The socket is closed again before the number is
    // returned, so that a session can open the port itself.
    UdpSocket s = udp_open(0, false);
    uint16_t port = udp_local_port(s);
    udp_close(s);
    return port;
}

// One frame on every machine of a four-machine room, as the multiplayer glue
// drives it: update, local input, take the frame.
void BM_LockstepFrameFourMachines(benchmark::State& state)
{
    UdpTestFaults faults{};
    faults.active = true;
    faults.loopback_only = true;
    // Done before the first lan_open, so that the sessions' sockets are opened with this already
    // in force.
    udp_set_test_faults(faults);
    LanSettings settings = lan_default_settings;
    settings.port = free_port();
    settings.host_port = free_port();
    LanSession* machines[4] = {};
    machines[0] = lan_open(&settings, "HOST", 1);
    if (!machines[0]) {
        state.SkipWithError("no socket");
        return;
    }
    lan_host_room(machines[0]);
    LanRoom room{};
    room.id = machines[0]->own_id;
    // The room is put together by hand from the host's id and the port its game socket really has,
    // so the clients can join without looking for it first.
    room.address = lan_address(lan_loopback_ip, udp_local_port(machines[0]->game_socket));
    for (int i = 1; i < 4; ++i) {
        machines[i] = lan_open(&settings, "CLIENT", 1);
        lan_join_room(machines[i], &room);
        // Joining takes messages both ways, so each round updates the host and the clients opened
        // so far, at most 100 times. For client 2 that is machines 0, 1 and 2; machine 3 is still
        // null and must not be updated.
        for (int f = 0; f < 100 && lan_state(machines[i]) != lan_in_room; ++f) {
            for (int m = 0; m <= i; ++m) lan_update(machines[m]);
        }
    }
    lan_start_game(machines[0], nullptr, 0);
    uint64_t frames = 0;
    for (auto _ : state) {
        for (LanSession* s : machines) {
            lan_update(s);
            // The low byte of the frame number serves as input, so it changes from frame to frame
            // and wraps after 255.
            uint8_t in[2] = {static_cast<uint8_t>(s->next_local_frame), 0};
            lan_put_local_inputs(s, in);
            uint8_t out[8];
            // A frame may not be ready yet on this turn; then nothing is counted, and the machine
            // tries again in the next iteration.
            if (lan_take_frame_inputs(s, out)) {
                // No game runs here, so the first input byte stands for the hash of the game's
                // state; machines that took the same inputs report the same value. The count
                // already includes the frame just taken, hence the minus 1: after the first frame
                // it is 1 and the hash goes to frame 0.
                lan_put_frame_hash(s, lan_frames_taken(s) - 1, out[0]);
                ++frames;
            }
        }
    }
    // The frames of all four machines were added up, so 4000 taken in all shows as 1000.
    state.counters["frames_per_machine"] = static_cast<double>(frames) / 4.0;
    for (LanSession* s : machines) lan_close(s);
    udp_clear_test_faults();
}
BENCHMARK(BM_LockstepFrameFourMachines);

}  // namespace
