/* Opening a topic text without waiting, and reading it in pieces. */
#ifndef TOPICINDEXER_TEXT_FILE_H
#define TOPICINDEXER_TEXT_FILE_H

#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Opens a file for reading without waiting: opening a FIFO waits for a
 * writer, which may never come. Once open, its reads wait again as usual.
 * Notes in `opened` what the file is; the caller decides whether it reads
 * that kind of file. Returns null with errno set on failure.
 */
FILE *text_open(const char *name, struct stat *opened);

/* A text being read: its unread bytes are data[start..end), and no more
   than `limit` bytes from the start of the file are read. */
struct text_reader {
    FILE *file;
    unsigned char *data;
    size_t capacity; /* at least twice TOPIC_PIECE_MAX */
    size_t start, end;
    uint64_t position; /* file position of data[start] */
    uint64_t limit;
    int eof;    /* nothing more is read: the file or the limit ended */
    int mapped; /* data is a mapping of the whole text, `capacity` bytes */
};

/* A reader from the stream's current position, taken to be 0. */
struct text_reader text_reader_of(FILE *file, unsigned char *buffer, size_t capacity,
                                  uint64_t limit);

/*
 * A reader over a read-only shared mapping of the whole of a regular file,
 * the size it had when it was opened: its bytes are looked at in the page
 * cache rather than copied out. A byte of the mapping past the file's end,
 * once the file is cut short, gives SIGBUS. Returns 0, with nothing mapped,
 * where the text is to be read instead: it is empty or sparse, too large
 * to map, or cannot be mapped.
 */
int text_map(FILE *file, const struct stat *opened, struct text_reader *r);

/* Gives back the mapping of a reader from text_map; nothing for another. */
void text_unmap(struct text_reader *r);

/* Keeps at least one whole piece unread in the buffer, unless the text ends
   first. Returns 0 on a read error, with errno set. */
int text_fill(struct text_reader *r);

/* Passes over the first n unread bytes. */
void text_consume(struct text_reader *r, size_t n);

#ifdef __cplusplus
}
#endif

#endif /* TOPICINDEXER_TEXT_FILE_H */
