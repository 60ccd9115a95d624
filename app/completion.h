#pragma once

#include <string>

// PollTimer's tick: watches a running download and collects its file.
void PollTick();

// StopButton's click: ends the running download.
void StopCommand();

// Opens the file manager with the file selected.
void ShowInExplorer(const std::string& path);
