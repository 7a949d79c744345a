#pragma once

// The sprite chip's scroll origin for the screen's orientation (flip_screen):
// its four ports and the screen offset words. The reset, the settings and
// the display reset all set it the same way.
void set_scroll_origin();
