/*
 * Checks pmq's text handling on local buffers, without a device: splitting a line into words,
 * matching keywords, cutting at the line end, formatting the closing reply and turning the bytes
 * of one serial read into a command. Most tests walk a table of inputs and expected results. The
 * read loop is the one part with memory between calls: a skipping flag, owned by the caller, tells
 * the next read that it continues an overlong line.
 */
#include "pmq_link.h"
#include "pmq_reply.h"
#include "pmq_serial.h"
#include "pmq_text.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

namespace {

// Words count from 0, and a run of blanks separates like a single one. A quote splits the first
// word only: in Say"hello there" word 1 is hello, while in a b"c d word 1 keeps its quote as b"c.
// An index past the last word, a negative index and an empty line give null.
TEST(PmqText, NthWordSplitsTheFirstWordAtQuotesTooAndTheRestAtBlanks)
{
    struct Case {
        const char* line;
        int n;
        const char* word;  // null: none
    } cases[] = {
        {"ProductID set ABC123", 2, "ABC123"},
        {"ProductID set", 2, nullptr},
        {"ProductID  set   X", 2, "X"},
        {"Say\"hello there\"", 1, "hello"},
        {"a b\"c d", 1, "b\"c"},
        {"", 0, nullptr},
        {"word", -1, nullptr},
    };
    for (const Case& c : cases) {
        char buf[64];
        // Each row gets a fresh writable copy, so a call that changes its line can touch neither
        // the literal nor the next row.
        snprintf(buf, sizeof buf, "%s", c.line);
        const char* w = pmq_nth_word(buf, c.n);
        if (c.word == nullptr) {
            EXPECT_EQ(nullptr, w) << c.line << " #" << c.n;
        } else {
            ASSERT_NE(nullptr, w) << c.line << " #" << c.n;
            EXPECT_STREQ(c.word, w) << c.line << " #" << c.n;
        }
    }
}

TEST(PmqText, KeywordIsAPrefixOfTheWordWithoutCase)
{
    // The list is ended by a null pointer, as no length is passed along. The keyword has to be
    // complete within the word: "onward" selects on, but "of" does not select off.
    const char* const onOff[] = {"on", "off", nullptr};
    struct Case {
        const char* word;
        int index;
    } cases[] = {
        {"on", 0}, {"ON", 0}, {"Off", 1}, {"onward", 0}, {"of", -1}, {"", -1}, {"x", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.index, pmq_find_keyword(c.word, onOff)) << c.word;
    }
    EXPECT_EQ(-1, pmq_find_keyword(nullptr, onOff));
}

TEST(PmqText, CutCrlfEndsAtTheFirstLineEnd)
{
    char a[] = "help\r\nmore";
    // The result is the length that remains after the cut: 4 for "help", 0 when the line end comes
    // first, and the full 6 when there is none.
    EXPECT_EQ(4u, pmq_cut_crlf(a));
    EXPECT_STREQ("help", a);
    char b[] = "\nx";
    EXPECT_EQ(0u, pmq_cut_crlf(b));
    char c[] = "no end";
    EXPECT_EQ(6u, pmq_cut_crlf(c));
}

// A missing or empty error prints as Non, and a status without a text of its own, such as 42,
// prints as error. The returned length leaves out the terminator.
TEST(PmqReply, ClosingReplyFormatAndCutToFit)
{
    char out[PMQ_RESPONSE_MAX];
    struct Case {
        const char* error;
        int status;
        const char* reply;
    } cases[] = {
        {nullptr, PMQ_STATUS_OK, "Error Message=Non\r\nAPI status=ok\r\n"},
        {"", PMQ_STATUS_OK, "Error Message=Non\r\nAPI status=ok\r\n"},
        {"Unknown Command", PMQ_STATUS_NOT_SUPPORT, "Error Message=Unknown Command\r\nAPI status=not support\r\n"},
        {"x", PMQ_STATUS_TIMEOUT, "Error Message=x\r\nAPI status=timeout\r\n"},
        {"x", PMQ_STATUS_ERROR, "Error Message=x\r\nAPI status=error\r\n"},
        {"x", 42, "Error Message=x\r\nAPI status=error\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strlen(c.reply), pmq_format_response(out, sizeof out, c.error, c.status));
        EXPECT_STREQ(c.reply, out);
    }

    // 600 characters cannot fit, so the error text is shortened and the status line kept whole: it
    // must end exactly at the last character before the terminator.
    const std::string longText(600, 'e');
    const size_t len = pmq_format_response(out, sizeof out, longText.c_str(), PMQ_STATUS_NOT_SUPPORT);
    EXPECT_EQ(sizeof out - 1, len);
    EXPECT_EQ(len, strlen(out));
    const std::string reply(out);
    EXPECT_EQ(0u, reply.find("Error Message=eee"));
    EXPECT_EQ(len - strlen("\r\nAPI status=not support\r\n"), reply.find("\r\nAPI status=not support\r\n"));

    // Eight bytes cannot hold even the fixed parts, so the result is an empty string and length 0,
    // not a fragment.
    char tiny[8];
    EXPECT_EQ(0u, pmq_format_response(tiny, sizeof tiny, "x", PMQ_STATUS_OK));
    EXPECT_STREQ("", tiny);
}

// What one read delivered, and what the read loop makes of it.
TEST(PmqReadLoop, OneCommandPerReadAndNoCommandFromTheRestOfALongLine)
{
    // Text behind the first line end of a read is dropped, so "help\r\nLED on\r\n" yields help
    // alone. 256 bytes without a line end yield the first 255 and start skipping, while 255 and a
    // "\r" are a complete line. While skipping, a read yields no command; one containing a line
    // end stops the skipping but is dropped as well, including the help behind it.
    struct Case {
        std::string bytes;
        bool skippingBefore;
        bool dispatched;
        std::string text;
        bool skippingAfter;
    } cases[] = {
        {"help\r\n", false, true, "help", false},
        {"help\n", false, true, "help", false},
        {"help", false, true, "help", false},
        {"help\r\nLED on\r\n", false, true, "help", false},
        {"\r\n", false, true, "", false},
        {std::string("he\0lp\r\n", 7), false, true, "he", false},
        {"\xff\xfe\r\n", false, true, "\xff\xfe", false},
        {std::string(256, 'z'), false, true, std::string(255, 'z'), true},
        {std::string(255, 'z') + "\r", false, true, std::string(255, 'z'), false},
        {std::string(100, 'z'), true, false, "", true},
        {"zz\r\nhelp\r\n", true, false, "", false},
        {std::string(256, 'z'), true, false, "", true},
    };
    for (const Case& c : cases) {
        // One byte more than a read may deliver, for the terminator.
        char buffer[PMQ_SERIAL_READ_MAX + 1];
        ASSERT_LE(c.bytes.size(), PMQ_SERIAL_READ_MAX);
        // Copied by size because one row holds a zero byte: all seven bytes arrive, and the
        // command ends at "he".
        memcpy(buffer, c.bytes.data(), c.bytes.size());
        buffer[c.bytes.size()] = '\0';
        bool skipping = c.skippingBefore;
        const bool dispatched = pmq_line_from_read(buffer, c.bytes.size(), skipping);
        EXPECT_EQ(c.dispatched, dispatched) << c.bytes.substr(0, 20);
        if (dispatched) {
            EXPECT_EQ(c.text, std::string(buffer)) << c.bytes.substr(0, 20);
        }
        EXPECT_EQ(c.skippingAfter, skipping) << c.bytes.substr(0, 20);
    }
}

}  // namespace
