#pragma once

class JobPaths;

// The main window's created event, raised before the window is first shown:
// finds the job's paths and starts the sniffing tool that lies beside Quenlo.
void MainWindowCreated(JobPaths& paths);

// The main window's will-be-destroyed event, raised while the window still
// exists: ends the first sniffing tool and then the first PHP interpreter
// (a running download ends with it; the work folder keeps what it holds),
// and gives up an MP4 that is being made.
void MainWindowDestroying();
