// The UI language: which language is in use, and switching to another by
// its number. A switch loads the language's file on a loader thread and
// returns once the new text table is in use; a later switch supersedes a
// load still running, and the latest request wins.
#pragma once

#include "lang_files.h"
#include "ui_services.h"

#include <pthread.h>

// 1 while the right-to-left language (9) is in use.
int is_arabic_language(void);
// 1 for the Asian languages 10 to 13.
int is_asian_language(unsigned int id);
// Clears the text table; no language is in use afterwards.
void release_lang_str(void);
