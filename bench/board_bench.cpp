// The board's hot paths: bus reads and writes, RAM records, ROM data bytes,
// and a whole board frame of the fake program.
#include <benchmark/benchmark.h>

#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/fake_program.h"

static uint8_t rom[0x80000];

static const uint8_t* bench_rom_byte(uint32_t offset)
{
    return offset < sizeof rom ? &rom[offset] : nullptr;
}

static void reset_for_bench()
{
    board_reset();
    board.rom_byte_hook = bench_rom_byte;
    board.polling_advances_time = 1;
}

static void board_read_ram(benchmark::State& state)
{
    reset_for_bench();
    uint16_t address = 0x4000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board_read(address));
        address = static_cast<uint16_t>(0x4000 + ((address + 7) & 0x1FFF));
    }
}
BENCHMARK(board_read_ram);

static void board_write_ram(benchmark::State& state)
{
    reset_for_bench();
    uint16_t address = 0x4000;
    uint8_t value = 0;
    for (auto _ : state) {
        board_write(address, value++);
        address = static_cast<uint16_t>(0x4000 + ((address + 7) & 0x1FFF));
    }
    benchmark::DoNotOptimize(board.board_ram[0]);
}
BENCHMARK(board_write_ram);

static void board_read_player_port(benchmark::State& state)
{
    reset_for_bench();
    for (auto _ : state) benchmark::DoNotOptimize(board_read(0x1F91));
}
BENCHMARK(board_read_player_port);

static void board_read_test_port(benchmark::State& state)
{
    reset_for_bench();
    for (auto _ : state) benchmark::DoNotOptimize(board_read(0x1F81));
}
BENCHMARK(board_read_test_port);

static void board_write_mixer_port(benchmark::State& state)
{
    reset_for_bench();
    uint8_t value = 0;
    for (auto _ : state) {
        board_write(static_cast<uint16_t>(0x1FB0 + (value & 15)), value);
        value += 1;
    }
    benchmark::DoNotOptimize(board.mixer_regs[0]);
}
BENCHMARK(board_write_mixer_port);

static void board_read_rom(benchmark::State& state)
{
    reset_for_bench();
    uint16_t address = 0x8000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board_read(address));
        address = static_cast<uint16_t>(0x8000 + ((address + 13) & 0x7FFF));
    }
}
BENCHMARK(board_read_rom);

static void ram_record_view(benchmark::State& state)
{
    reset_for_bench();
    uint16_t address = 0x4000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ram_record(address, 96));
        address = static_cast<uint16_t>(0x4000 + ((address + 96) & 0x0FFF));
    }
}
BENCHMARK(ram_record_view);

static void data_byte_at_ram(benchmark::State& state)
{
    reset_for_bench();
    uint16_t address = 0x4000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(*data_byte_at(address));
        address = static_cast<uint16_t>(0x4000 + ((address + 7) & 0x1FFF));
    }
}
BENCHMARK(data_byte_at_ram);

static void data_byte_at_rom(benchmark::State& state)
{
    reset_for_bench();
    uint16_t address = 0x6000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(*data_byte_at(address));
        address = static_cast<uint16_t>(0x6000 + ((address + 13) & 0x9FFF));
    }
}
BENCHMARK(data_byte_at_rom);

// The fake program's frames: wait point, frame start, both interrupts and
// their bus traffic (no picture is composed).
static void fake_program_frames(benchmark::State& state)
{
    for (auto _ : state) {
        FakeProgram program;
        program.frames = 600;
        benchmark::DoNotOptimize(run_fake_program(program));
    }
    state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(fake_program_frames)->Unit(benchmark::kMillisecond);

// Turns of the main loop's wait, the runtime's side of each: the windows'
// flush, the frame guard's count and the wait's test; one turn in two finds
// a command in the ring's slot (the wait goes on), the other finds it
// empty (the frame would end there; no frame callback is set).
static void main_loop_wait_turns(benchmark::State& state)
{
    reset_for_bench();
    frame_callback = nullptr;
    *ram_byte_pointer(0x4942) = 0x49;
    *ram_byte_pointer(0x4943) = 0x44;
    uint8_t* slot = ram_byte_pointer(0x4944);
    for (auto _ : state) {
        *slot = 0x01;
        wait_point(wait_main_loop);
        *slot = 0x80;
        wait_point(wait_main_loop);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(main_loop_wait_turns);

// Reads of the named program tables: a word element and a byte element of
// tables loaded through the real loader.
#include "game/core/work_ram.h"
#include "runtime/board/program_tables.h"

static void load_tables_for_bench()
{
    reset_for_bench();
    for (uint32_t i = 0; i < sizeof rom; ++i) rom[i] = static_cast<uint8_t>(1 + i % 251);
    load_program_tables();
}

static void table_word_read(benchmark::State& state)
{
    load_tables_for_bench();
    int32_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table_word(player_walk_velocities, index));
        index = (index + 5) & 63;
    }
}
BENCHMARK(table_word_read);

static void table_byte_read(benchmark::State& state)
{
    load_tables_for_bench();
    int32_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table_byte(coinages, index));
        index = (index + 3) & 15;
    }
}
BENCHMARK(table_byte_read);
