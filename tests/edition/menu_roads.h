// Scripted roads through the edition's pages, shared by the made-up runs.
#pragma once

#include <string>

// Attack on frame 10 cuts the intro short (the menu shows 16 frames
// later); the hidden sequence right, down, left, up, attack, jump, down,
// right, up, left from frame 50, ten frames apart, opens TRAVIX CODE at
// frame 140 on its STAGE line.
inline const std::string to_travix_code =
    "10 press attack1 4\n"
    "50 press right1 4\n60 press down1 4\n70 press left1 4\n80 press up1 4\n90 press attack1 4\n"
    "100 press jump1 4\n110 press down1 4\n120 press right1 4\n130 press up1 4\n140 press left1 4\n";

// From TRAVIX CODE, two rights (150, 160) choose 2 ZIBBOLAND, four downs
// (170-200) reach START, attack (210) starts the code game on the choice
// page; a coin (250) and attack (260) lock OLWEN for controller 1,
// controller 2 comes (270) on OLWEN too and locks her (285) after another
// coin (280).
inline const std::string to_olwen_chosen_twice =
    to_travix_code +
    "150 press right1 4\n160 press right1 4\n"
    "170 press down1 4\n180 press down1 4\n190 press down1 4\n200 press down1 4\n210 press attack1 4\n"
    "250 poke 481C 01\n260 press attack1 4\n270 press attack2 4\n280 poke 481C 01\n285 press attack2 4\n";

// From TRAVIX CODE, jump (150) goes back to the menu on its line, up (160)
// to OPTIONS, attack (170) opens it.
inline const std::string to_options = to_travix_code + "150 press jump1 4\n160 press up1 4\n170 press attack1 4\n";
