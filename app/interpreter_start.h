#pragma once

#include <string>

// The runner, the batch and the interpreter start one after another, and on
// a busy machine (or with a virus scanner looking at php.exe first) that can
// take longer than the head start a download gives them before its first
// tick. Until the interpreter has shown itself, by running or by what it
// wrote, a tick that finds no php.exe takes it for a slow start, for a
// bounded time, rather than for a download that ended with nothing.

// A download's interpreter is on its way (called when Start has run the
// runner).
void NoteInterpreterStarting();

// The interpreter ran, or the download was given up: its absence now means
// what it says.
void NoteInterpreterSeen();

// True while what starts the interpreter, the runner or the batch
// interpreter, runs: once neither does, the interpreter has been started or
// never will be.
bool IsInterpreterStarterRunning();

// True while a tick that finds no php.exe should wait for it: the download
// was just started, the work folder `work` holds nothing the downloader
// writes, its starter still runs (`starter_running`, asked only then: it
// reads the process list), and the wait has not run out.
bool InterpreterMayStillStart(const std::string& work,
                              bool (*starter_running)() = IsInterpreterStarterRunning);
