/*
 * topicindexer: for each text file named, writes beside it an index of its
 * topic lines (the lines beginning "SUBJECT: "). The names are taken from the
 * last to the first; a name that fails is reported and the next one taken.
 * The exit status is 0 whatever failed.
 */
#include "index_file.h"

#include <signal.h>

int main(int argc, char *argv[])
{
    /* Past a file size limit a write then fails with EFBIG, which is reported
       and removes the partial index, instead of killing the program with an
       index torn mid-record. */
    signal(SIGXFSZ, SIG_IGN);
    /* A report to a closed pipe then fails with EPIPE and the run goes on:
       the other names still get their indexes. */
    signal(SIGPIPE, SIG_IGN);
    for (int i = argc - 1; i >= 1; i--)
        (void)index_text_file(argv[i]);
    return 0;
}
