#include "topic_record.h"

#include <string.h>

const char topic_prefix[] = "SUBJECT: ";

void topic_record_encode(unsigned char record[TOPIC_RECORD_SIZE], const unsigned char *text,
                         size_t length, int32_t offset)
{
    const size_t kept = length < TOPIC_SUBJECT_SIZE ? length : TOPIC_SUBJECT_SIZE;
    memset(record, 0, TOPIC_SUBJECT_SIZE); /* of constant size: done inline */
    memcpy(record, text, kept);

    /* Two's complement, written from the low byte up. */
    const uint32_t bits = (uint32_t)offset;
    for (int i = 0; i < TOPIC_OFFSET_SIZE; i++)
        record[TOPIC_SUBJECT_SIZE + i] = (unsigned char)(bits >> (8 * i));
}

/* The zero byte is looked for only where the subject can reach. */
size_t topic_subject_length(const unsigned char *text, size_t n)
{
    if (n > 0 && text[n - 1] == '\n') {
        n--;
        if (n > 0 && text[n - 1] == '\r')
            n--;
    }
    if (n > TOPIC_SUBJECT_SIZE)
        n = TOPIC_SUBJECT_SIZE;
    const unsigned char *zero = memchr(text, '\0', n);
    return zero != NULL ? (size_t)(zero - text) : n;
}

/* The piece at p is cut where the indexer cuts it, after its line feed; cut
   at the window's end instead, it still gives the same subject, since the
   window holds one byte past the longest subject (and is shorter than a
   piece, so the cut after 511 characters never falls inside it). */
int topic_record_agrees(const unsigned char record[TOPIC_RECORD_SIZE], const unsigned char *p,
                        size_t n)
{
    if (n > TOPIC_CHECK_LENGTH)
        n = TOPIC_CHECK_LENGTH;
    const unsigned char *feed = memchr(p, '\n', n);
    if (feed != NULL)
        n = (size_t)(feed - p) + 1;
    if (n < TOPIC_PREFIX_LENGTH || memcmp(p, topic_prefix, TOPIC_PREFIX_LENGTH) != 0)
        return 0;
    const unsigned char *text = p + TOPIC_PREFIX_LENGTH;
    unsigned char expected[TOPIC_RECORD_SIZE];
    topic_record_encode(expected, text, topic_subject_length(text, n - TOPIC_PREFIX_LENGTH), 0);
    return memcmp(expected, record, TOPIC_SUBJECT_SIZE) == 0;
}

size_t topic_record_subject_length(const unsigned char record[TOPIC_RECORD_SIZE])
{
    const unsigned char *zero = memchr(record, '\0', TOPIC_SUBJECT_SIZE);
    return zero != NULL ? (size_t)(zero - record) : TOPIC_SUBJECT_SIZE;
}

int32_t topic_record_offset(const unsigned char record[TOPIC_RECORD_SIZE])
{
    uint32_t bits = 0;
    for (int i = TOPIC_OFFSET_SIZE - 1; i >= 0; i--)
        bits = bits << 8 | record[TOPIC_SUBJECT_SIZE + i];
    /* Back from two's complement without the implementation-defined
       conversion of a value past INT32_MAX. */
    if (bits <= INT32_MAX)
        return (int32_t)bits;
    return -(int32_t)(UINT32_MAX - bits) - 1;
}
