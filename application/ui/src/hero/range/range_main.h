// The range main page: main page 2, the third of the carousel; the
// remaining range with a fuel gauge, or on a plug-in hybrid a fuel gauge, a
// battery gauge and the charging ring. A tap on a plug-in hybrid's range
// opens the range detail page (state 5). Its record hero3Act and
// initHero3Act are all the rest of keyapp uses of it; pages.h declares them
// with every other page's.
#pragma once

#include "pages.h"
