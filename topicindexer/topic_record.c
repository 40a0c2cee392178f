#include "topic_record.h"

#include <string.h>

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
