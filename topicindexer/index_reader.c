/*
 * An index is read twice: once to check every record against the text, then
 * to answer. A reader that printed while it checked would leave half an
 * answer behind on a bad index. Sizes are measured once, at the start, and
 * no read goes past them, so a file that grows meanwhile (or a device that
 * never ends) cannot keep the reader going.
 */
#define _POSIX_C_SOURCE 200809L

#include "index_reader.h"

#include "topic_record.h"

#include <errno.h>
#include <inttypes.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

enum { PREFIX_LENGTH = 9 };

static const char topic_prefix[] = "SUBJECT: ";
static const char text_suffix[] = ".txt";
static const char index_suffix[] = ".idx";

/* One lookup: the files, where reports go, and the sizes measured at the start. */
struct lookup {
    const struct topic_files *files;
    FILE *diag;
    off_t index_size;
    off_t text_size;
};

/* "name: description", as perror writes it, but to diag. */
static void report_error(FILE *diag, const char *name, int error)
{
    fprintf(diag, "%s: %s\n", name, strerror(error));
}

/* The size of a seekable stream, which is left at its start; -1 on failure,
   with errno set. */
static off_t size_of(FILE *file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(file);
    if (size < 0 || fseeko(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

/* Reads the next record; the index ends only where its measured size says. */
static int read_record(const struct lookup *l, unsigned char record[TOPIC_RECORD_SIZE])
{
    if (fread(record, 1, TOPIC_RECORD_SIZE, l->files->index) == TOPIC_RECORD_SIZE)
        return 1;
    if (ferror(l->files->index))
        report_error(l->diag, l->files->index_name, errno);
    else
        fprintf(l->diag, "%s: shorter than when it was opened\n", l->files->index_name);
    return 0;
}

enum { PIECE_MAX = 511 }; /* the pieces the indexer reads long lines in */

/* The start of the line that holds `offset`: just after the last line feed
   before it, or 0. Reads backwards a block at a time. Returns -1 on a read
   error, with errno set. */
static off_t line_start_of(FILE *text, off_t offset)
{
    unsigned char block[4096];
    off_t end = offset;
    while (end > 0) {
        const off_t from = end > (off_t)sizeof block ? end - (off_t)sizeof block : 0;
        const size_t want = (size_t)(end - from);
        if (fseeko(text, from, SEEK_SET) != 0 || fread(block, 1, want, text) != want)
            return -1;
        for (size_t i = want; i > 0; i--)
            if (block[i - 1] == '\n')
                return from + (off_t)i;
        end = from;
    }
    return 0;
}

/* Whether the offset read from the record at byte `at` of the index is where
   the indexer can have found a topic: the prefix there, at the start of a
   piece (the start of a line, or 511, 1022, ... bytes into a longer one). */
static int check_offset(const struct lookup *l, int32_t offset, off_t at)
{
    const struct topic_files *f = l->files;
    if (offset < 0) {
        fprintf(l->diag, "%s: record at byte %jd: offset %" PRId32 " is negative\n", f->index_name,
                (intmax_t)at, offset);
        return 0;
    }
    if (offset >= l->text_size) {
        fprintf(l->diag, "%s: record at byte %jd: offset %" PRId32 " is past the end of %s\n",
                f->index_name, (intmax_t)at, offset, f->text_name);
        return 0;
    }
    unsigned char bytes[PREFIX_LENGTH];
    if (fseeko(f->text, offset, SEEK_SET) != 0) {
        report_error(l->diag, f->text_name, errno);
        return 0;
    }
    const size_t got = fread(bytes, 1, PREFIX_LENGTH, f->text);
    if (got < PREFIX_LENGTH && ferror(f->text)) {
        report_error(l->diag, f->text_name, errno);
        return 0;
    }
    int at_piece = 0;
    /* Fewer bytes than the prefix left in the text is no topic line either. */
    if (got == PREFIX_LENGTH && memcmp(bytes, topic_prefix, PREFIX_LENGTH) == 0) {
        const off_t line_start = line_start_of(f->text, offset);
        if (line_start < 0) {
            report_error(l->diag, f->text_name, errno);
            return 0;
        }
        at_piece = (offset - line_start) % PIECE_MAX == 0;
    }
    if (!at_piece) {
        fprintf(l->diag,
                "%s: record at byte %jd: offset %" PRId32 " is not at a topic line of %s\n",
                f->index_name, (intmax_t)at, offset, f->text_name);
        return 0;
    }
    return 1;
}

/* Measures both files and checks every record; leaves the index at its start. */
static int check_index(struct lookup *l)
{
    const struct topic_files *f = l->files;
    l->index_size = size_of(f->index);
    if (l->index_size < 0) {
        report_error(l->diag, f->index_name, errno);
        return 0;
    }
    if (l->index_size % TOPIC_RECORD_SIZE != 0) {
        fprintf(l->diag, "%s: size %jd is not a multiple of %d\n", f->index_name,
                (intmax_t)l->index_size, TOPIC_RECORD_SIZE);
        return 0;
    }
    l->text_size = size_of(f->text);
    if (l->text_size < 0) {
        report_error(l->diag, f->text_name, errno);
        return 0;
    }
    unsigned char record[TOPIC_RECORD_SIZE];
    for (off_t at = 0; at < l->index_size; at += TOPIC_RECORD_SIZE) {
        if (!read_record(l, record) || !check_offset(l, topic_record_offset(record), at))
            return 0;
    }
    if (fseeko(f->index, 0, SEEK_SET) != 0) {
        report_error(l->diag, f->index_name, errno);
        return 0;
    }
    return 1;
}

static enum lookup_status list_topics(const struct lookup *l, FILE *out)
{
    unsigned char record[TOPIC_RECORD_SIZE];
    for (off_t at = 0; at < l->index_size; at += TOPIC_RECORD_SIZE) {
        if (!read_record(l, record))
            return LOOKUP_FAILED;
        const size_t length = topic_record_subject_length(record);
        if (fprintf(out, "%" PRId32 "\t", topic_record_offset(record)) < 0 ||
            fwrite(record, 1, length, out) != length || putc('\n', out) == EOF)
            return LOOKUP_OUTPUT_FAILED;
    }
    return LOOKUP_DONE;
}

/*
 * Writes the text from the topic line at `offset` up to the next line that
 * begins with the prefix, or the end of the text. At the start of a line the
 * bytes that match the prefix so far are held back, since the line may turn
 * out to be the next topic; they are written once it does not.
 */
static enum lookup_status print_topic(const struct lookup *l, int32_t offset, FILE *out)
{
    FILE *text = l->files->text;
    if (fseeko(text, offset, SEEK_SET) != 0) {
        report_error(l->diag, l->files->text_name, errno);
        return LOOKUP_FAILED;
    }
    size_t matched = 0;
    int line_start = 0; /* the topic line itself is written whatever it holds */
    for (off_t left = l->text_size - offset; left > 0; left--) {
        const int c = getc(text);
        if (c == EOF) {
            if (ferror(text)) {
                report_error(l->diag, l->files->text_name, errno);
                return LOOKUP_FAILED;
            }
            break; /* cut short since it was measured: what there was is written */
        }
        if (line_start) {
            if (c == (unsigned char)topic_prefix[matched]) {
                if (++matched == PREFIX_LENGTH)
                    return LOOKUP_DONE; /* the next topic line */
                continue;
            }
            if (fwrite(topic_prefix, 1, matched, out) != matched)
                return LOOKUP_OUTPUT_FAILED;
            matched = 0;
        }
        if (putc(c, out) == EOF)
            return LOOKUP_OUTPUT_FAILED;
        line_start = c == '\n';
    }
    /* The text ended inside what began like a prefix: those bytes are text. */
    return fwrite(topic_prefix, 1, matched, out) == matched ? LOOKUP_DONE : LOOKUP_OUTPUT_FAILED;
}

static int matches(const unsigned char record[TOPIC_RECORD_SIZE], const struct topic_query *q)
{
    const size_t length = topic_record_subject_length(record);
    if (q->match == TOPIC_EXACT ? length != q->length : length < q->length)
        return 0;
    return memcmp(record, q->subject, q->length) == 0;
}

static enum lookup_status print_topics(const struct lookup *l, const struct topic_query *q,
                                       FILE *out)
{
    int found = 0;
    unsigned char record[TOPIC_RECORD_SIZE];
    for (off_t at = 0; at < l->index_size; at += TOPIC_RECORD_SIZE) {
        if (!read_record(l, record))
            return LOOKUP_FAILED;
        if (!matches(record, q))
            continue;
        found = 1;
        const enum lookup_status status = print_topic(l, topic_record_offset(record), out);
        if (status != LOOKUP_DONE)
            return status;
    }
    if (found)
        return LOOKUP_DONE;
    /* The subject is written as given: it may hold any bytes. */
    fprintf(l->diag, "%s: no topic %s", l->files->index_name,
            q->match == TOPIC_PREFIX ? "beginning " : "");
    fwrite(q->subject, 1, q->length, l->diag);
    putc('\n', l->diag);
    return LOOKUP_NOT_FOUND;
}

enum lookup_status topic_lookup(const struct topic_files *files, const struct topic_query *query,
                                FILE *out, FILE *diag)
{
    struct lookup l = {files, diag, 0, 0};
    if (!check_index(&l))
        return LOOKUP_FAILED;
    return query->match == TOPIC_LIST ? list_topics(&l, out) : print_topics(&l, query, out);
}

/* Opens a file to read; a directory, which some systems open, is refused as
   reading it would be. */
static FILE *open_file(const char *name, FILE *diag)
{
    FILE *file = fopen(name, "r");
    if (file == NULL) {
        report_error(diag, name, errno);
        return NULL;
    }
    struct stat st;
    int error = 0;
    if (fstat(fileno(file), &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    if (error != 0) {
        report_error(diag, name, error);
        fclose(file);
        return NULL;
    }
    return file;
}

static int ends_in_txt(const char *name)
{
    const size_t length = strlen(name);
    const size_t suffix = sizeof text_suffix - 1;
    return length >= suffix && strcmp(name + length - suffix, text_suffix) == 0;
}

/* The name with ".txt" replaced by ".idx", or null when there is no memory. */
static char *index_name_of(const char *name)
{
    const size_t stem = strlen(name) - (sizeof text_suffix - 1);
    char *index_name = malloc(stem + sizeof index_suffix);
    if (index_name != NULL) {
        memcpy(index_name, name, stem);
        memcpy(index_name + stem, index_suffix, sizeof index_suffix);
    }
    return index_name;
}

enum lookup_status topic_lookup_file(const char *text_name, const struct topic_query *query,
                                     FILE *out, FILE *diag)
{
    /* Opened before the name is examined, as topicindexer does: a name that
       cannot be opened draws the system's report. */
    struct topic_files f = {NULL, NULL, open_file(text_name, diag), text_name};
    if (f.text == NULL)
        return LOOKUP_FAILED;
    enum lookup_status status = LOOKUP_FAILED;
    int error = 0;
    char *index_name = NULL;
    if (!ends_in_txt(text_name)) {
        fprintf(diag, "%s does not end in .txt\n", text_name);
    } else if ((index_name = index_name_of(text_name)) == NULL) {
        report_error(diag, text_name, errno);
    } else {
        f.index_name = index_name;
        f.index = open_file(index_name, diag);
        if (f.index != NULL) {
            status = topic_lookup(&f, query, out, diag);
            error = errno; /* a failed write's, for the caller */
            fclose(f.index);
        }
        free(index_name);
    }
    fclose(f.text);
    errno = error;
    return status;
}
