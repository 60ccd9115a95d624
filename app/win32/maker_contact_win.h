#pragma once

#include <string>

// The number that the About window shows, from contact.ini beside the
// program (ANSI); empty when not given.
std::string MakerContactNumber();
