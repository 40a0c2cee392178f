/* Building the topic index of one text file. */
#ifndef TOPICINDEXER_INDEX_FILE_H
#define TOPICINDEXER_INDEX_FILE_H

#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Writes the index of the text file `name` (which must end in ".txt") to the
 * same name ending in ".idx", replacing whatever stood there. The index is
 * written to a temporary file beside it and renamed into place once
 * complete. The text is looked at through a mapping of it where it can be
 * mapped (and SIGBUS is caught meanwhile: a text cut short under the
 * mapping is a text that changed). Returns true when the index is in place. On failure one line
 * went to standard error: the name and the system's description of the
 * error, as perror writes it, or the name and one of the program's own
 * words (it does not end in .txt, is not a regular file, changed while it
 * was read). When the text was open and its name ended in ".txt", the
 * temporary file and any index under the name were removed before that
 * line was written.
 */
bool index_text_file(const char *name);

/* Removes the temporary file of the index being written, if there is one.
   Async-signal-safe: for a handler of a signal that ends the program. */
void index_remove_temporary(void);

/* The smallest read buffer index_text_file_buffered accepts. */
enum { INDEX_MIN_BUFFER = 1024 };

/* The same with the text always read, never mapped, into the caller's read
   buffer of `capacity` bytes: with a small buffer, a small text crosses many
   refills. */
bool index_text_file_buffered(const char *name, unsigned char *buffer, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif /* TOPICINDEXER_INDEX_FILE_H */
