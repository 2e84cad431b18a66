// The text table of the UI language: one XML file per language, parsed with
// libxml2 into records filed in 40 hash buckets by tag. Two documents live
// for the whole process: currentXml (the language in use) and candidateXml
// (the next language while it loads). A record's id, sid and text point into
// its parsed document, so a record is valid as long as its document.
//
// A document that the language in use leaves (replaced or released) is not
// freed at once: lookups hand out pointers into it that another thread may
// still read. It is kept until a later change of language at least
// five seconds after it was left (longer than any UI callback may run).
#pragma once

#include <libxml/tree.h>
#include <stdint.h>

#define MULTILANG_HASH_SIZE 40

typedef struct langTextRecord {
    struct langTextRecord* next;
    const char* id;
    const char* sid;
    int32_t fontstyle;
    int32_t fontsize;
    int32_t x;
    int32_t y;
    int32_t alignment;
    const char* text;
} langTextRecord_t;

typedef enum {
    MULTILANG_STATE_EMPTY = 0,
    MULTILANG_STATE_PARSING = 1,
    MULTILANG_STATE_READING = 2,
    MULTILANG_STATE_READY = 3,
} multiLangState;

typedef struct {
    xmlDocPtr doc;
    xmlNodePtr root;
    multiLangState state;
    int32_t count;
    langTextRecord_t* buckets[MULTILANG_HASH_SIZE];
} multiLangDoc_t;

// Result codes.
enum {
    MULTILANG_OK = 0,
    MULTILANG_ERR_FILE = 1,       // a record could not be filed
    MULTILANG_ERR_PARSE = 2,      // not parsed, no root, or a required attribute missing
    MULTILANG_ERR_VALUE = 4,      // an attribute value or the text missing or invalid
    MULTILANG_ERR_NOT_FOUND = 5,  // no "TEXTE" element, or no record for the tag
    MULTILANG_ERR_STATE = 6,      // the document's state does not allow the operation
    MULTILANG_SUPERSEDED = 7,     // the load was stopped for a later one; nothing changed
};

// File value of a font style and its index into FONTS.
struct multilangTextFontstyle_t {
    const char* name;
    int32_t index;
};
extern const multilangTextFontstyle_t multilangTextFontstyle[13];

// File value of an alignment and the record's alignment code.
struct multilangTextAlignment_t {
    const char* name;
    int32_t code;
};
extern const multilangTextAlignment_t multilangTextAlignment[3];

extern multiLangDoc_t currentXml;
extern multiLangDoc_t candidateXml;
// The instance being filled: its buckets, its count and the instance itself.
// Lookups read the buckets through g_multi_lang_text.
extern langTextRecord_t** g_multi_lang_text;
extern int32_t* g_multi_lang_text_num;
extern multiLangDoc_t* xmlOngoing;

// How a caller steers a load: asked between entries whether to go on, and
// around the step that makes the new language the one in use.
struct MultiLangLoadControl {
    // True when the load is no longer wanted; checked between entries.
    bool (*superseded)(void* arg);
    // Called just before the new table takes over. True: go on (the caller
    // holds whatever makes its decision stick until installed() runs);
    // false: the load is dropped.
    bool (*beginInstall)(void* arg);
    // The new table is in use.
    void (*installed)(void* arg);
    void* arg;
};

void initXmlDocUnits(void);
// Loads a language file and makes it current; a result code.
int multiLangInit(const char* path);
// The same under a caller's control (nullptr: as multiLangInit).
int multiLangLoad(const char* path, const MultiLangLoadControl* control);
// Takes the read lock for one lookup; 0 and the record, or 5.
int multiLangGetText(const langTextRecord_t** record, const char* tag);
int multiLangGetState(multiLangState* state);
int multiLangDeinit(multiLangDoc_t* doc);
int multiLangClear(void);
void releaseExecuting(void);

void multilang_init(multiLangDoc_t* doc);
void multilang_deinit(multiLangDoc_t* doc);
int multilang_get_root_text(xmlNodePtr firstChild, xmlNodePtr* node);
int multilang_parse_all_text(xmlNodePtr node);
// The lookup itself, without taking the lock; 0 and the record, or 5.
int multilang_get_text(const langTextRecord_t** record, const char* tag);
void multilang_print_all_text(void);

// The bucket of a tag: last + second-last character + length, modulo 40;
// characters a short tag lacks count as 0.
unsigned multilang_hash(const char* tag);

// Frees every document that the language in use left, however recently. Only
// for a process where no other thread can still read texts (tools, the fuzz
// target).
void multiLangDropRetired(void);
