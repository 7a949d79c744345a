// Signal actions for a test: the actions of the signals a test changes,
// kept whole (handler, mask and flags) when the object is made and put back
// when it goes; and a signal's handler read without changing it.
#pragma once

#include <signal.h>

#include <initializer_list>
#include <vector>

using SignalHandler = void (*)(int);

// The handler a signal has now (SIG_DFL, SIG_IGN or a function).
inline SignalHandler signal_handler_now(int signal_number)
{
    struct sigaction now = {};
    sigaction(signal_number, nullptr, &now);
    return now.sa_handler;
}

struct KeptSignals {
    struct Kept {
        int signal_number;
        struct sigaction action;
    };
    std::vector<Kept> kept;

    explicit KeptSignals(std::initializer_list<int> signal_numbers)
    {
        for (int signal_number : signal_numbers) {
            Kept k{signal_number, {}};
            sigaction(signal_number, nullptr, &k.action);
            kept.push_back(k);
        }
    }
    // Every kept signal at its default action.
    void set_defaults() const
    {
        for (const Kept& k : kept) {
            struct sigaction action = {};
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            sigaction(k.signal_number, &action, nullptr);
        }
    }
    ~KeptSignals()
    {
        for (const Kept& k : kept) sigaction(k.signal_number, &k.action, nullptr);
    }
    KeptSignals(const KeptSignals&) = delete;
    KeptSignals& operator=(const KeptSignals&) = delete;
};
