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
