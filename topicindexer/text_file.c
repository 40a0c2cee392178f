#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC */

#include "text_file.h"

#include "topic_record.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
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
    struct text_reader r = {file, buffer, capacity, 0, 0, 0, limit, 0, 0};
    return r;
}

int text_map(FILE *file, const struct stat *opened, struct text_reader *r)
{
    const uint64_t size = (uint64_t)opened->st_size;
    /* A 32-bit host may not find room for a large text. A sparse text is
       read: a hole of tmpfs that is mapped gets memory of its own, where a
       read of it does not (st_blocks counts 512-byte units). An empty one
       cannot be mapped. */
    if (sizeof(size_t) < sizeof(uint64_t) || size == 0 || (uint64_t)opened->st_blocks * 512 < size)
        return 0;
    void *p = mmap(NULL, (size_t)size, PROT_READ, MAP_SHARED, fileno(file), 0);
    if (p == MAP_FAILED)
        return 0;
    struct text_reader mapped = {file, p, (size_t)size, 0, (size_t)size, 0, size, 1, 1};
    *r = mapped;
    return 1;
}

void text_unmap(struct text_reader *r)
{
    if (r->mapped)
        (void)munmap(r->data, r->capacity); /* only fails for a range not mapped */
    r->mapped = 0;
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
