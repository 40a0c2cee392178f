/* Reading a topic index together with the text it was written for. */
#ifndef TOPICINDEXER_INDEX_READER_H
#define TOPICINDEXER_INDEX_READER_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* List the index, or print the topics whose subject is (or begins with) the
   subject asked for. */
enum topic_match { TOPIC_LIST, TOPIC_EXACT, TOPIC_PREFIX };

struct topic_query {
    enum topic_match match;
    const unsigned char *subject; /* not read for TOPIC_LIST */
    size_t length;
};

/* The outcome of a lookup; the first three are topiclookup's exit statuses. */
enum lookup_status {
    LOOKUP_DONE = 0,         /* listed, or at least one topic printed */
    LOOKUP_NOT_FOUND = 1,    /* no subject matched; one line went to diag */
    LOOKUP_FAILED = 2,       /* a file missing, unreadable or inconsistent; one line went to diag */
    LOOKUP_OUTPUT_FAILED = 3 /* a write to out failed; nothing went to diag, errno says why */
};

/* An open index and its text, both seekable, with the names used in reports. */
struct topic_files {
    FILE *index;
    const char *index_name;
    FILE *text;
    const char *text_name;
};

/*
 * Answers the query from the index and the text. Every record is checked
 * first, so that a bad index gives no partial output: the index's size must
 * be a multiple of the record size, and each offset the start of a line of
 * the text that begins with "SUBJECT: ". Then the list is written to out,
 * one topic a line ("offset<TAB>subject"), or the text of each matching
 * topic, from its topic line up to the next line that begins with
 * "SUBJECT: " or the end of the text. Failures are reported on diag in one
 * line: "name: description". Only the records' 68 bytes and the files' sizes
 * as they were when the lookup began are read, whatever the bytes hold.
 */
enum lookup_status topic_lookup(const struct topic_files *files, const struct topic_query *query,
                                FILE *out, FILE *diag);

/* The same for the text file `text_name`, whose name must end in ".txt", and
   the index beside it (the name ending in ".idx"); both are opened and
   closed here. */
enum lookup_status topic_lookup_file(const char *text_name, const struct topic_query *query,
                                     FILE *out, FILE *diag);

#ifdef __cplusplus
}
#endif

#endif /* TOPICINDEXER_INDEX_READER_H */
