#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC */

#include "text_file.h"

#include "topic_record.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

FILE *text_open(const char *name, struct stat *opened)
{
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return NULL;
    FILE *text = NULL;
    int flags;
    if (fstat(fd, opened) == 0 && (flags = fcntl(fd, F_GETFL)) != -1 &&
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1)
        text = fdopen(fd, "r");
    if (text == NULL) {
        const int error = errno;
        (void)close(fd); /* failing already, and nothing was read */
        errno = error;
    }
    return text;
}

struct text_reader text_reader_of(FILE *file, unsigned char *buffer, size_t capacity,
                                  uint64_t limit)
{
    struct text_reader r = {file, buffer, capacity, 0, 0, 0, limit, 0};
    return r;
}

int text_fill(struct text_reader *r)
{
    if (r->end - r->start >= TOPIC_PIECE_MAX || r->eof)
        return 1;
    memmove(r->data, r->data + r->start, r->end - r->start);
    r->end -= r->start;
    r->start = 0;
    const uint64_t left = r->limit - (r->position + r->end);
    const size_t room = r->capacity - r->end;
    const size_t want = left < room ? (size_t)left : room;
    const size_t got = fread(r->data + r->end, 1, want, r->file);
    r->end += got;
    if (ferror(r->file))
        return 0;
    r->eof = feof(r->file) || got == left;
    return 1;
}

void text_consume(struct text_reader *r, size_t n)
{
    r->start += n;
    r->position += n;
}
