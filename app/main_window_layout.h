#pragma once

#include <functional>

#include "app/command_window.h"
#include "app/main_window_actions.h"

// The main window's controls, which both window builds lay out from this one
// table: names, texts (UTF-8, converted once by each build), places in the
// client area below the menu bar, and the action that each runs.

// A place in a window's client area, in pixels.
struct ControlArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

enum class ControlKind {
  kFieldLabel,  // a label beside an edit box, in the field colour
  kMark,        // the red mark of a required box
  kEdit,        // a one-line edit box with a sunken edge
  kButton,      // a push button, never the default one
};

// The action member of MainWindowActions that a control or menu item runs.
using ActionMember = std::function<void()> MainWindowActions::*;

struct ControlSpec {
  const char* name;  // the control's name, as tests find it
  ControlKind kind;
  const char* text;
  ControlArea area;
  EditBox box = EditBox::kManifest;  // which box, for kEdit
  ActionMember action = nullptr;     // for kButton
};

struct MenuItemSpec {
  const char* name;
  const char* text;
  ActionMember action;
};

inline constexpr char kMainWindowTitle[] = "Quenlo V3.0 (测试版) by Zanth";
inline constexpr char kHelpMenuText[] = "帮助";
inline constexpr char kReadyStatusText[] = "就绪！";

// In tab order.
inline constexpr ControlSpec kMainWindowControls[] = {
    {"ManifestLabel", ControlKind::kFieldLabel, "manifest：", {8, 24, 72, 24}},
    {"ManifestEdit", ControlKind::kEdit, "", {88, 24, 456, 24}, EditBox::kManifest},
    {"MarkLabel", ControlKind::kMark, "*", {552, 24, 16, 24}},
    {"FragmentLabel", ControlKind::kFieldLabel, "fragment：", {8, 72, 72, 24}},
    {"FragmentEdit", ControlKind::kEdit, "", {88, 72, 456, 24}, EditBox::kFragment},
    {"StartNormalButton",
     ControlKind::kButton,
     "开始(普通)",
     {88, 136, 88, 40},
     {},
     &MainWindowActions::start_normal},
    {"StartAdvancedButton",
     ControlKind::kButton,
     "开始(高级)",
     {240, 136, 88, 40},
     {},
     &MainWindowActions::start_advanced},
    {"StopButton", ControlKind::kButton, "终止", {376, 136, 64, 40}, {}, &MainWindowActions::stop},
    {"ContactButton",
     ControlKind::kButton,
     "联系我",
     {480, 136, 64, 40},
     {},
     &MainWindowActions::contact},
};

// HelpMenu's items, top to bottom.
inline constexpr MenuItemSpec kHelpMenuItems[] = {
    {"InstructionsMenuItem", "使用说明", &MainWindowActions::instructions},
    {"SniffToolMenuItem", "嗅探工具", &MainWindowActions::sniff_tool},
    {"AboutMenuItem", "关于", &MainWindowActions::about},
};

// Runs the action of `member` in `actions`, if there is one.
inline void RunAction(const MainWindowActions& actions, ActionMember member) {
  if (member != nullptr && actions.*member) (actions.*member)();
}
