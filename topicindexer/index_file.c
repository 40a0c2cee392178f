/*
 * A text file is read as a line read into a 512-byte buffer would read it:
 * in pieces that end after a line feed, after 511 characters, or at the end
 * of the file. Each piece is tested for the topic prefix on its own, and a
 * topic piece is recorded with the file position where it begins.
 *
 * Reading is done in large blocks. Runs of short lines that do not begin
 * with 'S' cannot hold a topic piece and are passed over 256 bytes at a time,
 * with the widest vector instructions the processor has (block_pass.h);
 * every other piece is cut out exactly with memchr.
 */
#include "index_file.h"

#include "block_pass.h"
#include "topic_record.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
    PIECE_MAX = 511,   /* characters a line read takes at most */
    PREFIX_LENGTH = 9, /* "SUBJECT: " */
    RECORDS_PER_WRITE = 1024,
    READ_BUFFER = 1 << 18
};

static const char topic_prefix[] = "SUBJECT: ";
static const char text_suffix[] = ".txt";
static const char index_suffix[] = ".idx";

/* The text file being read: its unread bytes are data[start..end). */
struct text_reader {
    FILE *file;
    unsigned char *data;
    size_t capacity;
    size_t start, end;
    uint64_t position; /* file position of data[start] */
    int eof;
};

/* Index records waiting to be written. */
struct index_writer {
    FILE *file;
    size_t used;
    unsigned char records[RECORDS_PER_WRITE * TOPIC_RECORD_SIZE];
};

/* Keeps at least one whole piece unread in the buffer, unless the file ends
   first. Returns 0 on a read error, with errno set. */
static int fill(struct text_reader *r)
{
    if (r->end - r->start >= PIECE_MAX || r->eof)
        return 1;
    memmove(r->data, r->data + r->start, r->end - r->start);
    r->end -= r->start;
    r->start = 0;
    r->end += fread(r->data + r->end, 1, r->capacity - r->end, r->file);
    if (ferror(r->file))
        return 0;
    r->eof = feof(r->file);
    return 1;
}

static void consume(struct text_reader *r, size_t n)
{
    r->start += n;
    r->position += n;
}

/*
 * Returns how many bytes at the start of p[0..n) are whole lines that no
 * line read would split (511 characters at most, line feed counted) and that
 * do not begin with 'S': none of them can be a topic piece. p[0] begins a
 * line, and so does p[result].
 *
 * A line longer than a piece has 511 bytes without a line feed from its
 * start, and any 511 bytes cover one whole 256-byte block; so the pass over
 * blocks, which stops at a block without a line feed, stops in or before
 * such a line, and the pass ends at the start of that line. The exact cut
 * takes over there (also for the rare short lines that fill such a block).
 */
static size_t plain_lines(const unsigned char *p, size_t n)
{
    if (p[0] == 'S')
        return 0;
    size_t i = pass_blocks(p, n);
    /* Stop after the last line feed passed over (a stop at a line that
       begins with 'S' is right after one). */
    while (i > 0 && p[i - 1] != '\n')
        i--;
    return i;
}

/* The length of the piece at p, given n unread bytes of which at least one
   whole piece is there (or the rest of the file). */
static size_t piece_length(const unsigned char *p, size_t n)
{
    const size_t limit = n < PIECE_MAX ? n : PIECE_MAX;
    const unsigned char *feed = memchr(p, '\n', limit);
    return feed != NULL ? (size_t)(feed - p) + 1 : limit;
}

/* How much of a topic text goes into the subject: the text ends at a zero
   byte, or else without the line feed that ends the line and a carriage
   return right before that line feed, and the subject holds its first 64
   bytes. The zero byte is looked for only where the subject can reach. */
static size_t subject_length(const unsigned char *text, size_t n)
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

static int flush_records(struct index_writer *w)
{
    const size_t n = w->used;
    w->used = 0;
    return fwrite(w->records, 1, n, w->file) == n;
}

static int add_record(struct index_writer *w, const unsigned char *text, size_t n, int32_t offset)
{
    topic_record_encode(w->records + w->used, text, subject_length(text, n), offset);
    w->used += TOPIC_RECORD_SIZE;
    return w->used < sizeof w->records || flush_records(w);
}

enum scan_outcome { SCAN_DONE, SCAN_READ_FAILED, SCAN_WRITE_FAILED, SCAN_TOO_LARGE };

/* Reads the text to its end and hands every topic piece to the writer. */
static enum scan_outcome scan_text(struct text_reader *r, struct index_writer *w)
{
    int at_line_start = 1;
    for (;;) {
        if (!fill(r))
            return SCAN_READ_FAILED;
        const size_t n = r->end - r->start;
        if (n == 0)
            return SCAN_DONE;
        const unsigned char *p = r->data + r->start;
        if (at_line_start) {
            const size_t skipped = plain_lines(p, n);
            if (skipped > 0) {
                consume(r, skipped);
                continue;
            }
        }
        const size_t length = piece_length(p, n);
        if (length >= PREFIX_LENGTH && memcmp(p, topic_prefix, PREFIX_LENGTH) == 0) {
            if (r->position > INT32_MAX)
                return SCAN_TOO_LARGE; /* the offset field cannot hold it */
            if (!add_record(w, p + PREFIX_LENGTH, length - PREFIX_LENGTH, (int32_t)r->position))
                return SCAN_WRITE_FAILED;
        }
        at_line_start = p[length - 1] == '\n';
        consume(r, length);
    }
}

/* The name with its last four characters (".txt") replaced by ".idx", or
   null when there is no memory for it. */
static char *index_name_of(const char *name)
{
    const size_t length = strlen(name);
    char *index_name = malloc(length + 1);
    if (index_name != NULL) {
        memcpy(index_name, name, length - strlen(index_suffix));
        memcpy(index_name + length - strlen(index_suffix), index_suffix, sizeof index_suffix);
    }
    return index_name;
}

static int ends_in_txt(const char *name)
{
    const char *dot = strrchr(name, '.');
    return dot != NULL && strcmp(dot, text_suffix) == 0;
}

/* Writes the index of an open text file; reports any failure and removes the
   incomplete index. */
static int write_index(FILE *text, const char *name, unsigned char *buffer, size_t capacity)
{
    char *index_name = index_name_of(name);
    if (index_name == NULL) {
        perror(name);
        return 0;
    }
    static struct index_writer writer; /* too large for some stacks */
    struct index_writer *w = &writer;
    w->used = 0;
    w->file = fopen(index_name, "wb");
    if (w->file == NULL) {
        perror(index_name);
        free(index_name);
        return 0;
    }
    /* Records are gathered in the writer; stdio need not copy them again. */
    setvbuf(w->file, NULL, _IONBF, 0);

    struct text_reader r = {text, buffer, capacity, 0, 0, 0, 0};
    int ok = 0;
    switch (scan_text(&r, w)) {
    case SCAN_DONE:
        if (!flush_records(w))
            perror(index_name);
        else
            ok = 1;
        break;
    case SCAN_READ_FAILED:
        perror(name);
        break;
    case SCAN_WRITE_FAILED:
        perror(index_name);
        break;
    case SCAN_TOO_LARGE:
        errno = EFBIG;
        perror(name);
        break;
    }
    if (fclose(w->file) != 0 && ok) {
        perror(index_name);
        ok = 0;
    }
    if (!ok)
        remove(index_name); /* no reader may meet a partial index */
    free(index_name);
    return ok;
}

bool index_text_file_buffered(const char *name, unsigned char *buffer, size_t capacity)
{
    /* Opened before the name is examined: a name that can be neither opened
       nor indexed draws the system's report. */
    FILE *text = fopen(name, "r");
    if (text == NULL) {
        perror(name);
        return false;
    }
    int ok = 0;
    if (!ends_in_txt(name)) {
        fprintf(stderr, "%s does not end in .txt\n", name);
    } else {
        setvbuf(text, NULL, _IONBF, 0); /* reads go straight into buffer */
        ok = write_index(text, name, buffer, capacity);
    }
    fclose(text); /* nothing of the text was changed, so nothing can be lost here */
    return ok;
}

bool index_text_file(const char *name)
{
    static unsigned char buffer[READ_BUFFER];
    return index_text_file_buffered(name, buffer, sizeof buffer);
}
