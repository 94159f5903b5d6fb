#pragma once

#include "foundation/byte_buffer.h"
#include "foundation/output_chunks.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

// One run of an external program, set up before it starts. The program is
// started directly (no shell) and inherits the application's environment
// and standard input and error.
class Process {
public:
    virtual ~Process() = default;

    virtual void set_launch_path(std::string path) = 0;
    virtual void set_arguments(std::optional<std::vector<std::string>> arguments) = 0;
    virtual std::optional<std::vector<std::string>> arguments() const = 0;
    virtual void set_current_directory_path(std::string path) = 0;
    // Standard output into a pipe that is drained while the program runs, so
    // any amount of output arrives whole, in chunks a reader may take while
    // the program runs. Only before the start; answers whether the setting
    // took.
    virtual bool set_captures_output(bool) = 0;
    virtual bool captures_output() const = 0;

    // Starts the program; on failure answers false with the reason.
    virtual bool launch(std::string& error) = 0;
    // Calls `ended` once the program has ended and its captured output is
    // read, on a thread that follows every running program (none is held
    // per program). Called at most once per started program.
    virtual void when_ended(std::function<void()> ended) = 0;
    // Returns once the program has ended and its captured output is read;
    // instead of when_ended, on any one thread.
    virtual void wait_until_exit() = 0;
    // Asks a started program that has not been waited for to the end to
    // terminate (the termination signal).
    virtual void terminate() = 0;
    // After the end: the exit status, or for a program ended by a signal
    // the signal's number.
    virtual int termination_status() const = 0;
    // The captured output's chunks as they come (closed once the program
    // has ended and its output is read); null when nothing is captured.
    virtual std::shared_ptr<OutputChunks> captured_output() const = 0;
};

class Processes {
public:
    virtual ~Processes() = default;
    virtual std::shared_ptr<Process> make_process() = 0;
};

}
