// What the object walkers ran in a run of the game: for each list (the
// enemies, object list 1, the child objects, the stage event) the type
// bytes of the records that a walker ran, each with the state bytes it was
// run in and, by state, the action bytes (+0x28: for the enemy engine's
// states the approach move, the action, the reaction class or the floor
// move). The records are noted as each walker starts its list: the walkers
// of the enemies, of object list 1 and of the child objects each begin with
// a write to a count of their own in the board's work bytes, which the
// board's bus write hook sees; the stage event is noted with the enemies,
// whose walk the play frame follows with its own. Slots that the walkers do
// not run (the cutscenes' and the bonus stages' actors, the opening's
// figures) are left out. Watching only reads the work RAM, so the run plays
// as it would unwatched.
//
// A test lists what its runs gave and names the kinds and actions that a
// list of expected ones has and the runs did not give.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

enum CoverageList { coverage_enemies, coverage_list_1, coverage_children, coverage_stage_event, coverage_lists };

// The list's name as the listing shows it.
const char* coverage_list_name(int list);

struct ObjectCoverage {
    // Per list, per type byte: per state byte, the action bytes seen.
    std::map<uint8_t, std::map<uint8_t, std::set<uint8_t>>> seen[coverage_lists];
};

// Notes into `coverage` the records of each walk from now on (the board's
// bus write hook is taken; a hook already there is still called); called
// again after a board reset, it takes the hook again. Null stops: the hook
// is given back.
void watch_object_walks(ObjectCoverage* coverage);

// The listing: a line a type, by list; each line the type byte, then each
// state seen with its action bytes in brackets (hex; a run of three or more
// bytes in a row as first-last).
std::string coverage_listing(const ObjectCoverage& coverage);

// A kind a run must give: a type byte of a list (any_type: a record of any
// type of the list); with `state` not -1, also a record of it in that
// state with the action byte `action` (-1: any), both with their bit 7
// ignored, as the type entries and the enemy engine read them. Several
// runs noted into one coverage give what all of them gave.
constexpr int any_type = -1;

struct ExpectedCoverage {
    int list;
    int type;
    int state = -1;
    int action = -1;
    std::string what;
};

// The expected entries the coverage lacks, one line each naming it.
std::vector<std::string> missing_coverage(const ObjectCoverage& coverage, const std::vector<ExpectedCoverage>& expected);
