#pragma once

#include <QString>
#include <QStringList>

// What a Windows-style explorer command line asks for:
//   explorer /n,/select,"C:\dir\file.flv"   show the file, selected
//   explorer /e,/root,"C:\dir"              open the folder
//   explorer "C:\dir"                       open the folder
struct ExplorerRequest {
  QString path;         // native path, '/' separated; empty when none was given
  bool select = false;  // show the item selected in its folder
};

// The arguments as the launch layer hands them over (quotes already removed).
// Backslashes are turned into '/', so Windows-form paths arrive as native ones.
ExplorerRequest ParseExplorerArguments(const QStringList& arguments);
