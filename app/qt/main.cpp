/*
 * The Qt build's entry point: RunQuenlo takes the arguments and gives the exit code.
 */
#include "app/qt/quenlo_app.h"

int main(int argc, char** argv) { return RunQuenlo(argc, argv); }
