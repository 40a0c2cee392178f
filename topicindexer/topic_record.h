/* The index file format: a headerless sequence of 68-byte topic records. */
#ifndef TOPICINDEXER_TOPIC_RECORD_H
#define TOPICINDEXER_TOPIC_RECORD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    TOPIC_SUBJECT_SIZE = 64, /* bytes 0-63: the topic text, zero-padded */
    TOPIC_OFFSET_SIZE = 4,   /* bytes 64-67: offset, little-endian signed 32-bit */
    TOPIC_RECORD_SIZE = TOPIC_SUBJECT_SIZE + TOPIC_OFFSET_SIZE
};

/*
 * Writes one record into record[0..67]: the first 64 bytes of text (all of
 * it when shorter, then zero bytes up to 64; no terminator when it fills the
 * field), then offset least significant byte first. The bytes are placed one
 * by one, so the layout does not depend on the host's padding or byte order.
 */
void topic_record_encode(unsigned char record[TOPIC_RECORD_SIZE], const unsigned char *text,
                         size_t length, int32_t offset);

/*
 * Read record[0..67] back, whatever its bytes: the subject's length is the
 * number of bytes before its first zero byte, or 64 when there is none (a
 * full field has no terminator), and the offset is the signed field.
 */
size_t topic_record_subject_length(const unsigned char record[TOPIC_RECORD_SIZE]);
int32_t topic_record_offset(const unsigned char record[TOPIC_RECORD_SIZE]);

#ifdef __cplusplus
}
#endif

#endif /* TOPICINDEXER_TOPIC_RECORD_H */
