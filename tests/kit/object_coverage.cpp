/*
 * Notes which object types, states and actions the game's walkers meet, and reports them or what
 * is lacking. watch_object_walks puts note_walks on the board's bus write hook; at each write that
 * marks the start of a walk, it has note_list read that list's records into the watched coverage.
 * Sets gather the bytes over many frames, so repeats add nothing. coverage_listing and
 * missing_coverage then only read the result.
 */
#include "tests/kit/object_coverage.h"

#include <cstdio>
#include <iterator>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"

namespace {

// The address of a list's first record and the number of records, which lie object::size bytes
// apart.
struct ListSlots {
    uint16_t first;
    uint16_t count;
};

// The lists in the order of CoverageList.
constexpr ListSlots list_slots[coverage_lists] = {
    {object_slots::enemy_objects, object_slots::enemy_count},
    {object_slots::object_list_1, object_slots::list_1_count},
    {object_slots::child_objects, object_slots::child_count},
    {object_slots::stage_event_object, 1},
};

// Null while nothing is watched. The coverage belongs to the caller and must outlive the watching.
ObjectCoverage* watching = nullptr;
// The hook found at installation, to which note_walks passes writes on.
BusWriteHook hook_before = nullptr;

// The live records of a list as its walker finds them.
void note_list(ObjectCoverage& coverage, int list)
{
    for (uint16_t k = 0; k < list_slots[list].count; ++k) {
        const uint16_t record = static_cast<uint16_t>(list_slots[list].first + object::size * k);
        // Records with flags 0 or 1 are passed over; from 2 up they count as live.
        if (field_byte(record, object::flags) <= 1) continue;
        coverage.seen[list][field_byte(record, object::type)][field_byte(record, object::state)].insert(
            field_byte(record, object::action));
    }
}

// The walkers' first writes: list 1's and the children's counts of the
// records run cleared, the enemies' count of the frame before kept.
void note_walks(uint16_t address, uint8_t byte)
{
    // The earlier hook comes first and sees every write, whether or not it starts a walk.
    if (hook_before) hook_before(address, byte);
    if (!watching) return;
    // Only a write of 0 marks the start here; other values written to the count are ignored.
    if (address == board_address::list_1_objects_run && byte == 0) note_list(*watching, coverage_list_1);
    if (address == board_address::child_objects_run && byte == 0) note_list(*watching, coverage_children);
    // Any value counts here, since the kept enemy count need not be 0.
    if (address == board_address::previous_live_enemy_count) {
        note_list(*watching, coverage_enemies);
        note_list(*watching, coverage_stage_event);
    }
}

std::string hex_byte(int value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

}  // namespace

const char* coverage_list_name(int list)
{
    static const char* const names[coverage_lists] = {"enemies", "object list 1", "child objects", "stage event"};
    return list >= 0 && list < coverage_lists ? names[list] : "no list";
}

void watch_object_walks(ObjectCoverage* coverage)
{
    if (!coverage) {
        // The hook is put back only while note_walks is still installed, so one set later by other
        // code is not overwritten.
        if (board.bus_write_hook == note_walks) board.bus_write_hook = hook_before;
        watching = nullptr;
        hook_before = nullptr;
        return;
    }
    watching = coverage;
    // Already installed: only the coverage changes. Saving the hook again would make note_walks
    // its own predecessor and have it call itself without end.
    if (board.bus_write_hook == note_walks) return;
    hook_before = board.bus_write_hook;
    board.bus_write_hook = note_walks;
}

std::string coverage_listing(const ObjectCoverage& coverage)
{
    std::string text;
    for (int list = 0; list < coverage_lists; ++list) {
        text += std::string(coverage_list_name(list)) + ": " + std::to_string(coverage.seen[list].size()) + " types\n";
        for (const auto& [type, states] : coverage.seen[list]) {
            text += "  " + hex_byte(type) + " ";
            for (const auto& [state, actions] : states) {
                text += " " + hex_byte(state) + "(";
                // Runs of three or more action bytes in a row as first-last.
                for (auto at = actions.begin(); at != actions.end();) {
                    // The set is in ascending order, so a run is found by looking at neighbours.
                    // Actions 01 02 03 05 06 come out as 01-03 05 06: the first run spans 2 and is
                    // shortened, the second spans 1 and is written out.
                    auto last = at;
                    while (std::next(last) != actions.end() && *std::next(last) == *last + 1) ++last;
                    if (at != actions.begin()) text += " ";
                    text += hex_byte(*at);
                    if (*last - *at >= 2) text += "-" + hex_byte(*last);
                    else if (last != at) text += " " + hex_byte(*last);
                    at = std::next(last);
                }
                text += ")";
            }
            text += "\n";
        }
    }
    return text;
}

std::vector<std::string> missing_coverage(const ObjectCoverage& coverage, const std::vector<ExpectedCoverage>& expected)
{
    std::vector<std::string> missing;
    for (const ExpectedCoverage& want : expected) {
        bool found = false;
        // An entry with a list number out of range is never found, so it is reported under "no
        // list".
        if (want.list >= 0 && want.list < coverage_lists) {
            for (const auto& [type, states] : coverage.seen[want.list]) {
                if (found) break;
                if (want.type != any_type && type != want.type) continue;
                // Without a wanted state the type alone is enough, and the action is not looked
                // at.
                found = want.state < 0;
                for (const auto& [state, actions] : states) {
                    if (found) break;
                    // Bit 7 is dropped on both sides, so a record seen in state 85 meets a wanted
                    // 05.
                    if ((state & 0x7F) != (want.state & 0x7F)) continue;
                    if (want.action < 0) found = true;
                    // State and action must come from the same type's record; the action is looked
                    // for only among those seen in the matching state.
                    for (uint8_t action : actions) found = found || (action & 0x7F) == (want.action & 0x7F);
                }
            }
        }
        if (found) continue;
        // Type 05 of the enemies in state 02 with any action gives "enemies type 05 in state 02",
        // then the entry's own text in brackets.
        std::string line = std::string(coverage_list_name(want.list)) + (want.type == any_type ? " any type" : " type " + hex_byte(want.type));
        if (want.state >= 0) line += " in state " + hex_byte(want.state);
        if (want.action >= 0) line += " with action " + hex_byte(want.action);
        missing.push_back(line + " (" + want.what + ")");
    }
    return missing;
}
