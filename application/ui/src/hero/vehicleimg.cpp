// The vehicle image overlay: the large picture of the vehicle's type.
#include "vehicleimg.h"

#include "activity_prepare.h"
#include "info_manager_slots.h"
#include "page_base.h"
#include "ui_log.h"

#include <lite/box.h>
#include <lite/image.h>

activity_t vehicleimgAct;

namespace {

constexpr const char* kTag = "vehicleimg";
constexpr int kEventShow = 24;

const DFBRectangle kPictureBox{0, 500, 240, 140};

constexpr const char* kDefaultPicture = "/usr/local/share/zol/image/vehicle_large_001.png";

struct TypePicture {
    uint32_t vehicleType;
    const char* picture;
};

constexpr TypePicture kPictures[] = {
    {75, "/usr/local/share/zol/image/vehicle_large_001.png"},
    {76, "/usr/local/share/zol/image/vehicle_large_001.png"},
    {77, "/usr/local/share/zol/image/vehicle_large_004.png"},
    {78, "/usr/local/share/zol/image/vehicle_large_002.png"},
    {79, "/usr/local/share/zol/image/vehicle_large_005.png"},
    {80, "/usr/local/share/zol/image/vehicle_large_003.png"},
    {81, "/usr/local/share/zol/image/vehicle_large_010.png"},
    {82, "/usr/local/share/zol/image/vehicle_large_016.png"},
    {83, "/usr/local/share/zol/image/vehicle_large_012.png"},
    {84, "/usr/local/share/zol/image/vehicle_large_006.png"},
    {85, "/usr/local/share/zol/image/vehicle_large_008.png"},
    {87, "/usr/local/share/zol/image/vehicle_large_007.png"},
    {88, "/usr/local/share/zol/image/vehicle_large_017.png"},
    {89, "/usr/local/share/zol/image/vehicle_large_013.png"},
    {92, "/usr/local/share/zol/image/vehicle_large_018.png"},
    {93, "/usr/local/share/zol/image/vehicle_large_019.png"},
    {94, "/usr/local/share/zol/image/vehicle_large_020.png"},
    {104, "/usr/local/share/zol/image/vehicle_large_009.png"},
    {110, "/usr/local/share/zol/image/vehicle_large_011.png"},
    {111, "/usr/local/share/zol/image/vehicle_large_014.png"},
    {112, "/usr/local/share/zol/image/vehicle_large_015.png"},
};

LiteImage* vehicleLargeImage;

void onConfigChanged(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CONFIG}};
const PageHandler kHandlers[] = {{EC_RKE, UR_CONFIG, PAGE_ONCE_INITIALISED, onConfigChanged}};

PageBase page = makePageBase(kTag, kRegistrations, kHandlers, vehicleimg_event_notify);

const char* pictureOf(uint32_t vehicleType)
{
    for (const TypePicture& row : kPictures) {
        if (row.vehicleType == vehicleType) {
            return row.picture;
        }
    }
    return kDefaultPicture;
}

// The window shows the new picture at its next redraw.
void loadPicture()
{
    const uint32_t vehicleType = im_slot<309>(getInfoManager())();
    UI_LOG_DEBUG("[%s][%d]:Enter, vehicle type:%d", static_cast<int>(vehicleType));
    if (vehicleLargeImage != nullptr) {
        lite_load_image(vehicleLargeImage, pictureOf(vehicleType));
    }
}

void onConfigChanged(intptr_t) { loadPicture(); }

void buildWidgets(activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    if (lite_new_image(activity->window->box, &kPictureBox, nullptr, &vehicleLargeImage) == DFB_OK) {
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
    loadPicture();
}

void onStop(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:vehicle image %s\n", "onStop");
}

void onExit(activity_t*)
{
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
