// The vehicle image overlay: the large picture of the vehicle's type.
#include "vehicleimg.h"

#include "activity_prepare.h"
#include "page_base.h"
#include "page_slots.h"
#include "picture_path.h"
#include "ui_log.h"
#include "vehicle_pictures.h"

#include <lite/box.h>
#include <lite/image.h>

activity_t vehicleimgAct;

namespace {

constexpr const char* kTag = "vehicleimg";
constexpr int kEventShow = 24;

// Ends at 500 + 140 = 640, the bottom edge of the window.
const DFBRectangle kPictureBox{0, 500, 240, 140};

constexpr auto kDefaultPicture = picturePath("vehicle_large_001.png");
constexpr size_t kPathSize = 64;

LiteImage* vehicleLargeImage;

void onConfigChanged(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CONFIG}};
// Also handled while the overlay is stopped, so the picture follows a new configuration at once.
const PageHandler kHandlers[] = {{EC_RKE, UR_CONFIG, PAGE_ONCE_INITIALISED, onConfigChanged}};

PageBase page = makePageBase(kTag, kRegistrations, kHandlers, vehicleimg_event_notify);

// The window shows the new picture at its next redraw.
void loadPicture()
{
    const uint32_t type = vehicleType();
    UI_LOG_DEBUG("[%s][%d]:Enter, vehicle type:%d", static_cast<int>(type));
    if (vehicleLargeImage != nullptr) {
        char path[kPathSize];
        // Type 77 has number 4 and loads vehicle_large_004.png; a type without a row, such as 86,
        // falls back to number 1.
        picturePathf(path, sizeof path, "vehicle_large_%03d.png", vehiclePictureNumber(type));
        lite_load_image(vehicleLargeImage, path);
    }
}

void onConfigChanged(intptr_t) { loadPicture(); }

void buildWidgets(activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    if (lite_new_image(activity->window->box, &kPictureBox, nullptr, &vehicleLargeImage) == DFB_OK) {
        // Gives the image something to show until onStart loads the picture for the vehicle's
        // type.
        lite_load_image(vehicleLargeImage, kDefaultPicture);
    }
}

int onCreate(int, activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:vehicle image %s\n", "onCreate");
    return pageCreate(&page, activity, buildWidgets);
}

void onStart(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:vehicle image %s\n", "onStart");
    // The type is read again at each start, so the picture matches the configuration even if no
    // change event came since the widgets were built.
    loadPicture();
}

void onStop(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:vehicle image %s\n", "onStop");
}

void onExit(activity_t*)
{
    // Ends the registration so that configuration events no longer reach this page.
    pageUnregister(&page);
}

int onEvent(int id, void*)
{
    if (id == kEventShow) {
        showImage();
    }
    return 0;
}

}  // namespace

int initVehicleImgAct(activity_t* activity)
{
    return pageInit(activity, prepareVehicleImgActivity, {onCreate, nullptr, onStart, onStop, onExit, onEvent});
}

// Makes the image visible before drawing it, as a draw of a hidden box would show nothing. It does
// not choose a picture: that is whatever loadPicture or buildWidgets loaded last. Before the
// widgets exist it does nothing.
void showImage(void)
{
    if (vehicleLargeImage != nullptr) {
        lite_set_box_visible(LITE_BOX(vehicleLargeImage), 1);
        lite_draw_box(LITE_BOX(vehicleLargeImage), nullptr, DFB_TRUE);
    }
}

int vehicleimg_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}
