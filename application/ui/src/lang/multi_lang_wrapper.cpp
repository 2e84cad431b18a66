/*
 * Forwards open, lookup and close calls unchanged to the multiLang functions and returns their
 * results as they come.
 */
#include "multi_lang_wrapper.h"

int multiLangWrapperOpen(const char* path, const MultiLangLoadControl* control)
{
    return multiLangLoad(path, control);
}

int multiLangWrapperGetText(const langTextRecord_t** record, const char* tag)
{
    return multiLangGetText(record, tag);
}

int multiLangWrapperClose(void)
{
    return multiLangClear();
}
