/*
 * Turns raw window events and hard-key records into logical key events and hands them to the one
 * KeyManager, whose registered callbacks receive both kinds. The handlers return the sum of the
 * callbacks' results, or -1 for a null argument, so a callback's own -1 looks the same to the
 * caller.
 */
#include "key_input.h"

#include "key_manager.h"
#include "logging.h"

namespace {

// Checked in this order: the lowest pressed button wins. Buttons 6 to 8
// have no logical key.
constexpr struct {
    uint8_t mask;
    Key key;
} kButtonKeys[] = {
    {HK_BUTTON_1, KEY_BUTTON_1}, {HK_BUTTON_2, KEY_BUTTON_2}, {HK_BUTTON_3, KEY_BUTTON_3},
    {HK_BUTTON_4, KEY_BUTTON_4}, {HK_BUTTON_5, KEY_BUTTON_5},
};

int bit(uint8_t value, uint8_t mask)
{
    return (value & mask) != 0 ? 1 : 0;
}

}  // namespace

int handleWindowEvent(LiteWindow* /*window*/, DFBWindowEvent* event)
{
    if (event == nullptr) {
        return -1;
    }
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] key code %d type %d", "handleWindowEvent", event->key_code,
              static_cast<int>(event->type));
    KeyManager& km = KeyManager::getInstance();
    // A code or type without a mapping is still delivered, as KEY_NONE or EVENT_NONE, so callbacks
    // must expect both.
    return km.handleKeyEvent(km.keyForCode(event->key_code), km.eventForType(static_cast<int>(event->type)));
}

int handleHardkeyEvent(const hard_key_t* rec)
{
    if (rec == nullptr) {
        return -1;
    }
    const uint8_t b = rec->buttons;
    const uint8_t m = rec->mode;
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] Hardkeys button_[1:8] %d%d%d%d%d%d%d%d", "handleHardkeyEvent",
              bit(b, HK_BUTTON_1), bit(b, HK_BUTTON_2), bit(b, HK_BUTTON_3),
              bit(b, HK_BUTTON_4), bit(b, HK_BUTTON_5), bit(b, HK_BUTTON_6),
              bit(b, HK_BUTTON_7), bit(b, HK_BUTTON_8));
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] rcp_m1 %d sp_m1 %d repeat %d rcp_m %d sp_m %d ackveh %d",
              "handleHardkeyEvent", bit(m, HK_RCP_M1), bit(m, HK_SP_M1),
              bit(m, HK_REPEAT), bit(m, HK_RCP_M), bit(m, HK_SP_M),
              bit(m, HK_ACKVEH));
    // One record yields at most one press: with buttons 2 and 4 down, only KEY_BUTTON_2 is
    // reported. No release is sent from here, and the mode bits are only logged.
    for (const auto& button : kButtonKeys) {
        if ((b & button.mask) != 0) {
            return KeyManager::getInstance().handleKeyEvent(button.key, EVENT_PRESS);
        }
    }
    return 0;
}

int addKeyEventCallback(key_event_callback_t cb)
{
    KeyManager::getInstance().addKeyEventCallback(cb);
    return 0;
}
