#pragma once

#include <string>

// The side commands of the main window and its Help menu. None of them
// touches the download job or reads an edit box. When nothing could open the
// instructions or the contact page, the status bar names where they are.

// The files that ship beside Quenlo (UTF-8 names; the commands pass them on
// in ANSI). Relative names: Quenlo's folder is the current directory.
inline constexpr char kSniffToolFile[] = "工具.exe";
inline constexpr char kInstructionsFile[] = "使用说明.txt";

// InstructionsMenuItem: opens the instructions with the program for text files.
// A missing file changes nothing.
void InstructionsCommand();

// SniffToolMenuItem: starts one more copy of the sniffing tool.
void SniffToolCommand();

// AboutMenuItem: shows a new AboutWindow modally, the other windows disabled
// and timers ticking, and returns once it has been closed and destroyed.
void AboutCommand();

// ContactButton: opens the contact page of contact.ini in the web browser;
// without one, opens the instructions, which end with how to give feedback.
void ContactCommand();

// The status texts when nothing could open the instructions (their path,
// shown form) or the contact page (its address). ANSI.
std::string InstructionsNotOpenedStatusText(const std::string& file_path);
std::string PageNotOpenedStatusText(const std::string& address);

// StartAdvancedButton: says that the function is not available yet.
void StartAdvancedCommand();
