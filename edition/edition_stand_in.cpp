// Until the edition is built there is no edition state: its fields read as
// they stand before any page, game or join has happened (no controller
// drives a slot, every slot shows its own character, no choice, no join,
// unlimited continues, no mode, no code stage).
#include "edition/edition_fields.h"

void edition_fields(EditionFields* fields)
{
    *fields = EditionFields{};
    for (int n = 0; n < 4; ++n) {
        fields->controller_slot[n] = -1;
        fields->slot_character[n] = n;
    }
    fields->continues_allowed = -1;
}

void describe_mode(char* buffer, size_t size)
{
    if (size) buffer[0] = 0;
}

const char* travix_stage_name(int)
{
    return "";
}
