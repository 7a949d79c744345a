// The whole assets folder, in its fixed order: tile and sprite pictures,
// samples, the program data, the sound data and its music, the EEPROM.
#include <cstdlib>

#include "runtime/assets/assets_folder.h"
#include "runtime/assets/data_lines.h"
#include "runtime/assets/midi_music.h"
#include "runtime/assets/png_reader.h"
#include "runtime/assets/samples.h"

// Hands the sound-data layout to the music conversion.
static int load_music(const char* folder, const FolderLayout* layout, const AssetsTarget* target)
{
    // The array gets one element more than the layout has items, so an empty layout still asks
    // malloc for a nonzero size; malloc(0) may give null, which would be reported as a lack of
    // memory.
    MusicSoundItem* items =
        static_cast<MusicSoundItem*>(std::malloc((layout->count + 1) * sizeof(MusicSoundItem)));
    if (!items) return assets_error("no memory for the sound data");
    for (size_t i = 0; i < layout->count; ++i) {
        const LayoutItem& item = layout->items[i];
        // Name, file and bytes are borrowed from the layout, so it has to stay alive until
        // assets_load_music returns; only the array itself is freed here.
        items[i] = MusicSoundItem{item.name, item.offset, item.size, item.file, item.bytes, item.byte_count, item.used};
    }
    int ok = assets_load_music(folder, items, layout->count, target);
    std::free(items);
    return ok;
}

const char* assets_load_folder(const char* folder, const AssetsTarget* target)
{
    const char* cleared = assets_clear_regions(target);
    if (cleared) return cleared;
    if (!assets_load_pictures(folder, "tiles", region_tiles, 8, 32, 32, target)) return assets_error_text();
    if (!assets_load_pictures(folder, "sprites", region_sprites, 16, 16, 128, target)) return assets_error_text();
    if (!assets_load_samples(folder, target)) return assets_error_text();

    RecordStructures structures{};
    FolderLayout layout{};
    int ok = assets_load_structures(folder, &structures) && assets_load_layout(folder, "data", &layout);
    if (ok) {
        // The context holds pointers to the two locals, which is why they are freed only after the
        // sections are read.
        DataLineContext context{&layout, &structures, target};
        ok = assets_load_sections(folder, "data", &layout, &context, assets_data_line, data_section_end);
    }
    // Reached on success and on failure alike; what a failed step had already gathered is released
    // before the error goes out. The same layout variable then takes the sound data.
    folder_layout_free(&layout);
    record_structures_free(&structures);
    if (!ok) return assets_error_text();

    // The order matters: the layout names the section files, the sections fill its items, and
    // load_music hands those filled items on. The first step that fails skips the rest.
    ok = assets_load_layout(folder, "sound_data", &layout) &&
         assets_load_sections(folder, "sound_data", &layout, const_cast<AssetsTarget*>(target), sound_data_line,
                              sound_data_section_end) &&
         load_music(folder, &layout, target);
    folder_layout_free(&layout);
    if (!ok) return assets_error_text();

    if (!assets_load_eeprom(folder, target)) return assets_error_text();
    return assets_finish();
}
