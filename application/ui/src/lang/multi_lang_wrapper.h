// The thin entry points the UI uses for the text table.
#pragma once

#include "multi_lang_api.h"

// multiLangInit (or multiLangLoad under a caller's control).
int multiLangWrapperOpen(const char* path, const MultiLangLoadControl* control = nullptr);
// multiLangGetText.
int multiLangWrapperGetText(const langTextRecord_t** record, const char* tag);
// multiLangClear.
int multiLangWrapperClose(void);
