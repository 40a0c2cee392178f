/*
 * An index is read twice: once to check every record against the text, then
 * to answer. A reader that printed while it checked would leave half an
 * answer behind on a bad index. Sizes are measured once, at the start, and
 * no read goes past them, so a file that grows meanwhile cannot keep the
 * reader going; only regular files are read, so no device or FIFO can
 * either.
 *
 * The check reads the text once, forward, alongside the index: the records'
 * offsets must increase, as topicindexer writes them, so the time it takes
 * grows with the sizes of the files and not with their product.
 */
#define _POSIX_C_SOURCE 200809L

#include "index_reader.h"

#include "text_file.h"
#include "topic_record.h"

#include <errno.h>
#include <inttypes.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

enum { CHECK_BUFFER = 1 << 16 };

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

/* Reads the text up to `offset`, noting where the last line before it
   began. Returns 1 there, 0 on a read error (errno set), -1 when the text
   ends first. */
static int pass_to(struct text_reader *r, uint64_t offset, uint64_t *line_start)
{
    for (;;) {
        if (!text_fill(r))
            return 0;
        const uint64_t to = offset - r->position;
        const size_t n = r->end - r->start;
        if (to == 0)
            return 1;
        if (n == 0)
            return -1;
        const size_t pass = to < n ? (size_t)to : n;
        const unsigned char *p = r->data + r->start;
        for (size_t i = pass; i > 0; i--) {
            if (p[i - 1] == '\n') {
                *line_start = r->position + i;
                break;
            }
        }
        text_consume(r, pass);
    }
}

/*
 * Checks every record against the text: each is what topicindexer writes
 * for the topic piece at its offset (topic_record_agrees), that offset is
 * where a piece begins (the start of a line, or 511, 1022, ... bytes into
 * a longer one), and it lies past the offset of the record before. A record
 * that is not is reported once, as an index out of date for its text.
 */
static int check_records(const struct lookup *l)
{
    const struct topic_files *f = l->files;
    static unsigned char buffer[CHECK_BUFFER];
    struct text_reader r = text_reader_of(f->text, buffer, sizeof buffer, (uint64_t)l->text_size);
    uint64_t line_start = 0;
    int64_t previous = -1;
    unsigned char record[TOPIC_RECORD_SIZE];
    for (off_t at = 0; at < l->index_size; at += TOPIC_RECORD_SIZE) {
        if (!read_record(l, record))
            return 0;
        const int64_t offset = topic_record_offset(record);
        int agrees = offset > previous && offset < l->text_size;
        if (agrees) {
            const int passed = pass_to(&r, (uint64_t)offset, &line_start);
            if (passed == 0) {
                report_error(l->diag, f->text_name, errno);
                return 0;
            }
            agrees = passed > 0 && ((uint64_t)offset - line_start) % TOPIC_PIECE_MAX == 0 &&
                     topic_record_agrees(record, r.data + r.start, r.end - r.start);
        }
        if (!agrees) {
            fprintf(l->diag, "%s is out of date for %s\n", f->index_name, f->text_name);
            return 0;
        }
        previous = offset;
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
    if (!check_records(l))
        return 0;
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
                if (++matched == TOPIC_PREFIX_LENGTH)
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

/* Opens a file to read without waiting, noting what it is; null after
   reporting the failure. */
static FILE *open_file(const char *name, struct stat *opened, FILE *diag)
{
    FILE *file = text_open(name, opened);
    if (file == NULL)
        report_error(diag, name, errno);
    return file;
}

/* Only a regular file is read: a FIFO or a device may never end, or block
   the reader. A directory, which some systems open, has the system's words. */
static int is_regular(const char *name, const struct stat *opened, FILE *diag)
{
    if (S_ISREG(opened->st_mode))
        return 1;
    if (S_ISDIR(opened->st_mode))
        report_error(diag, name, EISDIR);
    else
        fprintf(diag, "%s is not a regular file\n", name);
    return 0;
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

/* Opens the index beside a text that is open and a regular file, and
   answers the query; errno is a failed write's, for the caller. */
static enum lookup_status lookup_beside(struct topic_files *f, const struct topic_query *query,
                                        FILE *out, FILE *diag)
{
    char *index_name = index_name_of(f->text_name);
    if (index_name == NULL) {
        report_error(diag, f->text_name, errno);
        return LOOKUP_FAILED;
    }
    enum lookup_status status = LOOKUP_FAILED;
    int error = 0;
    struct stat kind;
    f->index_name = index_name;
    f->index = open_file(index_name, &kind, diag);
    if (f->index != NULL) {
        if (is_regular(index_name, &kind, diag)) {
            status = topic_lookup(f, query, out, diag);
            error = errno;
        }
        fclose(f->index);
    }
    free(index_name);
    errno = error;
    return status;
}

enum lookup_status topic_lookup_file(const char *text_name, const struct topic_query *query,
                                     FILE *out, FILE *diag)
{
    /* Opened before the name is examined, as topicindexer does: a name that
       cannot be opened draws the system's report. */
    struct stat kind;
    struct topic_files f = {NULL, NULL, open_file(text_name, &kind, diag), text_name};
    if (f.text == NULL)
        return LOOKUP_FAILED;
    enum lookup_status status = LOOKUP_FAILED;
    int error = 0;
    if (!ends_in_txt(text_name)) {
        fprintf(diag, "%s does not end in .txt\n", text_name);
    } else if (is_regular(text_name, &kind, diag)) {
        status = lookup_beside(&f, query, out, diag);
        error = errno;
    }
    fclose(f.text);
    errno = error;
    return status;
}
