/*
 * Loads a language file into a hash table of records and answers lookups from it. The first
 * language is read straight into currentXml; a later one is read into candidateXml and copied over
 * only when complete, so a failed change leaves the old language in use. The parser files records
 * through shared pointers that lookups also read, and the load and release functions take no lock
 * themselves: their caller must hold rwlock for writing. Replaced documents go to a retired list,
 * because texts handed out still point into them.
 */
#include "multi_lang_api.h"

#include "lang_lock.h"

#include "logging.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <mutex>
#include <vector>

// With this kind of lock, a thread that already holds it for reading can deadlock by taking it
// again while a writer waits, so lookups must not be nested inside a read lock.
pthread_rwlock_t rwlock = PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP;

const multilangTextFontstyle_t multilangTextFontstyle[13] = {
    {"Norvane Regular", 0},
    {"NorvaneX", 1},
    {"Norvane CD", 2},
    {"TAIWAN", 3},
    {"CHINA", 4},
    {"KOREA", 5},
    {"JAPAN", 6},
    {"LATIN", 7},
    {"SYMBOL", 8},
    {"NORVANE_WEB_LI", 9},
    {"NORVANE_BOLD_CONDENSED", 10},
    {"NORVANE_REGULAR", 11},
    {"NORVANE_LIGHT", 12},
};

const multilangTextAlignment_t multilangTextAlignment[3] = {
    {"left", 0},
    {"center", 1},
    {"right", 2},
};

multiLangDoc_t currentXml;
multiLangDoc_t candidateXml;
// Aimed at currentXml from the start, so a lookup before any load finds empty buckets instead of a
// null pointer.
langTextRecord_t** g_multi_lang_text = currentXml.buckets;
int32_t* g_multi_lang_text_num = &currentXml.count;
multiLangDoc_t* xmlOngoing = &currentXml;

namespace {

// Age is checked only when another document is retired; no timer frees the list.
constexpr int kRetireKeepSeconds = 5;
constexpr size_t kReasonSize = 256;
// Far above a real language file (about 1,000 entries in some 200 KB): a
// larger one would hold the UI thread and the board's memory for seconds.
constexpr off_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr int kMaxEntries = 20000;

// Why the last load on this thread failed, for its log line.
thread_local char t_reason[kReasonSize];

// A document the language in use left, with its records.
struct Retired {
    xmlDocPtr doc;
    langTextRecord_t* buckets[MULTILANG_HASH_SIZE];
    struct timespec left;
};

std::mutex g_retiredMutex;
std::vector<Retired> g_retired;

void setReason(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void setReason(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(t_reason, sizeof t_reason, fmt, ap);
    va_end(ap);
}

// libxml2 reports to the log, never to the terminal: the first error of a
// parse becomes the reason of its log line.
void collectXmlError(void*, xmlErrorPtr error)
{
    // Later errors of a parse often follow from the first, so the first is kept. This relies on
    // multiLangLoad emptying t_reason beforehand.
    if (error == nullptr || t_reason[0] != '\0') {
        return;
    }
    const char* msg = error->message != nullptr ? error->message : "unknown error";
    setReason("line %d: %s", error->line, msg);
    size_t n = strlen(t_reason);
    // libxml2 ends its messages with a newline, which would break the log line in two.
    while (n > 0 && (t_reason[n - 1] == '\n' || t_reason[n - 1] == ' ')) {
        t_reason[--n] = '\0';
    }
}

void initParserOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Frees the records but not their strings, which belong to the parsed document. The bucket heads
// are left dangling, so the caller must clear or discard the array.
void freeRecords(langTextRecord_t* const* buckets)
{
    for (int i = 0; i < MULTILANG_HASH_SIZE; ++i) {
        langTextRecord_t* r = buckets[i];
        while (r != nullptr) {
            langTextRecord_t* next = r->next;
            free(r);
            r = next;
        }
    }
}

double secondsSince(const struct timespec& then, const struct timespec& now)
{
    // The nanosecond part may be negative and still add up: from 10.9 s to 12.1 s is 2 - 0.8 =
    // 1.2.
    return static_cast<double>(now.tv_sec - then.tv_sec) + static_cast<double>(now.tv_nsec - then.tv_nsec) / 1e9;
}

// Keeps doc's document and records for the readers that may still hold a
// text of it, and frees what was left long enough ago.
void retire(multiLangDoc_t* doc)
{
    // The list takes over the document and the records here, so the caller must zero doc
    // afterwards without freeing anything.
    Retired r;
    r.doc = doc->doc;
    memcpy(r.buckets, doc->buckets, sizeof r.buckets);
    // The monotonic clock keeps a change of the system time from shortening or stretching the
    // waiting time.
    clock_gettime(CLOCK_MONOTONIC, &r.left);
    std::vector<Retired> expired;
    {
        std::lock_guard<std::mutex> lock(g_retiredMutex);
        for (auto it = g_retired.begin(); it != g_retired.end();) {
            // A document left at 100 s is still kept by a change at 104 s and freed by one at 105
            // s. Expired ones are only moved here, so that the slow freeing happens outside the
            // mutex.
            if (secondsSince(it->left, r.left) >= kRetireKeepSeconds) {
                expired.push_back(*it);
                it = g_retired.erase(it);
            } else {
                ++it;
            }
        }
        g_retired.push_back(r);
    }
    for (const Retired& e : expired) {
        freeRecords(e.buckets);
        xmlFreeDoc(e.doc);
    }
}

// Frees doc's document and records at once (nobody can have read them).
void freeNow(multiLangDoc_t* doc)
{
    freeRecords(doc->buckets);
    if (doc->doc != nullptr) {
        xmlFreeDoc(doc->doc);
    }
    // Zero is also MULTILANG_STATE_EMPTY, the one state in which loadDocument accepts a document.
    memset(doc, 0, sizeof *doc);
}

// The three pointers must move together; otherwise records would be filed in one document and
// counted in another.
void pointAt(multiLangDoc_t* doc)
{
    g_multi_lang_text = doc->buckets;
    g_multi_lang_text_num = &doc->count;
    xmlOngoing = doc;
}

bool sameText(const char* a, const char* b)
{
    const size_t n = strlen(b);
    return strlen(a) == n && memcmp(a, b, n) == 0;
}

// 0 and the value of a plain-text attribute; 2 when it is missing; 4 when
// it holds anything but one text (an unexpanded entity reference).
int attrValue(xmlNodePtr node, const char* name, const char** value)
{
    xmlAttrPtr attr = xmlHasProp(node, reinterpret_cast<const xmlChar*>(name));
    if (attr == nullptr) {
        return MULTILANG_ERR_PARSE;
    }
    xmlNodePtr text = attr->children;
    // An empty attribute has no child node and counts as present. An empty id therefore passes,
    // while an empty fontstyle or number is refused by its own check.
    if (text == nullptr) {
        *value = "";
        return MULTILANG_OK;
    }
    // Entity references are not expanded by this parse and split a value into several nodes; a
    // pointer to the first would give just part of it.
    if (text->type != XML_TEXT_NODE || text->next != nullptr || text->content == nullptr) {
        return MULTILANG_ERR_VALUE;
    }
    *value = reinterpret_cast<const char*>(text->content);
    return MULTILANG_OK;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal integer whose first character is a digit; what follows the
// digits is ignored. False when it does not fit 32 bits.
bool parseSize(const char* s, int32_t* out)
{
    // This refuses signs and leading blanks, so "-1" and " 16" fail while "16px" gives 16.
    if (!isDigit(s[0])) {
        return false;
    }
    int64_t v = 0;
    for (; isDigit(*s); ++s) {
        v = v * 10 + (*s - '0');
        // Checking after each digit keeps v far below the 64-bit limit however long the digit
        // string is. 2147483647 passes, 2147483648 fails.
        if (v > INT32_MAX) {
            return false;
        }
    }
    *out = static_cast<int32_t>(v);
    return true;
}

// A decimal number whose first character is a digit, truncated toward zero.
bool parseLocation(const char* s, int32_t* out)
{
    if (!isDigit(s[0])) {
        return false;
    }
    const double v = strtod(s, nullptr);
    // Converting a double outside the 32-bit range is undefined, so infinity (from "1e999", say)
    // and anything from 2 to the power 31 up is refused first. "12.9" becomes 12.
    if (!isfinite(v) || v >= 2147483648.0) {
        return false;
    }
    *out = static_cast<int32_t>(v);
    return true;
}

// 0 and the attribute's value, or the failure with its reason noted.
int requireAttr(xmlNodePtr node, const char* name, const char** value, int entry, const char* id)
{
    const int rc = attrValue(node, name, value);
    if (rc != MULTILANG_OK) {
        setReason("entry %d (%s): attribute \"%s\" %s", entry, id != nullptr ? id : "?", name,
                  rc == MULTILANG_ERR_PARSE ? "missing" : "invalid");
    }
    return rc;
}

// Reads one entry's attributes and text, in the order the file format
// fixes; the first failure is the result.
int readEntry(xmlNodePtr node, langTextRecord_t* r, int entry)
{
    static const char* const kNumbers[3] = {"fontsize", "xlocation", "ylocation"};
    int32_t* const numbers[3] = {&r->fontsize, &r->x, &r->y};
    const char* v = nullptr;
    // The id is read first so that the reasons of later failures can name the entry; a failure of
    // the id itself shows "?".
    int rc = requireAttr(node, "id", &r->id, entry, nullptr);
    if (rc != MULTILANG_OK || (rc = requireAttr(node, "sid", &r->sid, entry, r->id)) != MULTILANG_OK ||
        (rc = requireAttr(node, "fontstyle", &v, entry, r->id)) != MULTILANG_OK) {
        return rc;
    }
    // -1 marks a name not found in the table; 0 is a real index and could not serve for that.
    r->fontstyle = -1;
    for (const multilangTextFontstyle_t& f : multilangTextFontstyle) {
        if (sameText(v, f.name)) {
            r->fontstyle = f.index;
        }
    }
    if (r->fontstyle < 0) {
        setReason("entry %d (%s): unknown fontstyle \"%s\"", entry, r->id, v);
        return MULTILANG_ERR_VALUE;
    }
    for (int i = 0; i < 3; ++i) {
        if ((rc = requireAttr(node, kNumbers[i], &v, entry, r->id)) != MULTILANG_OK) {
            return rc;
        }
        // Only the font size must be a whole number; the two positions may have a fraction, which
        // is cut off.
        if (!(i == 0 ? parseSize(v, numbers[i]) : parseLocation(v, numbers[i]))) {
            setReason("entry %d (%s): bad %s \"%s\"", entry, r->id, kNumbers[i], v);
            return MULTILANG_ERR_VALUE;
        }
    }
    if ((rc = requireAttr(node, "alignment", &v, entry, r->id)) != MULTILANG_OK) {
        return rc;
    }
    r->alignment = -1;
    for (const multilangTextAlignment_t& a : multilangTextAlignment) {
        if (sameText(v, a.name)) {
            r->alignment = a.code;
        }
    }
    if (r->alignment < 0) {
        setReason("entry %d (%s): unknown alignment \"%s\"", entry, r->id, v);
        return MULTILANG_ERR_VALUE;
    }
    // The text is that of the first child node alone. An entry that begins with a nested element
    // has no content there and is refused.
    xmlNodePtr text = node->children;
    if (text == nullptr || text->content == nullptr || text->content[0] == '\0') {
        setReason("entry %d (%s): no text", entry, r->id);
        return MULTILANG_ERR_VALUE;
    }
    r->text = reinterpret_cast<const char*>(text->content);
    return MULTILANG_OK;
}

// Lets the entry loop, whose signature has no room for it, reach the caller's control. It is
// shared by the process, so two loads must not run at once.
const MultiLangLoadControl* g_control = nullptr;

bool superseded()
{
    return g_control != nullptr && g_control->superseded(g_control->arg);
}

// Loads path into doc (steps of the document's life: empty, parsing,
// entries being read, ready).
int loadDocument(multiLangDoc_t* doc, const char* path)
{
    // A document that still owns records or a parse must be emptied first, or they would be leaked
    // by the new load.
    if (doc->state != MULTILANG_STATE_EMPTY) {
        setReason("document busy (state %d)", static_cast<int>(doc->state));
        return MULTILANG_ERR_STATE;
    }
    struct stat st;
    // A failed stat is passed over on purpose of the order here: the parse that follows reports
    // the unreadable file with its own reason. A file of exactly 4 MiB is still accepted.
    if (stat(path, &st) == 0 && st.st_size > kMaxFileBytes) {
        setReason("%lld bytes, beyond %lld", static_cast<long long>(st.st_size),
                  static_cast<long long>(kMaxFileBytes));
        return MULTILANG_ERR_FILE;
    }
    doc->state = MULTILANG_STATE_PARSING;
    xmlSetStructuredErrorFunc(nullptr, collectXmlError);
    doc->doc = xmlParseFile(path);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (doc->doc == nullptr) {
        printf("MultiLang: Document not parsed successfully. \n");
        if (t_reason[0] == '\0') {
            setReason("not parsed");
        }
        doc->state = MULTILANG_STATE_EMPTY;
        return MULTILANG_ERR_PARSE;
    }
    doc->root = xmlDocGetRootElement(doc->doc);
    if (doc->root == nullptr) {
        printf("MultiLang: empty document\n");
        setReason("no root element");
        xmlFreeDoc(doc->doc);
        doc->doc = nullptr;
        doc->state = MULTILANG_STATE_EMPTY;
        return MULTILANG_ERR_PARSE;
    }
    doc->state = MULTILANG_STATE_READING;
    // The shared pointers must already be aimed at doc, as multiLangLoad does, because the entries
    // below are filed through them and not through doc.
    multilang_init(doc);
    xmlNodePtr first = nullptr;
    int rc = multilang_get_root_text(doc->root->children, &first);
    if (rc != MULTILANG_OK) {
        setReason("no element TEXTE");
    } else {
        rc = multilang_parse_all_text(first);
    }
    // Set even when an entry failed. A first language then keeps the entries read so far, and the
    // next load can replace it, since the swap requires both documents to be ready.
    doc->state = MULTILANG_STATE_READY;
    return rc;
}

}  // namespace

unsigned multilang_hash(const char* tag)
{
    const size_t n = strlen(tag);
    // The unsigned casts keep bytes above 127, as in UTF-8 text, from becoming negative. "ok"
    // gives 107 + 111 + 2 = 220, so bucket 20; an empty tag gives bucket 0.
    const unsigned last = n >= 1 ? static_cast<unsigned char>(tag[n - 1]) : 0u;
    const unsigned before = n >= 2 ? static_cast<unsigned char>(tag[n - 2]) : 0u;
    return static_cast<unsigned>((last + before + n) % MULTILANG_HASH_SIZE);
}

// Forgets both documents without freeing them, so it may run only when neither owns anything.
void initXmlDocUnits(void)
{
    memset(&currentXml, 0, sizeof currentXml);
    memset(&candidateXml, 0, sizeof candidateXml);
    pointAt(&currentXml);
}

void multilang_init(multiLangDoc_t* doc)
{
    doc->count = 0;
    memset(doc->buckets, 0, sizeof doc->buckets);
}

// Frees the records only; the parsed document and the state stay as they are.
void multilang_deinit(multiLangDoc_t* doc)
{
    freeRecords(doc->buckets);
    multilang_init(doc);
}

int multilang_get_root_text(xmlNodePtr firstChild, xmlNodePtr* node)
{
    for (xmlNodePtr n = firstChild; n != nullptr; n = n->next) {
        // Compares five characters, so any name that starts with TEXTE matches too.
        if (n->type == XML_ELEMENT_NODE && strncmp(reinterpret_cast<const char*>(n->name), "TEXTE", 5) == 0) {
            *node = n;
            return MULTILANG_OK;
        }
    }
    return MULTILANG_ERR_NOT_FOUND;
}

// Reads node and its following siblings, taking each element as an entry whatever its name. A
// failure stops the loop but leaves the earlier entries filed.
int multilang_parse_all_text(xmlNodePtr node)
{
    int entry = 0;
    for (xmlNodePtr n = node; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (superseded()) {
            return MULTILANG_SUPERSEDED;
        }
        if (++entry > kMaxEntries) {
            setReason("more than %d entries", kMaxEntries);
            return MULTILANG_ERR_FILE;
        }
        // An entry is filed only once every field is read, so a lookup never
        // meets a record with fields that were never set.
        langTextRecord_t* r = static_cast<langTextRecord_t*>(calloc(1, sizeof *r));
        if (r == nullptr) {
            setReason("entry %d: out of memory", entry);
            return MULTILANG_ERR_FILE;
        }
        if (int rc = readEntry(n, r, entry)) {
            free(r);
            return rc;
        }
        const unsigned b = multilang_hash(r->id);
        // New records go to the head of the chain, so when a file repeats an id, lookups find the
        // later entry.
        r->next = g_multi_lang_text[b];
        g_multi_lang_text[b] = r;
        ++*g_multi_lang_text_num;
    }
    return MULTILANG_OK;
}

int multiLangLoad(const char* path, const MultiLangLoadControl* control)
{
    initParserOnce();
    t_reason[0] = '\0';
    g_control = control;
    // A load that waited for the table while a later one was asked for has
    // nothing to do.
    if (superseded()) {
        g_control = nullptr;
        return MULTILANG_SUPERSEDED;
    }
    int rc = MULTILANG_OK;
    // A first language that failed midway still has its document, so the load after it takes the
    // candidate path.
    const bool second = currentXml.doc != nullptr;
    if (second) {
        log_info(LOG_MODULE_VEK_UI, "[%s][%d]:Second TIME init ", __FILE_NAME__, __LINE__);
        // From here until the pointers return to currentXml, a lookup would read the half-filled
        // candidate; the write lock has to keep lookups out.
        pointAt(&candidateXml);
        rc = loadDocument(&candidateXml, path);
    } else {
        log_info(LOG_MODULE_VEK_UI, "[%s][%d]:FIRST TIME init ", __FILE_NAME__, __LINE__);
        pointAt(&currentXml);
        rc = loadDocument(&currentXml, path);
    }
    // The entry loop asks before each entry, so a request that came during the last one is noticed
    // only here.
    if (rc == MULTILANG_OK && superseded()) {
        rc = MULTILANG_SUPERSEDED;
    }
    // Asked last, once nothing else can fail: after a true answer the code runs straight through
    // to installed(), so whatever the caller holds in between is released.
    if (rc == MULTILANG_OK && control != nullptr && !control->beginInstall(control->arg)) {
        rc = MULTILANG_SUPERSEDED;
    }
    g_control = nullptr;
    if (rc != MULTILANG_OK) {
        // A failed or superseded candidate goes at once (kept, every later
        // load would be refused); so does a first language a later request
        // superseded. A failed first language keeps the entries read.
        if (second && candidateXml.state != MULTILANG_STATE_EMPTY) {
            freeNow(&candidateXml);
        } else if (!second && rc == MULTILANG_SUPERSEDED && currentXml.state != MULTILANG_STATE_EMPTY) {
            freeNow(&currentXml);
        }
        // Needed after failures too, or lookups would go on reading the emptied candidate.
        pointAt(&currentXml);
        if (rc != MULTILANG_SUPERSEDED) {
            log_error(LOG_MODULE_VEK_UI, "[%s][%d]:language file %s: %s", __FILE_NAME__, __LINE__, path, t_reason);
        }
        return rc;
    }
    // After a first load the candidate is empty and this is skipped, as currentXml was filled in
    // place.
    if (currentXml.state == MULTILANG_STATE_READY && candidateXml.state == MULTILANG_STATE_READY) {
        log_info(LOG_MODULE_VEK_UI, "[%s][%d]:Prepare change  ", __FILE_NAME__, __LINE__);
        multiLangDeinit(&currentXml);
        // The copy hands over the document and the records, so the candidate is then zeroed, not
        // freed. The pointers must be aimed again because they refer to the candidate's own bucket
        // array.
        currentXml = candidateXml;
        memset(&candidateXml, 0, sizeof candidateXml);
        pointAt(&currentXml);
    }
    if (control != nullptr) {
        control->installed(control->arg);
    }
    log_info(LOG_MODULE_VEK_UI, "[%s][%d]:Done! ", __FILE_NAME__, __LINE__);
    return MULTILANG_OK;
}

int multiLangInit(const char* path)
{
    return multiLangLoad(path, nullptr);
}

// The tag must not be null, and the caller must hold the lock or be sure that no load is running.
// When nothing matches, *record is left untouched.
int multilang_get_text(const langTextRecord_t** record, const char* tag)
{
    const size_t n = strlen(tag);
    for (const langTextRecord_t* r = g_multi_lang_text[multilang_hash(tag)]; r != nullptr; r = r->next) {
        if (strlen(r->id) == n && memcmp(r->id, tag, n) == 0) {
            *record = r;
            return MULTILANG_OK;
        }
    }
    return MULTILANG_ERR_NOT_FOUND;
}

int multiLangGetText(const langTextRecord_t** record, const char* tag)
{
    if (tag == nullptr) {
        return MULTILANG_ERR_NOT_FOUND;
    }
    pthread_rwlock_rdlock(&rwlock);
    const int rc = multilang_get_text(record, tag);
    // The record is used after the lock is released; it stays readable because a replaced document
    // is retired, not freed.
    pthread_rwlock_unlock(&rwlock);
    return rc;
}

int multiLangGetState(multiLangState* state)
{
    *state = currentXml.doc != nullptr ? currentXml.state : candidateXml.state;
    return MULTILANG_OK;
}

int multiLangDeinit(multiLangDoc_t* doc)
{
    // An empty document has nothing to release and gets this result too, which multiLangClear
    // relies on by ignoring it.
    if (doc->state != MULTILANG_STATE_READING && doc->state != MULTILANG_STATE_READY) {
        return MULTILANG_ERR_STATE;
    }
    if (doc == &currentXml) {
        // The language in use: its texts may still be on screen or in a
        // caller's hands.
        retire(doc);
        memset(doc, 0, sizeof *doc);
    } else {
        freeNow(doc);
    }
    return MULTILANG_OK;
}

int multiLangClear(void)
{
    multiLangDeinit(&currentXml);
    multiLangDeinit(&candidateXml);
    pointAt(&currentXml);
    return MULTILANG_OK;
}

void releaseExecuting(void)
{
    // Goes by content instead of state, unlike multiLangDeinit, and skips an empty document so
    // that the list gets no blank entries.
    if (currentXml.doc != nullptr || currentXml.count != 0) {
        retire(&currentXml);
    }
    freeNow(&candidateXml);
    // Clears currentXml, whose records now belong to the retired list, and aims the pointers at it
    // again.
    initXmlDocUnits();
}

// Takes no lock, so no load may run meanwhile. Within a bucket the entry filed last is printed
// first.
void multilang_print_all_text(void)
{
    printf("=====================================\n");
    for (int i = 0; i < MULTILANG_HASH_SIZE; ++i) {
        for (const langTextRecord_t* r = g_multi_lang_text[i]; r != nullptr; r = r->next) {
            printf("index = %d, id = %s, content = %s\n", i, r->id, r->text);
        }
    }
    printf("=====================================\n");
}

void multiLangDropRetired(void)
{
    std::vector<Retired> all;
    {
        std::lock_guard<std::mutex> lock(g_retiredMutex);
        // The swap empties the list in one step, so the freeing can run without the mutex.
        all.swap(g_retired);
    }
    for (const Retired& e : all) {
        freeRecords(e.buckets);
        xmlFreeDoc(e.doc);
    }
}
