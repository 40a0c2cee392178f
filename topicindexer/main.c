/*
 * topicindexer: for each text file named, writes beside it an index of its
 * topic lines (the lines beginning "SUBJECT: "). The names are taken from the
 * last to the first; a name that fails is reported and the next one taken.
 * The exit status is 0 whatever failed.
 */
#define _POSIX_C_SOURCE 200809L /* sigaction */

#include "index_file.h"

#include <signal.h>

/* Removes the temporary file of the index being written, then ends the
   program as the signal would have. */
static void end_by_signal(int sig)
{
    index_remove_temporary();
    signal(sig, SIG_DFL);
    raise(sig); /* delivered once this handler returns */
}

static void catch_unless_ignored(int sig, const struct sigaction *action)
{
    struct sigaction was;
    if (sigaction(sig, NULL, &was) == 0 && was.sa_handler != SIG_IGN)
        sigaction(sig, action, NULL);
}

/* Every signal that ends the program unless caught, short of a fault of
   the program itself, leaves no temporary file behind: those a user or the
   system sends (interrupt, quit, termination, hangup, the user signals,
   I/O possible, power failure and the real-time ones), and those of timers
   and the processor time limit. A
   signal the program was started with ignored (nohup) stays ignored. */
static void catch_ending_signals(void)
{
    static const int ending[] = {
        SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
        SIGPOLL,
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
    };
    const size_t count = sizeof ending / sizeof ending[0];
    struct sigaction action;
    action.sa_handler = end_by_signal;
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < count; i++)
        sigaddset(&action.sa_mask, ending[i]); /* one clean-up at a time */
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        sigaddset(&action.sa_mask, sig);
#endif
    for (size_t i = 0; i < count; i++)
        catch_unless_ignored(ending[i], &action);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        catch_unless_ignored(sig, &action);
#endif
}

int main(int argc, char *argv[])
{
    /* Past a file size limit a write then fails with EFBIG, which is reported
       and removes the partial index, instead of killing the program with an
       index torn mid-record. */
    signal(SIGXFSZ, SIG_IGN);
    /* A report to a closed pipe then fails with EPIPE and the run goes on:
       the other names still get their indexes. */
    signal(SIGPIPE, SIG_IGN);
    catch_ending_signals();
    for (int i = argc - 1; i >= 1; i--)
        (void)index_text_file(argv[i]);
    return 0;
}
