/*
 * The index file format: a headerless sequence of 68-byte topic records,
 * and the rule that makes the record of a topic piece of the text.
 */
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
    TOPIC_RECORD_SIZE = TOPIC_SUBJECT_SIZE + TOPIC_OFFSET_SIZE,
    TOPIC_PIECE_MAX = 511,  /* a line read takes at most 511 characters */
    TOPIC_PREFIX_LENGTH = 9 /* "SUBJECT: " */
};

/* The prefix that opens a topic piece, TOPIC_PREFIX_LENGTH bytes. */
extern const char topic_prefix[];

/*
 * Writes one record into record[0..67]: the first 64 bytes of text (all of
 * it when shorter, then zero bytes up to 64; no terminator when it fills the
 * field), then offset least significant byte first. The bytes are placed one
 * by one, so the layout does not depend on the host's padding or byte order.
 */
void topic_record_encode(unsigned char record[TOPIC_RECORD_SIZE], const unsigned char *text,
                         size_t length, int32_t offset);

/*
 * How much of a topic text goes into the subject. text[0..n) is what
 * follows the prefix in its piece: the text ends at a zero byte, or else
 * without the line feed that ends the piece and a carriage return right
 * before that line feed, and the subject holds at most its first 64 bytes.
 */
size_t topic_subject_length(const unsigned char *text, size_t n);

/* The bytes from a record's offset that decide whether it agrees with the
   text: the prefix, 64 bytes of subject and the one after them (a line
   feed there drops a carriage return before it). */
enum { TOPIC_CHECK_LENGTH = TOPIC_PREFIX_LENGTH + TOPIC_SUBJECT_SIZE + 1 };

/*
 * Whether the record's subject field is, byte for byte, what the indexer
 * writes for a topic piece at the text bytes p[0..n): those from the
 * record's offset, TOPIC_CHECK_LENGTH of them or all up to the end of the
 * text when fewer are left (more are not looked at). False when the bytes
 * there do not begin with the prefix. The offset field is not looked at;
 * whether a piece begins there is the caller's to tell.
 */
int topic_record_agrees(const unsigned char record[TOPIC_RECORD_SIZE], const unsigned char *p,
                        size_t n);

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
