// The temporaries of outputs not yet in place, listed where a signal
// handler can reach them: a program ended by SIGINT, SIGTERM or SIGHUP
// removes them first, then ends as the signal would have ended it.
#pragma once

#include <csignal>

namespace fileio {

// Lists the temporary `name` in the open folder `folder` and, the first
// time, takes the three signals (see pending_temps.cpp for which ones are
// left alone). The entry, or -1 when the list is full.
int pending_add(int folder, const char* name);

// Takes an entry off the list once its temporary is renamed or removed.
// False when a signal handler is removing it already: the program is
// ending, and the folder must stay open for the handler.
bool pending_remove(int entry);

// Holds the three signals off the calling thread while it lives, so that
// outputs put in place together are all put in place before one ends the
// program.
class signals_held {
public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

private:
    sigset_t saved_;
};

}  // namespace fileio
