// One player's game on the made-up stage 1 that the pause tests stop in:
// a credit, a start, attack presses through the opening, a walk right up to
// the wave's trigger (1100-1400), then attacks every 12 frames held for
// one frame; at frame 1500 no button is held.
#pragma once

#include <initializer_list>
#include <string>

namespace made_up_pause {

constexpr int pause_frame = 1500;

inline std::string script(int end_frame)
{
    std::string text = "100 press coin1\n130 press coin1\n204 press start1\n";
    for (int frame = 220; frame < 1100; frame += 16) text += std::to_string(frame) + " press attack1 1\n";
    text += "1100 hold right1\n1400 release right1\n";
    for (int frame = 1410; frame < end_frame; frame += 12) text += std::to_string(frame) + " press attack1 1\n";
    return text + std::to_string(end_frame) + " end\n";
}

// The pause menu's actions at the pause frame, each name a line.
inline std::string actions(std::initializer_list<const char*> names)
{
    std::string text = std::to_string(pause_frame) + " pause\n";
    for (const char* name : names) text += std::to_string(pause_frame) + " " + name + "\n";
    return text;
}

// Entries that do nothing in the pause menu (it ignores left), taken one a
// pass: after the actions that matter they hold a scripted run's menu
// open, which closes once its actions are spent, while a test looks at it
// or signals it.
inline std::string idle_actions(int frame, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(frame) + " left\n";
    return text;
}

}  // namespace made_up_pause
