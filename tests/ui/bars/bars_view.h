// What the bars' tests read back from the windows: a window's children in
// the order the activities create them, an image's name, a label's string
// id, a window's opacity.
#pragma once

#include <lite/box.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/window.h>

#include <stdint.h>

#include <string>

namespace keytest {
namespace bars {

// Children of the windows in the order the activities create them.
enum { kStatusLock = 1, kStatusBattery = 2, kStatusClock = 3 };
enum { kDotInactive = 0, kDotActive = 5, kFooterLabel = 10 };
enum { kParallax = 0, kStartNormal = 1, kStartCover = 2, kStartCharging = 3 };
constexpr int kStartFrames = 4;

inline LiteBox* child(LiteBox* box, int i)
{
    return box != nullptr && i < box->num_children ? box->children[i] : nullptr;
}

inline LiteBox* child(LiteWindow* window, int i)
{
    return window != nullptr ? child(window->box, i) : nullptr;
}

inline std::string imageName(LiteBox* box)
{
    const char* name = box != nullptr ? lite_get_image_name(reinterpret_cast<LiteImage*>(box)) : nullptr;
    return name != nullptr ? name : "";
}

inline std::string sidOf(LiteBox* box)
{
    const char* sid = box != nullptr ? lite_get_label_sid(reinterpret_cast<LiteLabel*>(box)) : nullptr;
    return sid != nullptr ? sid : "";
}

inline uint8_t opacityOf(LiteWindow* w)
{
    u8 opacity = 0;
    w->window->GetOpacity(w->window, &opacity);
    return opacity;
}

}  // namespace bars
}  // namespace keytest
