/*
 * topicindexer: for each text file named, writes beside it an index of its
 * topic lines (the lines beginning "SUBJECT: "). The names are taken from the
 * last to the first; a name that fails is reported and the next one taken.
 * The exit status is 0 whatever failed.
 */
#include "index_file.h"

int main(int argc, char *argv[])
{
    for (int i = argc - 1; i >= 1; i--)
        (void)index_text_file(argv[i]);
    return 0;
}
