// The range detail page: UI state 5, beneath the range main page; a plug-in
// hybrid's fuel and electric range, two small gauges and the charging ring
// with its message. Its record hero31Act and initHero31Act are all the rest
// of keyapp uses of it; pages.h declares them with every other page's.
#pragma once

#include "pages.h"
