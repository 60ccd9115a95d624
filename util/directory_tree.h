#pragma once

#include <string>

// Whole folder trees on ANSI Windows-form paths: made level by level, copied
// file by file. Failures show only through results.

// 1 levels created, 0 existed already, -1 blank path or a level failed.
int MakeDirectoryTree(const std::string& path);

// Copies files first, then sub-folders depth first, skipping names that begin
// with '.'. Runs the message pump (see message_pump.h) after every file and
// before every sub-folder. Does nothing when either folder is empty.
void CopyDirectoryTree(const std::string& source, const std::string& target);
