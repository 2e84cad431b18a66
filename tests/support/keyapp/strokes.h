// The touch strokes the tests give the key, in screen pixels: the upward
// drag that dismisses the lock screen and the swipes between the main pages.
// A stroke goes to the board's input node through keyinput's EventWriter, or
// to the keyinput program as its command line.
#pragma once

#include <string>

namespace keytest {

struct Stroke {
    int x0;
    int y0;
    int x1;
    int y1;
};

constexpr Stroke kUnlockStroke{120, 250, 120, 100};
// Right to left: the main page on the right comes in.
constexpr Stroke kNextPageStroke{200, 160, 40, 160};
constexpr Stroke kPreviousPageStroke{40, 160, 200, 160};

// keyinput's command for the stroke: "drag x0 y0 x1 y1".
inline std::string dragCommand(const Stroke& s)
{
    return "drag " + std::to_string(s.x0) + " " + std::to_string(s.y0) + " " + std::to_string(s.x1) + " " +
           std::to_string(s.y1);
}

// For keyinput::EventWriter, or anything with its drag.
template <typename Writer>
int drag(Writer& writer, const Stroke& s)
{
    return writer.drag(s.x0, s.y0, s.x1, s.y1);
}

}  // namespace keytest
