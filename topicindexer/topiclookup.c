/*
 * topiclookup: reads the index that topicindexer wrote beside a text file.
 * With the text's name alone it lists the topics; with a subject as well it
 * prints the text of each topic of that subject (-p: of each subject that
 * begins so). Exit status: 0 listed or found, 1 not found, 2 otherwise.
 *
 * SIGPIPE keeps its default action: a reader piped into head just stops.
 */
#define _POSIX_C_SOURCE 200809L

#include "index_reader.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

static const char usage[] = "usage: topiclookup [-p] [--] file.txt [subject]\n";

/* Writes what is still buffered and closes standard output: a full disk or
   a closed descriptor may show up only here. Once all was written, closing
   a descriptor that was never open (EBADF) loses nothing. */
static int close_output(int status)
{
    int failed = status == LOOKUP_OUTPUT_FAILED || fflush(stdout) != 0;
    int error = errno;
    if (fclose(stdout) != 0 && !failed && errno != EBADF) {
        failed = 1;
        error = errno;
    }
    if (!failed)
        return status;
    fprintf(stderr, "standard output: %s\n", strerror(error));
    return LOOKUP_FAILED;
}

int main(int argc, char *argv[])
{
    struct topic_query query = {TOPIC_EXACT, NULL, 0};
    int i = 1;
    /* Options come before the names; "--" ends them, and so does "-" alone,
       which is a name. */
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        for (const char *option = argv[i] + 1; *option != '\0'; option++) {
            if (*option != 'p') {
                fputs(usage, stderr);
                return close_output(LOOKUP_FAILED);
            }
            query.match = TOPIC_PREFIX;
        }
    }
    const int names = argc - i;
    if (names == 2) {
        query.subject = (const unsigned char *)argv[i + 1];
        query.length = strlen(argv[i + 1]);
    } else if (names == 1 && query.match == TOPIC_EXACT) {
        query.match = TOPIC_LIST;
    } else {
        fputs(usage, stderr); /* no name, too many, or -p without a subject */
        return close_output(LOOKUP_FAILED);
    }
    return close_output(topic_lookup_file(argv[i], &query, stdout, stderr));
}
