// Loads a complete set of blank assets: every piece of the layout in use,
// all bytes zero, so that the board starts (its program and sound tables
// load) without a ROM set. For tests, and for the host while it cannot yet
// read a player's assets.
#pragma once

// Returns none (nullptr) or the loader's error text.
const char* load_blank_assets();
