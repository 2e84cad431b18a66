// One function per area of the board; board.cpp calls them in order.
#pragma once

#include <string>

namespace simboard {

using LayerFn = int (*)(const std::string& dir);

// Folder tree, logs, clock, watchdog and the common stand-in tools.
int layBase(const std::string& dir);

// The framebuffer and the flash partitions as plain files, with the
// attributes that give their geometry.
int layDisplayAndFlash(const std::string& dir);

// GPIO wake-up line and SPI DMA readiness nodes of the MCU link.
int laySpi(const std::string& dir);

// Device control's attributes, GPIO lines and the touch event node.
int layDevctrl(const std::string& dir);

// Attributes the factory programs read: USB cable state, hardware variant.
int layFactory(const std::string& dir);

// The six .pac fonts (stand-ins) where the product looks for them.
int layFonts(const std::string& dir);

// DirectFB module folder of the board and the screenshot folder.
int layDirectfb(const std::string& dir);

// TrueType stand-ins for the toolkit's named text fonts.
int layLiteFonts(const std::string& dir);

// The info manager's factory files and the product SKU attribute.
int layInfomanager(const std::string& dir);

// The run-in program's RTC attributes, the charger's disable switch, the
// key's LED and what its items read of the charger, kernel and touch panel.
int layRunin(const std::string& dir);

// The stand-in language files, one under every language number.
int layLang(const std::string& dir);
// The keypad test's power switch and virtual-key attributes.
int layPmqRadio(const std::string& dir);

// The version files and MCU lines of the factory server's system commands.
int layPmqSystem(const std::string& dir);

// Stand-in page images of the right names and sizes.
int layImages(const std::string& dir);
// The memory report and touch controller attributes of pmq's device commands.
int layPmqDevices(const std::string& dir);

// The MCU's firmware version file.
int layVersions(const std::string& dir);

}  // namespace simboard
